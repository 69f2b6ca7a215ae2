# The account window runs in the hall after a real login: the login tests' fixture.
target_sources(test_account PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login/LoginFixture.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_account PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                                ${CMAKE_CURRENT_SOURCE_DIR}/packets)

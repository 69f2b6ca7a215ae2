# The hall tests log in against a loopback server as the login tests do (their fixture), and
# check the bind service's signatures with the start-up tests' MD5.
target_sources(test_hall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login/LoginFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_hall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                             ${CMAKE_CURRENT_SOURCE_DIR}/packets)

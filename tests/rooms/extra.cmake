# The room tests log in against a loopback server as the login tests do (their fixture), build
# message bodies with the message tests' helpers.
target_sources(test_rooms PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login/LoginFixture.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_rooms PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/login ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                              ${CMAKE_CURRENT_SOURCE_DIR}/packets)
# The tournament run of the local server, read back with the client's messages.
if(TARGET bullserver_core)
  target_link_libraries(test_rooms PRIVATE bullserver_core)
  target_compile_definitions(test_rooms PRIVATE BULL_WITH_SERVER=1)
endif()

# The hundred-player scene tests run a client with players the way the table tests do.
target_sources(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/players/PlayersFixture.cpp)
target_include_directories(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/packets
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/players)
# One test plays rounds against the local server in-process.
if(TARGET bullserver_core)
  target_sources(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/server/ServerFixture.cpp)
  target_include_directories(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/server)
  target_link_libraries(test_table100 PRIVATE bullserver_core)
  target_compile_definitions(test_table100 PRIVATE BULL_WITH_SERVER=1)
endif()

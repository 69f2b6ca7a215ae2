# The hundred-player scene tests run a client with players the way the table tests do.
target_sources(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/players/PlayersFixture.cpp)
target_include_directories(test_table100 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/packets
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/players)

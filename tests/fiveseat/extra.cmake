# The five-seat tests seat players from a loopback game server in a running client.
target_sources(test_fiveseat PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/players/PlayersFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/table/TestTableScene.cpp)
target_include_directories(test_fiveseat PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/packets
                                                 ${CMAKE_CURRENT_SOURCE_DIR}/players ${CMAKE_CURRENT_SOURCE_DIR}/table)

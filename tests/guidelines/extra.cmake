# The tutorial plays on the five-seat table of its fixture (a loopback game server), in the
# hall of a running client, with the start-up tests' clock and MD5.
target_sources(test_guidelines PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/players/PlayersFixture.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/table/TestTableScene.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/fiveseat/FiveSeatFixture.cpp)
target_include_directories(test_guidelines PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/packets
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/players ${CMAKE_CURRENT_SOURCE_DIR}/table
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/fiveseat)

# The table tests seat players in a running client the way the player tests do.
target_sources(test_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                  ${CMAKE_CURRENT_SOURCE_DIR}/players/PlayersFixture.cpp)
target_include_directories(test_table PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/packets
                                              ${CMAKE_CURRENT_SOURCE_DIR}/players)

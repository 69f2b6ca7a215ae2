# The side games run in the shared windows' scene (manual clock, frames) against the loopback
# server, with the message tests' body helpers.
target_sources(test_sidegame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp)
target_include_directories(test_sidegame PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup
                           ${CMAKE_CURRENT_SOURCE_DIR}/packets ${CMAKE_CURRENT_SOURCE_DIR}/corewin)

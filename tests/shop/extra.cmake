# The shop windows in the shared windows' running scene, with the start-up tests' clock and the
# message tests' body helpers.
target_sources(test_shop PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_shop PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/corewin
                                             ${CMAKE_CURRENT_SOURCE_DIR}/packets)

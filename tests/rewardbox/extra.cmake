# The treasure box and the sign-in window in the shared windows' running scene, with the
# start-up tests' clock, the message tests' body helpers and the tests' own MD5.
target_sources(test_rewardbox PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp
                                      ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_rewardbox PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/corewin
                                                  ${CMAKE_CURRENT_SOURCE_DIR}/packets)

# The reward windows run in the shop tests' scene (its configuration, quick-pay feed and signed-in
# player), with the start-up tests' clock and MD5 and the message tests' body helpers.
target_sources(test_reward PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shop/ShopFixture.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_reward PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/shop ${CMAKE_CURRENT_SOURCE_DIR}/startup
                                               ${CMAKE_CURRENT_SOURCE_DIR}/corewin ${CMAKE_CURRENT_SOURCE_DIR}/packets)

# The hall tests share the campaign tests' wire helpers and client fixture; the offers run in
# the shop tests' fixture, whose local HTTP server feeds the quick payment.
target_sources(test_campaignhall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/campaign/CampaignWire.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp
                                         ${CMAKE_CURRENT_SOURCE_DIR}/shop/ShopFixture.cpp)
target_include_directories(test_campaignhall PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup
                           ${CMAKE_CURRENT_SOURCE_DIR}/packets ${CMAKE_CURRENT_SOURCE_DIR}/campaign
                           ${CMAKE_CURRENT_SOURCE_DIR}/corewin ${CMAKE_CURRENT_SOURCE_DIR}/shop)

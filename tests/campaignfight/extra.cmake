# The fight tests share the campaign tests' wire helpers and client fixture.
target_sources(test_campaignfight PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                          ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp
                                          ${CMAKE_CURRENT_SOURCE_DIR}/campaign/CampaignWire.cpp)
target_include_directories(test_campaignfight PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup
                           ${CMAKE_CURRENT_SOURCE_DIR}/packets ${CMAKE_CURRENT_SOURCE_DIR}/campaign)

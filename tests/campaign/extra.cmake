# The campaign's handler tests drive the client as the start-up tests do (manual clock,
# frames) and build message bodies with the message tests' helpers.
target_sources(test_campaign PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                     ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_campaign PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/packets)

# The shop windows in the shared windows' running scene, with the start-up tests' clock and the
# message tests' body helpers.
target_sources(test_shop PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/corewin/SharedWindowsFixture.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_shop PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup ${CMAKE_CURRENT_SOURCE_DIR}/corewin
                                             ${CMAKE_CURRENT_SOURCE_DIR}/packets)
# The local server's web services feed the shop in the road test.
if(TARGET bullserver_core)
  target_link_libraries(test_shop PRIVATE bullserver_core)
  target_compile_definitions(test_shop PRIVATE BULL_HAVE_SERVER=1)
endif()

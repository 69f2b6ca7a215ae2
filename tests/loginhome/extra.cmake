# The home-screen tests drive the client as the start-up tests do (manual clock, frames).
target_sources(test_loginhome PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/StartupFixture.cpp)
target_include_directories(test_loginhome PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup)

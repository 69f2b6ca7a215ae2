# The desktop runner's script driver, built into the test against real scenes and windows;
# the demo window of the controls tests gives it controls laid out from a section.
target_sources(test_events PRIVATE
  ${CMAKE_SOURCE_DIR}/desktop/EventScript.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/controls/DemoWindow.cpp)
target_include_directories(test_events PRIVATE ${CMAKE_SOURCE_DIR}/desktop ${CMAKE_CURRENT_SOURCE_DIR}/controls)

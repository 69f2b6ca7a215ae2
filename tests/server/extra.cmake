# The local server's protocol, played in-process against a test client of its own frames.
if(TARGET bullserver_core)
  target_link_libraries(test_server PRIVATE bullserver_core)
endif()
# The sign-in test signs its requests with the tests' own MD5.
target_sources(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp)
target_include_directories(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup)

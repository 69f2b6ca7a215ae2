# The local server's protocol, played in-process against a test client of its own frames.
if(TARGET bullserver_core)
  target_link_libraries(test_server PRIVATE bullserver_core)
endif()
# The sign-in test signs its requests with the tests' own MD5.
target_sources(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup/Md5.cpp)
target_include_directories(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/startup)
# The load tests run the server program itself (standard error, descriptor limits).
if(TARGET bullserver)
  add_dependencies(test_server bullserver)
  target_compile_definitions(test_server PRIVATE BULL_SERVER_EXE="$<TARGET_FILE:bullserver>")
endif()

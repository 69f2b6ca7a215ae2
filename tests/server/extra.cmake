# The local server's protocol, played in-process against a test client of its own frames.
if(TARGET bullserver_core)
  target_link_libraries(test_server PRIVATE bullserver_core)
endif()

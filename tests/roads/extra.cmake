# End to end: the real bullserver and bullclient programs, each run on free ports with a data
# folder, a config file and a script of its own.
if(TARGET bullserver)
  add_dependencies(test_roads bullserver bullclient)
  target_compile_definitions(test_roads PRIVATE
    BULL_SERVER_EXE="$<TARGET_FILE:bullserver>"
    BULL_CLIENT_EXE="$<TARGET_FILE:bullclient>")
endif()

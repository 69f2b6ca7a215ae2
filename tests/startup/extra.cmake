# The desktop program is started as the host would start it, by the runner test.
add_dependencies(test_startup bullclient)
target_compile_definitions(test_startup PRIVATE BULL_CLIENT_BINARY="$<TARGET_FILE:bullclient>")

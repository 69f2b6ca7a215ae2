# The tests compress their fixtures with the real zlib; the engine inflates them on its own.
target_link_libraries(test_${area} PRIVATE z)

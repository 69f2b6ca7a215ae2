# The tests compress their fixtures with zlib directly, independent of the engine's reader.
target_link_libraries(test_${area} PRIVATE PkgConfig::ZLIB)

# The message tests share the body helpers of tests/packets (real streams over a socket pair).
target_sources(test_packets2 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/packets/PacketTestUtil.cpp)
target_include_directories(test_packets2 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/packets)

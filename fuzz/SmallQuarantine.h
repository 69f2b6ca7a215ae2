#pragma once
// Included by exactly one source of a fuzz target whose inputs allocate little (a few dozen
// KB each). The address sanitizer keeps freed memory out of use for a while to catch late use
// of it; with its default 256 MB every allocation of such a target lands on memory not touched
// for thousands of inputs, and page faults and cache misses took a fifth of the time. 16 MB
// still holds the frees of hundreds of inputs, so a use after free within an input, or from one
// input into the next, is caught as before. ASAN_OPTIONS given at run time still take effect.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

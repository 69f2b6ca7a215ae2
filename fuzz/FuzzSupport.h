#pragma once
// What every libFuzzer target here shares: a quiet log (the readers log every bad input) and a
// check that aborts with a message, so that a broken property shows up as a crash.
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void quietLog() { engine::setLogSink([](const std::string&) {}); }

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport

#define FUZZ_CHECK(cond) \
    do {                 \
        if (!(cond)) fuzzsupport::fail(#cond); \
    } while (0)

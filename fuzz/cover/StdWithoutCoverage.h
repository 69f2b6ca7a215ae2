#pragma once
// The fuzz build puts this ahead of every fuzz source and every source compiled for a fuzz
// target's coverage: the standard library is not under test, so its functions are declared
// here without coverage and what a source instantiates of them counts no edges. An input's
// features are then the source's own branches, and libFuzzer's bookkeeping per input stays
// small.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#pragma clang attribute pop

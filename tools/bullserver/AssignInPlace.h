#pragma once
// A map made equal to another of the same keys without remaking its entries: each value is
// assigned over the old one, so texts and lists keep their room. A server put back to a kept
// state after every fuzz input then allocates nothing for what the input left as it was.
#include <algorithm>

namespace bullserver {

template <class Map>
void assignInPlace(Map& to, const Map& from) {
    if (&to == &from) return;
    const bool sameKeys = to.size() == from.size() &&
                          std::equal(to.begin(), to.end(), from.begin(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; });
    if (!sameKeys) {
        to = from;
        return;
    }
    auto into = to.begin();
    for (auto it = from.begin(); it != from.end(); ++it, ++into) into->second = it->second;
}

} // namespace bullserver

// libFuzzer target: a quick-pay configuration reply (any bytes) read into the pay points; the
// list only grows to accepted numbers and every point keeps its own number.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tinyxml2.h>

#include "Shop/QuickPayment.h"
#include "engine/Log.h"
#include "SmallQuarantine.h"

namespace {

// The list stays within the highest accepted number and every point keeps its own number. The
// check's own loop counts no edges: over a list of a thousand points its compares cost more than
// the read, and its branches say nothing about the reader.
__attribute__((no_sanitize("coverage"))) bool keepsTheirNumbers(const std::vector<qpPayPointStruct>& points) {
    if (points.size() > static_cast<size_t>(QuickPayment::kMaxActId) + 1) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].actid != 0 && points[i].actid != static_cast<int>(i)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    // One list for the whole run, its room made once for the highest number: a reply naming a
    // high act would otherwise map and fault in a fresh list of a thousand points every input.
    static std::vector<qpPayPointStruct> points = [] {
        std::vector<qpPayPointStruct> v;
        v.reserve(static_cast<size_t>(QuickPayment::kMaxActId) + 1);
        return v;
    }();
    // Parsed once for both operators; the document keeps its node pools from input to input.
    static tinyxml2::XMLDocument document;
    document.Parse(reinterpret_cast<const char*>(data), size);
    for (int sim : {0, 3}) {
        points.assign(QuickPayment::kPointCount, qpPayPointStruct());
        for (int i = 0; i < QuickPayment::kPointCount; ++i) points[i].actid = i;
        readQuickPayConfig(document, sim, points);
        if (!keepsTheirNumbers(points)) __builtin_trap();
    }
    return 0;
}

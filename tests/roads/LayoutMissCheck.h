#pragma once
// What a road may meet of the "layout miss:" lines a client run logs (each a lookup in the
// shipped layout or configuration that found nothing) and of its missing pictures.
//
// A miss fails the road when it lies in a checked area and no optional rule covers it. To check
// another area, add its prefix to checkedAreas() in LayoutMissCheck.cpp and a rule to
// optionalMisses() for each key its Parts read only when present (or probe up to a missing
// numbered entry). Missing pictures are listed with the test, never failed on here.
#include <string>
#include <vector>

namespace roads {

struct MissReport {
    std::vector<std::string> failing;   // checked, not optional
    std::vector<std::string> allowed;   // optional, or outside the checked areas
    std::vector<std::string> pictures;  // image files the run could not load
};

const std::vector<std::string>& checkedAreas();
const std::vector<std::string>& optionalMisses();
MissReport readMisses(const std::string& clientOutput);

} // namespace roads

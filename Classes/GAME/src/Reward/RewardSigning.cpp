/*
 * Builds the parts of a signed request on demand from the shared clock and configuration; nothing
 * is kept here between calls.
 */
#include "RewardSigning.h"

#include <cstdio>
#include <cstdlib>

#include "LPlistReader.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "UIConfig.h"

namespace rewardsign {

// 5 March 2024, 07:08:09 gives "20240305070809"; GetMonth counts from 0, hence the added 1.
std::string timeStamp() {
    TimeManager* clock = TimeManager::singleton();
    clock->SetTime();
    char text[32];
    std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d", clock->GetYear(), clock->GetMonth() + 1,
                  clock->GetDay(), clock->GetHour(), clock->GetMinute(), clock->GetSecond());
    return text;
}

int randomNumber() { return std::rand() % 1000000; }

// Without a configuration the salt is an empty string.
std::string salt() {
    engine::ValueMap* config = UIConfig::sharedConfig();
    return config ? LPlistReader::getString(*config, "requestSalt") : std::string();
}

std::string digest(const std::string& text) { return StatisticalData::md5Hex(text); }

} // namespace rewardsign

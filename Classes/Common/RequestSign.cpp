/*
 * Builds the digest and the time text that web requests carry. Without a config dictionary the
 * salt is empty and the digest covers the values alone; the clock is refreshed before its fields
 * are read.
 */
#include "RequestSign.h"

#include <cstdio>

#include "LPlistReader.h"
#include "StatisticalData.h"
#include "TimeManager.h"
#include "UIConfig.h"

std::string signRequest(const std::string& joinedValues) {
    engine::ValueMap* config = UIConfig::sharedConfig();
    std::string salt = config ? LPlistReader::getString(*config, "requestSalt") : std::string();
    return StatisticalData::md5Hex(joinedValues + salt);
}

std::string rndTimeText() {
    TimeManager* clock = TimeManager::singleton();
    clock->GetANSITime();
    char text[32];
    std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d%02d", clock->GetYear(), clock->GetMonth() + 1,
                  clock->GetDay(), clock->GetHour(), clock->GetMinute(), clock->GetSecond());
    return text;
}

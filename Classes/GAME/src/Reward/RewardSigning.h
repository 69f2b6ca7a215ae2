#pragma once
// What the signed reward requests share: the one-time token, the salt and the digest.
#include <string>

namespace rewardsign {

// The local time "%4d%02d%02d%02d%02d%02d" (month from 1), refreshed first.
std::string timeStamp();
// A random number from 0 to 999999.
int randomNumber();
// The request-signing salt of the configuration.
std::string salt();
// Lower-case hex MD5 of text.
std::string digest(const std::string& text);

} // namespace rewardsign

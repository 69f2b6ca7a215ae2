#pragma once
// Signing of the maker's web requests: the lower-case hex MD5 of the request's values run
// together in the request's own order, followed by the request-signing salt ("requestSalt"
// of "config.plist"). The salt never leaves this file except inside a digest.
#include <string>

// The digest that ends a signed request.
std::string signRequest(const std::string& joinedValues);
// The time part of a one-time "rnd" token: local time "%4d%02d%02d%02d%02d%02d", read after
// refreshing the clock.
std::string rndTimeText();

#pragma once
// Texts on the game-server connection are GBK; everything else here is UTF-8.
#include <string>

namespace wire {

// UTF-8 to GBK; characters GBK lacks become '?'. Never fails.
std::string toGbk(const std::string& utf8);
// GBK to UTF-8; a broken sequence becomes '?'. Never fails.
std::string fromGbk(const std::string& gbk);

} // namespace wire

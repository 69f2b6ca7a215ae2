#pragma once
// MD5 (RFC 1321) written out here, apart from the client's, to check its signatures.
#include <string>

namespace test_md5 {
// Lower-case hex digest.
std::string hex(const std::string& bytes);
}

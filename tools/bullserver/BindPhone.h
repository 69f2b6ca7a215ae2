#pragma once
// The phone-binding services of the local server: "/code" sends (pretends to send) an SMS code
// to a phone number, "/bind" binds the number with that code. Both check the request signature
// with the configured salt and answer plain text "1|text" or "0|text". The code is the
// configured one ("bindCode"); it is never logged.
#include <map>
#include <mutex>
#include <string>

namespace bullserver {

class BindPhone {
public:
    BindPhone(const std::string& salt, const std::string& code) : salt_(salt), code_(code) {}

    // Parameters as the client sends them (already URL-decoded by the HTTP server).
    std::string codeRequest(const std::string& op, const std::string& account, const std::string& phone,
                            const std::string& platform, const std::string& sig);
    std::string bindRequest(const std::string& op, const std::string& chr, const std::string& platform,
                            const std::string& code, const std::string& phone, const std::string& token,
                            const std::string& sig);
    // The number bound to the character, "" when none.
    std::string boundPhone(const std::string& chr) const;

    // Eleven digits.
    static bool isPhone(const std::string& phone);

private:
    std::string salt_;
    std::string code_;
    mutable std::mutex mutex_;
    // Phones that were sent a code; characters and their bound numbers.
    std::map<std::string, bool> asked_;
    std::map<std::string, std::string> bound_;
};

} // namespace bullserver

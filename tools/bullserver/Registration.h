#pragma once
// The registration and recovery services of the local server, answering as an accepting
// account service:
//   "/account/register"   normal registration (signed with the registration key)
//   "/account/regcode"    the SMS code of a mobile registration (pretends to send it)
//   "/account/mobilereg"  mobile registration with that code
//   "/account/findpwd"    password recovery, by device (a new password) or by phone
// Every request is checked against its signature. Registration replies are "code|message" with
// the message in GBK, as the client reads them; the others "1|text" or "0|text". A new password
// given by the device way is handed to the game server (takeReset) so that the next login
// with it is accepted. Passwords, codes, phone numbers and signatures are never logged.
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;
class AccountDirectory;

class Registration {
public:
    // salt: "requestSalt"; key: the normal registration's signing key; code: the SMS code the
    // service accepts.
    Registration(const std::string& salt, const std::string& key, const std::string& code)
        : salt_(salt), key_(key), code_(code) {}

    void addRoutes(httplib::Server& server, FrameLog& log);

    // The answers, from the request's values as the HTTP server decoded them.
    std::string normalRegister(const std::string& account, const std::string& password, const std::string& sex,
                               const std::string& platform, const std::string& game, const std::string& sig);
    std::string codeRequest(const std::string& type, const std::string& game, const std::string& phone,
                            const std::string& platform, const std::string& token, const std::string& sig);
    std::string mobileRegister(const std::string& phone, const std::string& code, const std::string& password,
                               const std::string& sex, const std::string& platform, const std::string& game,
                               const std::string& sig);
    std::string findPassword(const std::string& op, const std::string& account, const std::string& device,
                             const std::string& phone, const std::string& platform, const std::string& sig);

    // The password digest a recovery set for the account (UTF-8), taken once; false when none.
    bool takeReset(const std::string& account, std::string& digest);
    // Where registrations go to become accounts of the game server (kept with its accounts);
    // without one they are remembered for the run only.
    void setDirectory(AccountDirectory* directory) { directory_ = directory; }

private:
    // The account (UTF-8) with the password digest a login sends; false when it is taken.
    bool take(const std::string& account, const std::string& password);

    std::string salt_, key_, code_;
    AccountDirectory* directory_ = nullptr;
    std::mutex mutex_;
    // Without a directory: the accounts (UTF-8) registered in this run. Phones sent a code.
    std::set<std::string> registered_;
    std::set<std::string> asked_;
    std::map<std::string, std::string> resets_;
};

} // namespace bullserver

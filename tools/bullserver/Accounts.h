#pragma once
// The accounts of the local server, kept in one small text file in the data folder and
// rewritten whole (temporary file, then rename) after every change.
//
// File: the line "bullserver-accounts 1", then one line per account of tab-separated fields
//   id  account  salt  hash  gold  diamonds  experience  wins  losses  phone  nickname
// with texts percent-escaped (%, tab, line breaks and other control bytes). The password
// digest the client sends is never stored: only a salted PBKDF2 hash of it.
#include <cstdint>
#include <map>
#include <string>

namespace bullserver {

struct Account {
    int32_t id = 0;
    std::string account;   // UTF-8
    std::string nickname;  // UTF-8
    std::string salt;      // hex
    std::string hash;      // hex
    int32_t gold = 0;
    int32_t diamonds = 0;
    uint32_t experience = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    std::string phone;
};

class AccountStore {
public:
    // Enough for the richest room and the side games' floor.
    static constexpr int32_t kStartingGold = 200000;
    static constexpr int kHashIterations = 20000;
    static constexpr int32_t kFirstId = 10001;

    // The file lives in dir (created when missing). Empty dir: nothing is stored on disk.
    explicit AccountStore(std::string dir);

    // Reads the file; false (with *error set) when it exists but cannot be trusted. A line that
    // does not parse is logged and skipped; the rest loads.
    bool load(std::string* error);
    // Writes the file atomically; false when it could not be written.
    bool save();

    enum class LoginResult { Created, Accepted, WrongPassword, Failed, Retry };
    // Creates the account with this password digest when it is unknown, else checks it.
    LoginResult login(const std::string& account, const std::string& digest, Account** out);

    // The same in three steps, so that the slow hash can run on another thread: begin and
    // finish on the store's thread, hashFor anywhere. Retry: the account changed in between
    // (made by another login, or a new password); begin again.
    struct PendingLogin {
        std::string account;
        std::string digest;
        std::string salt;
        bool known = false;
        int iterations = kHashIterations;
    };
    PendingLogin beginLogin(const std::string& account, const std::string& digest) const;
    static std::string hashFor(const PendingLogin& pending);
    LoginResult finishLogin(const PendingLogin& pending, const std::string& hash, Account** out);

    // The gold of an account made by a first login.
    void setStartingGold(int32_t gold) { startingGold_ = gold; }
    // Whether the last save failed (the caller tries again later).
    bool savePending() const { return savePending_; }

    // Gives a known account a new password digest; false when it is unknown.
    bool setPassword(const std::string& account, const std::string& digest);
    Account* find(int32_t id);
    Account* findByName(const std::string& account);
    template <class F>
    void forEach(F f) const {
        for (const auto& entry : byName_) f(entry.second);
    }
    // The cost of the password hash; the default suits the file. Only a store that keeps
    // nothing on disk may lower it (the fuzz target does, to stay fast).
    void setHashIterations(int iterations) { iterations_ = iterations; }
    size_t size() const { return byName_.size(); }
    // Becomes a copy of o. Accounts both hold are assigned in place, their texts keeping their
    // room: a server put back after each fuzz input allocates nothing for them.
    void copyFrom(const AccountStore& o);
    const std::string& path() const { return path_; }

private:
    std::string hashDigest(const std::string& digest, const std::string& saltHex) const;

    std::string dir_;
    std::string path_;
    std::map<std::string, Account> byName_;
    std::map<int32_t, std::string> nameById_;
    int32_t nextId_ = kFirstId;
    int iterations_ = kHashIterations;
    int32_t startingGold_ = kStartingGold;
    bool savePending_ = false;
};

// Percent-escaping of one field of the file (exposed for the tests and the fuzz target).
std::string escapeField(const std::string& text);
bool unescapeField(const std::string& field, std::string& out);
// One account line of the file; false when it does not hold a whole, sane account.
bool parseAccountLine(const std::string& line, Account& out);
std::string formatAccountLine(const Account& account);

} // namespace bullserver

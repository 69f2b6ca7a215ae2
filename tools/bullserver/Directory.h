#pragma once
// What the web services' threads may know of the game server's accounts, and what they hand
// back to it: the names by id and account, the accounts they registered, the gold they gave.
// Safe from any thread; the game loop takes the posted items and applies them to the store.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace bullserver {

class AccountDirectory {
public:
    struct Registered {
        std::string account;  // UTF-8
        std::string digest;   // the password as the client's login sends it
    };
    struct Grant {
        int32_t id = 0;
        int32_t gold = 0;
        uint8_t reason = 0;
    };

    // Called after every post (the game loop's wake-up).
    void setWake(std::function<void()> wake);

    void put(int32_t id, const std::string& account, const std::string& nickname);
    // Known to the store, or registered and waiting for the game loop.
    bool has(const std::string& account) const;
    // The nickname of a known id; empty when unknown.
    std::string nickname(int32_t id) const;

    // False when the account is already known or waiting.
    bool postRegistration(const std::string& account, const std::string& digest);
    void postGold(int32_t id, int32_t gold, uint8_t reason);
    void take(std::vector<Registered>& registered, std::vector<Grant>& grants);
    // Forgets every name, registration and grant (the wake-up stays).
    void clear();
    // The names, registrations and grants of another directory (the wake-up stays).
    void copyFrom(const AccountDirectory& o);

private:
    mutable std::mutex mutex_;
    std::function<void()> wake_;
    std::map<std::string, int32_t> ids_;
    std::map<int32_t, std::string> nicknames_;
    std::vector<Registered> registered_;
    std::vector<Grant> grants_;
};

} // namespace bullserver

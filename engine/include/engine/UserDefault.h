#pragma once
// The persistent key-value settings store: one file ("UserDefault.plist", an XML plist) in the
// writable directory, read on first use, written only by flush (atomically). A damaged file
// is logged once and the store starts empty; the file stays untouched until the next flush.
// Main thread only.
#include <string>

#include "engine/Value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    // The stored value, or def when the key is absent (stored text converts leniently).
    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0.0f);
    double getDoubleForKey(const std::string& key, double def = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");

    // In memory until flush.
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes the store when it changed since the last load or flush; true on success or
    // when there was nothing to write. On failure the in-memory values stay and stay dirty.
    bool flush();
    // Drops the in-memory values and re-reads the file of the current writable directory
    // (a restart, for tests; also after the writable directory moved).
    void reload();
    // The store file's full path in the current writable directory.
    std::string getFilePath() const;

    static const char* const FILE_NAME;

private:
    UserDefault() = default;
    void ensureLoaded();
    void set(const std::string& key, Value v);

    ValueMap values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

} // namespace engine

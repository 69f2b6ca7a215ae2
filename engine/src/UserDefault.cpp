/*
 * Keeps settings in an in-memory map backed by one plist file in the writable directory. The first
 * access reads the file through ensureLoaded, and getters then work on memory alone. Setters mark
 * the map dirty but write nothing, so changes reach the disk only when flush is called.
 */
#include "engine/UserDefault.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace engine {

const char* const UserDefault::FILE_NAME = "UserDefault.plist";

UserDefault* UserDefault::getInstance() {
    static UserDefault instance;
    return &instance;
}

std::string UserDefault::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + FILE_NAME; }

void UserDefault::ensureLoaded() {
    if (!loaded_) reload();
}

// Replaces the map with the file's contents, discarding changes that were not flushed.
void UserDefault::reload() {
    values_.clear();
    dirty_ = false;
    // Set before reading, so a missing or damaged file counts as loaded and is not read again on
    // every access.
    loaded_ = true;
    FileUtils* fu = FileUtils::getInstance();
    std::string path = getFilePath();
    if (!fu->isFileExist(path)) return;  // first start
    std::vector<uint8_t> bytes = fu->getDataFromFile(path);
    std::string err;
    Value root = tryParsePlistData(bytes.data(), bytes.size(), err);
    if (root.getType() != Value::Type::MAP) {
        // The damaged file stays as it is until the next flush writes a whole new one.
        log("UserDefault: damaged store %s (%s), starting empty", path.c_str(),
            root.isNull() ? err.c_str() : "root is not a dictionary");
        return;
    }
    values_ = std::move(root.asValueMap());
}

bool UserDefault::flush() {
    ensureLoaded();
    // With nothing changed no file is written, so a first start without changes leaves none
    // behind.
    if (!dirty_) return true;
    if (!writePlistXml(Value(values_), getFilePath())) {
        // dirty_ stays true, so a later flush tries again.
        log("UserDefault: flush failed, keeping values in memory");
        return false;
    }
    dirty_ = false;
    return true;
}

void UserDefault::set(const std::string& key, Value v) {
    ensureLoaded();
    auto it = values_.find(key);
    // Value's == treats integer 1 and double 1.0 as equal, so the type is compared too; otherwise
    // a change of type alone would be lost. Setting an identical value leaves the store clean.
    if (it != values_.end() && it->second.getType() == v.getType() && it->second == v) return;
    values_[key] = std::move(v);
    dirty_ = true;
}

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    // erase returns 0 for an absent key, which needs no write.
    if (values_.erase(key)) dirty_ = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.asBool();
}

// The default covers only a missing key. A stored text such as "abc" is converted and gives 0, not
// def; the other getters convert in the same way.
int UserDefault::getIntegerForKey(const std::string& key, int def) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.asInt();
}

float UserDefault::getFloatForKey(const std::string& key, float def) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.asFloat();
}

double UserDefault::getDoubleForKey(const std::string& key, double def) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second.asString();
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
// Widening keeps the float's exact value, so 0.1f is stored as about 0.1000000015 rather than 0.1.
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, Value(static_cast<double>(value))); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

} // namespace engine

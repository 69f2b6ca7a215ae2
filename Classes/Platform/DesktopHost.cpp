/*
 * Answers the app's questions to its host device when it runs on a desktop. parseOptions takes
 * this host's options out of the command line and stores them in the shared instance, so values
 * asked for earlier miss them. Configurable values are looked up in a fixed order: command-line
 * option, stored user setting, HostBridge default. Services that a desktop lacks write a log line,
 * and most that return a value pass on the base class's answer. Details that may be private, such
 * as message texts and address queries, stay out of the log.
 */
#include "DesktopHost.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

// A null pointer for %s is undefined behaviour, so the log gets a visible word instead.
const char* orNone(const char* s) { return s && *s ? s : "(none)"; }

// An address without its query, which may carry tokens.
std::string withoutQuery(const char* address) {
    // Everything from the first question mark on is replaced: page?id=7 is logged as page?...
    if (!address) return "(none)";
    std::string a(address);
    size_t q = a.find('?');
    return q == std::string::npos ? a : a.substr(0, q) + "?...";
}

void unavailable(const char* what) { engine::log("desktop host: %s is not available here", what); }

// Accepts a decimal number with nothing after it: 12 passes, 12x and an empty text fail, and out
// is then left alone. errno is cleared first because strtol does not reset it on success. The
// range test matters where long is wider than int.
bool parseInt(const char* text, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

// Built on the first call and alive until the program ends; callers must not delete it.
DesktopHost* DesktopHost::shared() {
    static DesktopHost host;
    return &host;
}

// Removes the options it knows from argv and returns the new count. A repeated option keeps its
// last valid value. One with a bad value is removed as well; error receives only the first
// problem, while without error each one is logged. Unless argv is empty or null, the stored
// options are replaced as a whole, not merged.
int DesktopHost::parseOptions(int argc, char** argv, std::string* error) {
    Options options;
    struct TextOption { const char* name; std::optional<std::string>* target; };
    struct IntOption { const char* name; std::optional<int>* target; };
    const TextOption texts[] = {
        {"--channel", &options.channel},   {"--device-id", &options.deviceId},
        {"--args", &options.args},         {"--imsi", &options.imsi},
        {"--provider", &options.provider}, {"--version-name", &options.versionName},
    };
    const IntOption ints[] = {
        {"--net-type", &options.netType},
        {"--version-build", &options.versionBuild},
        {"--battery", &options.battery},
    };
    if (argc <= 0 || !argv) return argc;

    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        std::optional<std::string>* textTarget = nullptr;
        std::optional<int>* intTarget = nullptr;
        const char* name = nullptr;
        const char* value = nullptr;
        bool matched = false;
        // Takes both --battery 50 and --battery=50. The first form steps i past the value,
        // whatever it looks like: in --channel --args x the channel becomes --args and x stays in
        // argv. The test for the equals sign stops --batteryx from matching.
        auto match = [&](const char* optionName) {
            size_t n = std::strlen(optionName);
            if (std::strcmp(arg, optionName) == 0) {
                name = optionName;
                if (i + 1 < argc) value = argv[++i];
                return true;
            }
            if (std::strncmp(arg, optionName, n) == 0 && arg[n] == '=') {
                name = optionName;
                value = arg + n + 1;
                return true;
            }
            return false;
        };
        for (const TextOption& o : texts) {
            if (match(o.name)) { textTarget = o.target; matched = true; break; }
        }
        // match may advance i, so no further name may be tried after a hit.
        if (!matched) {
            for (const IntOption& o : ints) {
                if (match(o.name)) { intTarget = o.target; matched = true; break; }
            }
        }
        if (!matched) {
            // kept never runs ahead of i, so this overwrites only entries already looked at.
            argv[kept++] = argv[i];
            continue;
        }
        std::string problem;
        if (!value) {
            problem = std::string(name) + " needs a value";
        } else if (textTarget) {
            *textTarget = std::string(value);
        } else {
            int v = 0;
            if (parseInt(value, v)) *intTarget = v;
            else problem = std::string(name) + " needs a whole number, not \"" + value + "\"";
        }
        if (problem.empty()) continue;
        if (!error) engine::log("desktop host: %s; ignored", problem.c_str());
        else if (error->empty()) *error = problem;
    }
    // At most this is argv[argc], the null entry that main's argv has; an array built by hand
    // needs that slot too.
    argv[kept] = nullptr;
    shared()->setOptions(options);
    return kept;
}

HostBridge::Text DesktopHost::text(const std::optional<std::string>& option, const char* settingKey,
                                   const Text& fallback) const {
    // An option given as an empty text still wins: only one not given at all falls through to the
    // store. A stored empty text likewise beats the fallback.
    if (option) return *option;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->hasKey(settingKey)) return store->getStringForKey(settingKey, "");
    return fallback;
}

int DesktopHost::number(const std::optional<int>& option, const char* settingKey, int fallback) const {
    if (option) return *option;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->hasKey(settingKey)) return store->getIntegerForKey(settingKey, fallback);
    return fallback;
}

// The fallback names HostBridge explicitly, here and in the getters below; an unqualified call
// would come back to the same method without end.
HostBridge::Text DesktopHost::getChannelName() {
    return text(options_.channel, "host.channel", HostBridge::getChannelName());
}

HostBridge::Text DesktopHost::getStartParams() {
    return text(options_.args, "host.args", HostBridge::getStartParams());
}

HostBridge::Text DesktopHost::getIMSI() { return text(options_.imsi, "host.imsi", HostBridge::getIMSI()); }

HostBridge::Text DesktopHost::getDeviceId() {
    return text(options_.deviceId, "host.deviceId", HostBridge::getDeviceId());
}

HostBridge::Text DesktopHost::getProviderName() {
    return text(options_.provider, "host.provider", HostBridge::getProviderName());
}

HostBridge::Text DesktopHost::getVersionName() {
    return text(options_.versionName, "host.versionName", HostBridge::getVersionName());
}

int DesktopHost::getVersionBuild() {
    return number(options_.versionBuild, "host.versionBuild", HostBridge::getVersionBuild());
}

int DesktopHost::getBatteryLevel() {
    // Options and settings are not range-checked when they are read, so the limit is applied here:
    // 250 reports 100 and -5 reports 0.
    int percent = number(options_.battery, "host.battery", HostBridge::getBatteryLevel());
    return percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

int DesktopHost::getNetType() { return number(options_.netType, "host.netType", HostBridge::getNetType()); }

bool DesktopHost::startGameCenter(const char* params) {
    unavailable("the game centre");
    return HostBridge::startGameCenter(params);
}

bool DesktopHost::sendSMS(const char* number, const char* text) {
    // The message body can carry a billing code: not logged.
    engine::log("desktop host: no text messages here (to %s)", orNone(number));
    return HostBridge::sendSMS(number, text);
}

bool DesktopHost::callTel(const char* number) {
    engine::log("desktop host: no telephone here (%s)", orNone(number));
    return HostBridge::callTel(number);
}

int DesktopHost::checkApp(const char* package) {
    engine::log("desktop host: no other apps here (%s)", orNone(package));
    return HostBridge::checkApp(package);
}

// Only the package name is logged; activity and params are passed on but stay out of the log.
bool DesktopHost::startOtherApp(const char* package, const char* activity, const char* params) {
    engine::log("desktop host: cannot start another app (%s)", orNone(package));
    return HostBridge::startOtherApp(package, activity, params);
}

// Title and text are left out of the log, and the address is shown without its query.
bool DesktopHost::startDownLoad(const char* title, const char* text, const char* address) {
    engine::log("desktop host: no app downloads here (%s)", withoutQuery(address).c_str());
    return HostBridge::startDownLoad(title, text, address);
}

int DesktopHost::openOtherApp(const char* a, const char* b, const char* c, const char* d) {
    unavailable("opening another app");
    return HostBridge::openOtherApp(a, b, c, d);
}

void DesktopHost::onPageStart(const char* page) { engine::log("desktop host: page start %s", orNone(page)); }

void DesktopHost::onPageEnd(const char* page) { engine::log("desktop host: page end %s", orNone(page)); }

void DesktopHost::installShortcut() { unavailable("a home-screen shortcut"); }

void DesktopHost::shareToQQ(const char*, const char*, const char*, const char*, const char*) {
    unavailable("sharing");
}

void DesktopHost::WebBrowser(const char* address, const char*, bool) {
    engine::log("desktop host: no in-app web page here (%s)", withoutQuery(address).c_str());
}

// The request is logged, but the result is still the base class's.
HostBridge::Text DesktopHost::getPhoneNum() {
    unavailable("the phone number");
    return HostBridge::getPhoneNum();
}

void DesktopHost::callVoid(const char* method, const std::vector<const char*>&) {
    // Login and payment kits: their arguments may carry account data, so only the name.
    engine::log("desktop host: GameTool.%s is not available here", orNone(method));
}

HostBridge::KitAnswer DesktopHost::callKit(const char* className, const char* method, const char*,
                                           const std::vector<const char*>&, bool) {
    // The arguments carry order data: only the names.
    engine::log("desktop host: %s.%s is not available here", orNone(className), orNone(method));
    // The base class is not asked here, unlike in the methods that return its answer; the caller
    // gets a value-initialised KitAnswer.
    return KitAnswer{};
}

void DesktopHost::openUrl(const char* address) {
    engine::log("desktop host: open %s in a browser", withoutQuery(address).c_str());
}

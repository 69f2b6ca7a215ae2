#pragma once
// What the local server takes from the client's "config.plist": the game server's address and
// port ("Server"), the web services' port and paths (the channel sections of "update", and
// "Statistics"), and the statistics signing key. The key is never logged.
#include <set>
#include <string>

namespace bullserver {

struct ServerConfig {
    int gamePort = 9100;
    int httpPort = 9180;
    std::set<std::string> versionPaths{"/version"};
    std::set<std::string> noticePaths{"/notice"};
    std::string statisticsPath = "/statistics";
    std::string statisticsKey;
    std::string downloadUrl;
    // The web requests' signing salt ("requestSalt"), the push-binding key ("pushKey") and the
    // SMS code the bind service accepts ("bindCode" of the server's own settings); never logged.
    std::string requestSalt = "change-me-salt16";
    std::string pushKey;
    std::string bindCode = "123456";
    // The normal registration's signing key: the layouts' "normalRegKey" ("registerKey" here).
    std::string registerKey = "local-reg-key-01";
};

// Reads the file; false with *error when it cannot be read or is not a plist dictionary.
// Missing keys keep the defaults above.
bool loadServerConfig(const std::string& file, ServerConfig& out, std::string* error);

// "http://host:port/path?query" -> port (80 when none given) and path ("/" when none); false
// when the text is not an http address.
bool splitHttpUrl(const std::string& url, int& port, std::string& path);

} // namespace bullserver

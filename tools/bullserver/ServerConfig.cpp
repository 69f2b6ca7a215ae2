/*
 * Fills a ServerConfig from a property list: the file is read into memory, parsed into a libplist
 * tree, and the wanted values are copied out before the tree is freed. Small typed lookups accept
 * a null dictionary or a missing key, so an absent entry leaves a default in place rather than
 * failing the load. Web addresses are reduced to a port and a path, and a single port serves all
 * of them.
 */
#include "ServerConfig.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bullserver {
namespace {

// libplist hands back an allocated copy of the text, which is freed here. A missing key, a node of
// another type and an empty text all come back as the empty string, so callers cannot tell them
// apart.
std::string stringAt(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::string();
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string out = value ? value : "";
    std::free(value);
    return out;
}

// Accepts an integer node or a text such as "9100". When it returns false, out is untouched, which
// is how defaults survive.
bool intAt(plist_t dict, const char* key, int& out) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node) return false;
    if (plist_get_node_type(node) == PLIST_UINT) {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        out = static_cast<int>(v);
        return true;
    }
    if (plist_get_node_type(node) == PLIST_STRING) {
        out = std::atoi(stringAt(dict, key).c_str());
        return true;
    }
    return false;
}

// The returned node still belongs to the tree and must not be used after the root is freed.
plist_t dictAt(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    return node && plist_get_node_type(node) == PLIST_DICT ? node : nullptr;
}

} // namespace

bool splitHttpUrl(const std::string& url, int& port, std::string& path) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    size_t hostStart = scheme.size();
    size_t slash = url.find('/', hostStart);
    std::string hostPort = url.substr(hostStart, slash == std::string::npos ? std::string::npos : slash - hostStart);
    size_t colon = hostPort.rfind(':');
    port = 80;
    if (colon != std::string::npos) {
        port = std::atoi(hostPort.c_str() + colon + 1);
        if (port <= 0 || port > 65535) return false;
    }
    path = slash == std::string::npos ? "/" : url.substr(slash);
    size_t query = path.find('?');
    if (query != std::string::npos) path.resize(query);
    return true;
}

bool loadServerConfig(const std::string& file, ServerConfig& out, std::string* error) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        if (error) *error = "cannot read " + file;
        return false;
    }
    std::vector<char> bytes;
    char buffer[4096];
    size_t n;
    // Collecting stops at 4 MiB (4u << 20), which bounds memory and keeps the size within the 32
    // bits the parser takes.
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && bytes.size() < (4u << 20))
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    plist_t root = nullptr;
    if (!bytes.empty()) plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        if (root) plist_free(root);
        if (error) *error = file + " is not a plist dictionary";
        return false;
    }

    if (plist_t server = dictAt(root, "Server")) intAt(server, "Port", out.gamePort);

    bool webPortSet = false;
    // The first address that parses fixes the web port; later ones add just their paths. "update"
    // is read before "Statistics", so its port wins when both have one.
    auto takeUrl = [&](const std::string& url, std::set<std::string>* paths, std::string* single) {
        int port = 0;
        std::string path;
        if (url.empty() || !splitHttpUrl(url, port, path)) return;
        if (!webPortSet) {
            out.httpPort = port;
            webPortSet = true;
        }
        if (paths) paths->insert(path);
        if (single) *single = path;
    };
    if (plist_t update = dictAt(root, "update")) {
        out.downloadUrl = stringAt(update, "officialDownUrl");
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(update, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(update, it, &key, &value);
            if (!key) break;
            // The key is the caller's to free, while the value remains owned by the dictionary. A
            // null key marks the end of the iteration.
            std::free(key);
            if (!value || plist_get_node_type(value) != PLIST_DICT) continue;
            takeUrl(stringAt(value, "versionUrl"), &out.versionPaths, nullptr);
            takeUrl(stringAt(value, "noticeUrl"), &out.noticePaths, nullptr);
        }
        std::free(it);
    }
    if (plist_t stats = dictAt(root, "Statistics")) {
        takeUrl(stringAt(stats, "url"), nullptr, &out.statisticsPath);
        out.statisticsKey = stringAt(stats, "security");
    }
    std::string salt = stringAt(root, "requestSalt");
    if (!salt.empty()) out.requestSalt = salt;
    std::string code = stringAt(root, "bindCode");
    if (!code.empty()) out.bindCode = code;
    std::string registerKey = stringAt(root, "registerKey");
    if (!registerKey.empty()) out.registerKey = registerKey;
    std::string push = stringAt(root, "pushKey");
    if (!push.empty()) out.pushKey = push;
    plist_free(root);
    return true;
}

} // namespace bullserver

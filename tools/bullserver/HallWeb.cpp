/*
 * Serves the hall's game list, a download body and star avatars over HTTP, building each reply in
 * memory. An avatar request runs from the route through the name check to a PNG writer, which
 * wraps raw pixels in an uncompressed zlib stream and then in checksummed chunks. The handlers
 * share only the frame log, where each request is recorded with its status.
 */
#include "HallWeb.h"

#include <httplib.h>

#include <array>

#include "FrameLog.h"

namespace bullserver {
namespace {

// The table holds the CRC of each byte value, so the loop below takes one lookup per byte instead
// of eight shifts. As a function-local static it is built once, even when handlers on several
// threads arrive together.
uint32_t crc32(const std::string& bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void be32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers the four type letters as well; readers
// reject a chunk that mixes these up.
void chunk(std::string& png, const char* type, const std::string& data) {
    be32(png, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type, 4) + data;
    png += typed;
    be32(png, crc32(typed));
}

} // namespace

std::string solidPng(int width, int height, uint32_t rgb) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < width; ++x) {
            raw += static_cast<char>((rgb >> 16) & 0xFF);
            raw += static_cast<char>((rgb >> 8) & 0xFF);
            raw += static_cast<char>(rgb & 0xFF);
        }
    }
    // A zlib stream of stored blocks, then the Adler-32 of the raw bytes.
    std::string z("\x78\x01", 2);
    // A stored block's length field has 16 bits, hence steps of 65535. The at == 0 test lets an
    // empty picture still get its one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        // Length and its complement go low byte first, unlike the big-endian checksum after the
        // blocks. A 64 by 64 picture has 64 * (1 + 192) = 12352 raw bytes, 0x3040, written as 40
        // 30 BF CF.
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (last) break;
    }
    // Adler-32 starts at a = 1, and b sums the successive values of a, so byte order counts.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, (b << 16) | a);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    be32(header, static_cast<uint32_t>(width));
    be32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", std::string());
    return png;
}

std::string starAvatar(const std::string& name) {
    const std::string suffix = ".png";
    // At most nine digits may precede the suffix, so the id cannot overflow 32 bits; a bare ".png"
    // is refused too.
    if (name.size() <= suffix.size() || name.size() > suffix.size() + 9 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    uint32_t id = 0;
    for (size_t i = 0; i + suffix.size() < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::string();
        id = id * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    // Refusing a leading zero leaves each id exactly one valid name.
    if (id == 0 || name[0] == '0') return std::string();
    static const uint32_t kColours[] = {0xE85A5A, 0x5A8CE8, 0xE8C15A, 0x6CC46C, 0xB46CE0};
    // The same id gets the same colour every time: "7.png" gives 7 % 5 = 2, the third one.
    return solidPng(64, 64, kColours[id % 5]);
}

std::string gamesListXml(int webPort) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(webPort);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<games>"
           "<game id=\"1\"><name>青石湾斗地主</name><downurl>" + origin + "/games/download/landlord.apk</downurl>"
           "<package>com.qingshiwan.landlord</package><pic>game0.png</pic><size>8.6M</size></game>"
           "<game id=\"2\"><name>青石湾麻将</name><downurl></downurl>"
           "<package>com.qingshiwan.mahjong</package><pic>game1.png</pic><size></size></game>"
           "</games>\n";
}

// The log is captured by reference and must outlive the server's handlers. The port is asked for
// on each request, so it need not be known when the routes are added.
void addHallRoutes(httplib::Server& s, FrameLog& log, std::function<int()> webPort) {
    s.Get("/games/gamelist.xml", [&log, webPort](const httplib::Request& req, httplib::Response& res) {
        res.set_content(gamesListXml(webPort()), "text/xml; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("v", req.get_param_value("v")));
    });
    s.Get("/games/download/landlord.apk", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content("local stand-in: nothing to install\n", "application/vnd.android.package-archive");
        log.http(req.path, 200, JsonFields());
    });
    s.Get(R"(/avatars/star/([^/]+))", [&log](const httplib::Request& req, httplib::Response& res) {
        std::string png = starAvatar(req.matches[1]);
        res.status = png.empty() ? 404 : 200;
        if (png.empty())
            res.set_content("no such avatar", "text/plain");
        else
            res.set_content(png, "image/png");
        log.http(req.path, res.status, JsonFields());
    });
}

} // namespace bullserver

#pragma once
// The hall's pictures and lists on the local web services:
//   "/games/gamelist.xml"             the other games (one released, one not yet)
//   "/games/download/landlord.apk"    the released one's download (a stand-in body: nothing
//                                     downloaded here can be installed)
//   "/avatars/star/<id>.png"          a star's avatar, a small picture of the star's colour
#include <cstdint>
#include <functional>
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;

// The games list, its download addresses on 127.0.0.1 at the web port.
std::string gamesListXml(int webPort);
// A PNG of one colour (0xRRGGBB), uncompressed inside: small pictures need no encoder.
std::string solidPng(int width, int height, uint32_t rgb);
// The avatar of "<id>.png" (id a positive decimal number); empty for any other name.
std::string starAvatar(const std::string& name);

void addHallRoutes(httplib::Server& server, FrameLog& log, std::function<int()> webPort);

} // namespace bullserver

// libFuzzer target: a layout dictionary (XML plist bytes) in place of the client's, then a
// hundred-player table built from its section "game100" (areas, chip panel, banker panel and
// window, history window, settlement window "balance", armature entries), opened, taken
// through a betting round, a deal opened at once, a settlement and the history, and taken
// apart again. Picture names of the input are replaced by an in-memory texture and armature
// and font files are dropped, so no file named by the input is read. Binary plists are left
// out (libplist aborts on a binary dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "LButton.h"
#include "LSpriteEngine.h"
#include "Packets/AllPackets.h"
#include "Table100/ScenePlay2.h"
#include "UIConfig.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {
const char* const kPicture = "fuzz/game100.png";

void sanitise(engine::ValueMap& map, int depth) {
    static const char* const kPictures[] = {"filename", "filename9", "filedown", "upfile", "downfile", "number",
                                            "someonePath", "sBackFile0", "sBackFile1"};
    static const char* const kDropped[] = {"sJson", "sPlist", "sPng", "fontName", "fontname", "bgm", "sound",
                                           "hwinfont", "hlostfont", "winFnt", "lostFnt"};
    if (depth > 32) {
        map.clear();
        return;
    }
    for (const char* key : kDropped) map.erase(key);
    for (const char* key : kPictures) {
        auto it = map.find(key);
        if (it != map.end()) it->second = engine::Value(kPicture);
    }
    for (auto& entry : map)
        if (entry.second.getType() == engine::Value::Type::MAP) sanitise(entry.second.asValueMap(), depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) return 0;
    static bool texture = [] {
        std::vector<uint8_t> rgba(16 * 16 * 4, 0xFF);
        engine::TextureCache::getInstance()->addTexture(kPicture, engine::Texture::createWithRGBA(rgba.data(), 16, 16));
        return true;
    }();
    (void)texture;
    engine::Value root = engine::parsePlistData(data, size);
    if (root.getType() != engine::Value::Type::MAP) return 0;
    engine::ValueMap& dict = root.asValueMap();
    sanitise(dict, 0);
    engine::ValueMap* shared = UIConfig::sharedDict();
    auto game = dict.find("game100");
    if (game != dict.end()) (*shared)["game100"] = game->second;
    else shared->erase("game100");

    ScenePlay2* table = ScenePlay2::create();
    if (!table) return 0;
    table->initialize();
    table->openScene();
    table->m_banker.userId = 7;
    table->m_banker.gold = 100000000;
    table->m_nMaxBet = 1000000;
    for (int i = 0; i < 6; ++i) table->m_chipValues[i] = 100 << i;
    table->setTableState(tsStart);
    table->chipsAction(1, 1, 2);
    table->chipsAction(0, 0, 3);
    table->onBackTouchBegan(nullptr, engine::Vec2(100, 200));
    uint8_t cards[25];
    for (int i = 0; i < 25; ++i) cards[i] = static_cast<uint8_t>(((i % 13) + 1) << 4 | (i % 4));
    table->setCards(cards);
    table->m_nDealTime = 15000;
    table->showCallPoint(0);
    table->visit();
    Packets::SCGameOver100 over;
    over.result = 300;
    table->gameOver(&over);
    table->chipsBalanceAction();
    table->addToHistoryList();
    table->onBtnPageHistoryClick(table->getButton("btnleft"), engine::Vec2());
    table->addToBankerList("a", 5, 0);
    table->delOnBankerList("a", -1);
    table->closeScene();
    LSpriteEngine::singleton()->deadAll(false);
    table->release();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

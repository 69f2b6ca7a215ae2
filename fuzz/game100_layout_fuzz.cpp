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
#include "LayoutFuzz.h"

namespace {
const char* const kPicture = "fuzz/game100.png";

const fuzzsupport::LayoutFiles kFiles{
    kPicture,
    {"filename", "filename9", "filedown", "upfile", "downfile", "number", "someonePath", "sBackFile0", "sBackFile1"},
    {"sJson", "sPlist", "sPng", "fontName", "fontname", "bgm", "sound", "hwinfont", "hlostfont", "winFnt", "lostFnt"},
    nullptr};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    static bool texture = (fuzzsupport::addPlainTexture(kPicture), true);
    (void)texture;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::sanitiseLayout(root.asValueMap(), kFiles);
    fuzzsupport::installSection(root.asValueMap(), "game100");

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
    fuzzsupport::settle();
    return 0;
}

// libFuzzer target: a layout dictionary (plist bytes) read as the fight scene reads its section:
// a seat panel from "playerFace0", the versus splash from "VS" and the result window from
// "wBalance", each twice (a second read replaces what the first made), then the calls that use
// what was read: a life shown, a restore, a bubble, the result views. Pictures named by the input
// are looked up but none exists. Binary plists are left out (the engine loader's fault on NUL
// keys, see the card layout target).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LayoutFuzz.h"
#include "FuzzSupport.h"
#include "SinggleBalance.h"
#include "SingglePlayerFace.h"
#include "VS.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    engine::ValueMap& dict = root.asValueMap();

    // The windows are made once per process and read each input again, as the fight reads its
    // layout into the windows it holds, so no input leaves a window behind.
    static SingglePlayerFace* face = SingglePlayerFace::create();
    static VS* vs = VS::create();
    static SinggleBalance* balance = SinggleBalance::create();
    FUZZ_CHECK(face != nullptr);
    face->readFromPlist(&dict, "playerFace0");
    face->readFromPlist(&dict, "playerFace0");
    PlayerData d{};
    d.life = static_cast<int32_t>(size % 7);
    d.maxLife = static_cast<int32_t>(size % 3);
    face->setPlayer(d);
    face->deleteLife(d);
    face->showNN(static_cast<int>(size % 20) - 2);
    face->visit();

    FUZZ_CHECK(vs != nullptr);
    vs->readFromPlist(&dict, "VS");
    vs->readFromPlist(&dict, "VS");

    FUZZ_CHECK(balance != nullptr);
    balance->readFromPlist(&dict, "wBalance");
    balance->readFromPlist(&dict, "wBalance");
    FUZZ_CHECK(balance->getCardTypeName(15).empty() && balance->getCardTypeName(-1).empty());
    balance->myvist();

    fuzzsupport::settle();
    return 0;
}

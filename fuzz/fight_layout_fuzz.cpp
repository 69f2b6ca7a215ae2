// libFuzzer target: a layout dictionary (plist bytes) read as the fight scene reads its section:
// a seat panel from "playerFace0", the versus splash from "VS" and the result window from
// "wBalance", each twice (a second read replaces what the first made), then the calls that use
// what was read: a life shown, a restore, a bubble, the result views. A window is made and read
// only when the input holds its section; an input with none of them reads all three with no
// layout. Picture names of the input become an in-memory picture, armature and font files go
// (none is looked up). Binary plists are left out (the engine loader's fault on NUL keys, see
// the card layout target).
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

namespace {

// The window of this section runs: the input holds it, or holds none of the three.
bool runs(const engine::ValueMap& dict, const char* section) {
    return fuzzsupport::sectionRuns(dict, {"playerFace0", "VS", "wBalance"}, section);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::controlPicture();
    fuzzsupport::sanitiseLayout(root.asValueMap(), fuzzsupport::controlFiles());
    engine::ValueMap& dict = root.asValueMap();

    // What an input made goes at its end, after everything it made was drawn.
    SingglePlayerFace* face = nullptr;
    VS* vs = nullptr;
    SinggleBalance* balance = nullptr;
    if (runs(dict, "playerFace0")) {
        face = SingglePlayerFace::create();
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
    }

    if (runs(dict, "VS")) {
        vs = VS::create();
        FUZZ_CHECK(vs != nullptr);
        vs->readFromPlist(&dict, "VS");
        vs->readFromPlist(&dict, "VS");
    }

    if (runs(dict, "wBalance")) {
        balance = SinggleBalance::create();
        FUZZ_CHECK(balance != nullptr);
        balance->readFromPlist(&dict, "wBalance");
        balance->readFromPlist(&dict, "wBalance");
        FUZZ_CHECK(balance->getCardTypeName(15).empty() && balance->getCardTypeName(-1).empty());
        balance->myvist();
    }

    if (balance) balance->giveUpCreationReference();
    if (vs) vs->giveUpCreationReference();
    if (face) face->giveUpCreationReference();
    fuzzsupport::settle();
    return 0;
}

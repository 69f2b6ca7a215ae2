// libFuzzer target: edits of the fight scene's layout sections (see CampaignParts.h) read by the
// fight's windows built once from the client's sections: a seat panel ("playerFace0"), the
// versus splash ("VS") and the result window ("wBalance"). The input picks a window and one of
// its parts; the window reads that part again and, for one input in 64, the calls that use
// what was read run: a life shown, a hand type, a frame, the result view's bars. One input in
// 4096 (by a hash of its bytes) also builds a window of the edited section, reads it twice and
// once with no section, and lets it go, so the build's own reading stays covered. Picture names
// of the input become an in-memory picture; armature and font files go (none is looked up).
// Nothing the harness brings in guides the fuzzer: the library and engine code its headers
// instantiate here (containers, values) would otherwise be the instrumented copy the whole
// program links, and every input's features would count their branches.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CampaignParts.h"
#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SectionEdits.h"
#include "SinggleBalance.h"
#include "SingglePlayerFace.h"
#include "SmallQuarantine.h"
#include "UIConfig.h"
#include "VS.h"
#include "engine/Ref.h"
#pragma clang attribute pop

namespace {

const char* const kFace = "playerFace0";
const char* const kVS = "VS";
const char* const kBalance = "wBalance";

using layoutedit::sectionOf;

struct Fight : campaignparts::Harness {
    SingglePlayerFace* face = nullptr;
    VS* vs = nullptr;
    SinggleBalance* balance = nullptr;
};

// The client's three sections, files rewritten, and the windows read from them once.
CAMPAIGN_NO_COVERAGE Fight& fight() {
    static Fight* f = [] {
        Fight* out = new Fight;
        engine::ValueMap* shared = UIConfig::sharedDict();
        layoutedit::plainLayoutPictures(*shared);
        layoutedit::openFontSizes();
        fuzzsupport::controlPicture();
        engine::ValueMap* game = sectionOf(sectionOf(shared, "singgleGame"), "singgleGame");
        engine::ValueMap* players = sectionOf(game, "playerList");
        out->copySection(players, kFace);
        out->copySection(game, kVS);
        out->copySection(game, kBalance);
        fuzzsupport::sanitiseLayout(out->holder, fuzzsupport::controlFiles());

        out->face = SingglePlayerFace::create();
        out->vs = VS::create();
        out->balance = SinggleBalance::create();
        FUZZ_CHECK(out->face && out->vs && out->balance);
        out->face->readFromPlist(&out->holder, kFace);
        out->vs->readFromPlist(&out->holder, kVS);
        out->balance->readFromPlist(&out->holder, kBalance);
        engine::ValueMap* h = &out->holder;
        out->windows.emplace_back(h, kFace, [out](const LayoutReads::Changed& c) { out->face->rereadLayout(&out->holder, kFace, c); });
        out->windows.emplace_back(h, kVS, [out](const LayoutReads::Changed& c) { out->vs->rereadLayout(&out->holder, kVS, c); });
        out->windows.emplace_back(h, kBalance,
                                  [out](const LayoutReads::Changed& c) { out->balance->rereadLayout(&out->holder, kBalance, c); });
        out->finish({"align", "autosize", "center", "color", "contentFilename", "fontcolor", "fontsize", "imgRect",
                     "inRect", "interval", "moveEndPos", "moveTime", "moveType", "pos", "size", "sparkPos",
                     "stresscolor", "stretch", "textWidth", "showDuration", "name", "floating", "highlight"});
        fuzzsupport::settle();
        return out;
    }();
    return *f;
}

// What the fight does with a window after reading it.
CAMPAIGN_NO_COVERAGE void useFace(SingglePlayerFace* face, size_t size) {
    PlayerData d{};
    d.life = static_cast<int32_t>(size % 7);
    d.maxLife = static_cast<int32_t>(size % 3);
    face->setPlayer(d);
    face->deleteLife(d);
    face->showNN(static_cast<int>(size % 20) - 2);
    face->visit();
}

CAMPAIGN_NO_COVERAGE void useBalance(SinggleBalance* balance) {
    FUZZ_CHECK(balance->getCardTypeName(15).empty() && balance->getCardTypeName(-1).empty());
    balance->myvist();
}

// A window of the edited section, read twice, used, read with no section and let go.
CAMPAIGN_NO_COVERAGE void buildOne(int which, engine::ValueMap* holder, size_t size) {
    engine::ValueMap none;
    switch (which) {
    case 0: {
        SingglePlayerFace* face = SingglePlayerFace::create();
        face->readFromPlist(holder, kFace);
        face->readFromPlist(holder, kFace);
        useFace(face, size);
        face->readFromPlist(&none, kFace);
        face->giveUpCreationReference();
        break;
    }
    case 1: {
        VS* vs = VS::create();
        vs->readFromPlist(holder, kVS);
        vs->readFromPlist(holder, kVS);
        vs->readFromPlist(&none, kVS);
        vs->giveUpCreationReference();
        break;
    }
    default: {
        SinggleBalance* balance = SinggleBalance::create();
        balance->readFromPlist(holder, kBalance);
        balance->readFromPlist(holder, kBalance);
        useBalance(balance);
        balance->readFromPlist(&none, kBalance);
        balance->giveUpCreationReference();
        break;
    }
    }
}

}  // namespace

extern "C" CAMPAIGN_NO_COVERAGE int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 2) return 0;
    Fight& f = fight();
    const int which = static_cast<int>(f.edit(data, size));
    // The calls that use the window, for one input in 64 by a hash of its bytes: a whole frame
    // per input would cost more than the read, and inputs that chose it would crowd the corpus.
    const uint32_t hash = fuzzsupport::SectionEdits::hashOf(data, size);
    if (hash % 64 == 1) {
        if (which == 0) useFace(f.face, size);
        if (which == 2) useBalance(f.balance);
        if (which == 1) f.vs->visit();
    }
    if (hash % 4096 == 0) buildOne(which, &f.holder, size);
    f.editor.restore();
    fuzzsupport::settle();
    return 0;
}

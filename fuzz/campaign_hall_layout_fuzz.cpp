// libFuzzer target: edits of the campaign hall's layout sections (see CampaignParts.h) read by
// the hall's windows built once from the client's sections: the hero choice ("selectHero"), the
// unlock notice ("unlockHeroAndSkill") and a gate button ("gateView"). The input picks a window
// and one of its parts; the window reads that part again into the controls it made and, for one
// input in 256, the calls that use what was read run: the choice drawn and paged over two
// heroes, both notices filled, a frame. One input in 4096 (by a hash of its bytes) also builds a
// window of the edited section, reads it twice and once with no section, and lets it go, so the
// build's own reading stays covered. Picture names of the input become an in-memory picture;
// armature and font files go (none is looked up).
// Nothing the harness brings in guides the fuzzer: the library and engine code its headers
// instantiate here (containers, values) would otherwise be the instrumented copy the whole
// program links, and every input's features would count their branches.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CampaignParts.h"
#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "SectionEdits.h"
#include "SelectHero.h"
#include "SinggleDataControl.h"
#include "SmallQuarantine.h"
#include "SpriteGate.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "engine/Ref.h"
#pragma clang attribute pop

namespace {

const char* const kChoice = "selectHero";
const char* const kNotice = "unlockHeroAndSkill";
const char* const kGate = "gateView";

using layoutedit::sectionOf;

// Short texts for the two heroes the windows draw: the text reader has its own target, and a
// long story measured glyph by glyph would cost more than the layout's read.
CAMPAIGN_NO_COVERAGE void shortHeroTexts(SinggleDataControl* hub) {
    static const char* const kNames[] = {"甲", "乙乙"};
    static const char* const kDescs[] = {"一二三四", "五六 七八 九十"};
    hub->m_heroes.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        FigureNativeData& f = hub->m_heroes[i];
        f.id = static_cast<int32_t>(i + 1);
        std::snprintf(f.name, sizeof f.name, "%s", kNames[i]);
        std::snprintf(f.desc, sizeof f.desc, "%s", kDescs[i]);
    }
}

// The two heroes, the first owned; the input's size picks a life maximum and the current one.
CAMPAIGN_NO_COVERAGE void heroes(size_t size) {
    SinggleDataControl* hub = SinggleDataControl::singeton();
    const uint8_t maxLife = static_cast<uint8_t>(size % 3);
    hub->m_heroList = {FigureData{1, 3, maxLife, 3, 9, 1, 30, 0}, FigureData{2, 9, 20, 12, 40, 99, 80, 0x80}};
    hub->m_ownedHeroes = {1};
    hub->m_currPeopleID = static_cast<uint8_t>(1 + size % 2);
}

struct Hall : campaignparts::Harness {
    SelectHero* choice = nullptr;
    UnlockHeroAndSkill* notice = nullptr;
    SpriteGate* gate = nullptr;
};

// The client's three sections, files rewritten, and the windows read from them once.
CAMPAIGN_NO_COVERAGE Hall& hall() {
    static Hall* h = [] {
        Hall* out = new Hall;
        engine::ValueMap* shared = UIConfig::sharedDict();
        layoutedit::plainLayoutPictures(*shared);
        layoutedit::openFontSizes();
        fuzzsupport::controlPicture();
        shortHeroTexts(SinggleDataControl::singeton());
        heroes(0);
        engine::ValueMap* campaign = sectionOf(shared, "singgleGame");
        out->copySection(campaign, kChoice);
        out->copySection(campaign, kNotice);
        out->copySection(sectionOf(campaign, "singgleHall"), kGate);
        fuzzsupport::sanitiseLayout(out->holder, fuzzsupport::controlFiles());

        out->choice = SelectHero::create();
        out->notice = UnlockHeroAndSkill::create();
        out->gate = SpriteGate::create();
        FUZZ_CHECK(out->choice && out->notice && out->gate);
        out->choice->readFromPlist(&out->holder, kChoice);
        out->notice->readFromPlist(&out->holder, kNotice);
        out->gate->readFromPlist(sectionOf(&out->holder, kGate));
        engine::ValueMap* holder = &out->holder;
        out->windows.emplace_back(holder, kChoice,
                                  [out](const LayoutReads::Changed& c) { out->choice->rereadLayout(&out->holder, kChoice, c); });
        out->windows.emplace_back(holder, kNotice,
                                  [out](const LayoutReads::Changed& c) { out->notice->rereadLayout(&out->holder, kNotice, c); });
        out->windows.emplace_back(holder, kGate, [out](const LayoutReads::Changed& c) {
            out->gate->rereadLayout(sectionOf(&out->holder, kGate), c);
        });
        out->finish({"align", "autosize", "center", "color", "contentFilename", "fontcolor", "fontsize", "imgRect",
                     "inRect", "interval", "pos", "size", "stresscolor", "stretch", "textWidth", "btnpos1",
                     "btnpos2", "path", "floating", "highlight", "str0", "str1", "str2"});
        // The layout goes unnamed: the record of misses would name every section the hero
        // drawing looks up, a string each.
        LayoutMisses::nameRoot(nullptr, "layout");
        fuzzsupport::settle();
        return out;
    }();
    return *h;
}

// What the hall does with a window after reading it.
CAMPAIGN_NO_COVERAGE void useChoice(SelectHero* choice, size_t size) {
    heroes(size);
    choice->setCurMaxIdNum(static_cast<char>(size % 4));
    choice->upDateCurSelectData(static_cast<int>(size % 5) - 2);
    choice->onBtnSelectLayerNext(nullptr, engine::Vec2());
    choice->onBtnSelectLayerPrev(nullptr, engine::Vec2());
    choice->setMyContentSize(static_cast<float>(size % 7) - 3.f);
    choice->visit();
}

CAMPAIGN_NO_COVERAGE void useNotice(UnlockHeroAndSkill* notice, size_t size) {
    heroes(size);
    notice->updateHero(1, size % 2 == 0);
    notice->updateSkill(2);
    notice->visit();
}

// A window of the edited section, read twice, used, read with no section and let go.
CAMPAIGN_NO_COVERAGE void buildOne(int which, engine::ValueMap* holder, size_t size) {
    engine::ValueMap none;
    heroes(size);
    switch (which) {
    case 0: {
        SelectHero* choice = SelectHero::create();
        choice->readFromPlist(holder, kChoice);
        choice->readFromPlist(holder, kChoice);
        useChoice(choice, size);
        choice->readFromPlist(&none, kChoice);
        choice->giveUpCreationReference();
        break;
    }
    case 1: {
        UnlockHeroAndSkill* notice = UnlockHeroAndSkill::create();
        notice->readFromPlist(holder, kNotice);
        notice->readFromPlist(holder, kNotice);
        useNotice(notice, size);
        notice->readFromPlist(&none, kNotice);
        notice->giveUpCreationReference();
        break;
    }
    default: {
        SpriteGate* gate = SpriteGate::create();
        FUZZ_CHECK(!gate->readFromPlist(nullptr));
        gate->readFromPlist(sectionOf(holder, kGate));
        gate->readFromPlist(sectionOf(holder, kGate));
        gate->visit();
        gate->giveUpCreationReference();
        break;
    }
    }
}

}  // namespace

extern "C" CAMPAIGN_NO_COVERAGE int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 2) return 0;
    Hall& h = hall();
    const int which = static_cast<int>(h.edit(data, size));
    // The calls that use the window, for one input in 256 by a hash of its bytes: the hero drawing
    // measures its texts glyph by glyph, far more than the read, and inputs that chose it would
    // crowd the corpus.
    const uint32_t hash = fuzzsupport::SectionEdits::hashOf(data, size);
    if (hash % 256 == 1) {
        if (which == 0) useChoice(h.choice, size);
        if (which == 1) useNotice(h.notice, size);
        if (which == 2) h.gate->visit();
    }
    if (hash % 4096 == 0) buildOne(which, &h.holder, size);
    h.editor.restore();
    fuzzsupport::settle();
    return 0;
}

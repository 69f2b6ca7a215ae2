// The campaign hall's windows read one entry again (rereadLayout) into the controls they made:
// that entry's control stands where a window built from the edited section puts it, another
// edited entry's control stays, and no control is made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LButton.h"
#include "LImage.h"
#include "SelectHero.h"
#include "SpriteGate.h"
#include "UIConfig.h"
#include "UnlockHeroAndSkill.h"
#include "engine/Value.h"

namespace {

// Gives null for a null map, a missing key or a value that is not a map, so lookups can be chained
// and checked once at the end. The result points into the given map, and writing through it
// changes that map.
engine::ValueMap* sub(engine::ValueMap* m, const char* key) {
    if (!m) return nullptr;
    auto it = m->find(key);
    return it != m->end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap() : nullptr;
}

// The node itself counts too, so a window with two childless children gives 3.
int nodesUnder(engine::Node* n) {
    int count = 1;
    for (engine::Node* child : n->getChildren()) count += nodesUnder(child);
    return count;
}

struct Kind {
    std::function<LWindow*(engine::ValueMap* section)> make;
    std::function<void(LWindow*, engine::ValueMap* section, const LayoutReads::Changed&)> reread;
    std::function<engine::Node*(LWindow*, int)> control;  // 0: the entry read again, 1: the one left
};

struct RereadCase {
    const char* name;
    // Followed from singgleGame downwards; a null second key ends the path after one step.
    const char* path[2];  // the window's section in the layout
    const char* read;
    const char* left;
    Kind kind;
};
std::ostream& operator<<(std::ostream& os, const RereadCase& c) { return os << c.name; }

// Windows read as the hall reads them: from their key in the campaign's section, a gate from
// its dictionary.
template <class W>
Kind keyed(const char* key, std::function<engine::Node*(W*, int)> control) {
    return Kind{[key](engine::ValueMap* section) {
                    // The window looks its section up by key, so the section is wrapped under that
                    // key again. The wrapper is built at each call and so carries the edits made
                    // to the section by then.
                    engine::ValueMap holder{{key, engine::Value(*section)}};
                    W* w = W::create();
                    w->readFromPlist(&holder, key);
                    return static_cast<LWindow*>(w);
                },
                [key](LWindow* w, engine::ValueMap* section, const LayoutReads::Changed& c) {
                    engine::ValueMap holder{{key, engine::Value(*section)}};
                    static_cast<W*>(w)->rereadLayout(&holder, key, c);
                },
                [control](LWindow* w, int which) { return control(static_cast<W*>(w), which); }};
}

const RereadCase kCases[] = {
    {"ChoiceStars", {"selectHero", nullptr}, "star", "close",
     keyed<SelectHero>("selectHero", [](SelectHero* s, int i) -> engine::Node* {
         // The cast gives both arms of the conditional the type engine::Node*.
         return i ? static_cast<engine::Node*>(s->close) : s->m_stars[3];
     })},
    {"NoticeOk", {"unlockHeroAndSkill", nullptr}, "btnOK", "btnClose",
     keyed<UnlockHeroAndSkill>("unlockHeroAndSkill", [](UnlockHeroAndSkill* u, int i) -> engine::Node* {
         return i ? u->m_close : u->m_ok;
     })},
    {"GateBoss", {"singgleHall", "gateView"}, "imgStartBoos", "imgS0",
     Kind{[](engine::ValueMap* section) {
              SpriteGate* g = SpriteGate::create();
              g->readFromPlist(section);
              return static_cast<LWindow*>(g);
          },
          [](LWindow* w, engine::ValueMap* section, const LayoutReads::Changed& c) {
              static_cast<SpriteGate*>(w)->rereadLayout(section, c);
          },
          [](LWindow* w, int i) -> engine::Node* {
              SpriteGate* g = static_cast<SpriteGate*>(w);
              return i ? static_cast<engine::Node*>(g->getFace(false)) : g->getBoss();
          }}},
};

class HallReread : public ::testing::TestWithParam<RereadCase> {
protected:
    void SetUp() override {
        director_ = std::make_unique<support::HeadlessDirector>(960, 540);
        engine::ValueMap* s = sub(UIConfig::sharedDict(), "singgleGame");
        for (const char* k : GetParam().path)
            if (k) s = sub(s, k);
        ASSERT_NE(s, nullptr);
        // A copy, so that the positions the test edits do not reach the shared dictionary.
        section_ = *s;
    }
    std::unique_ptr<support::HeadlessDirector> director_;
    engine::ValueMap section_;
};

// Both entries are edited after the window is made, but the reread is allowed for one only. A
// second window built from the edited section then shows where that control belongs.
TEST_P(HallReread, OnlyTheAskedEntryMovesAndNothingIsMade) {
    const RereadCase& c = GetParam();
    LWindow* w = c.kind.make(&section_);
    const int nodes = nodesUnder(w);
    const engine::Vec2 left = c.kind.control(w, 1)->getPosition();
    // The edits below dereference these lookups, so a section without either entry has to stop the
    // test here.
    ASSERT_NE(sub(&section_, c.read), nullptr);
    ASSERT_NE(sub(&section_, c.left), nullptr);
    (*sub(&section_, c.read))["pos"] = engine::Value("{37,41}");
    (*sub(&section_, c.left))["pos"] = engine::Value("{53,59}");

    std::vector<std::string> asked;
    c.kind.reread(w, &section_, [&](const char* s, const char* k) {
        asked.push_back(std::string(s ? s : "") + "/" + (k ? k : ""));
        // True only for a null first argument together with the key under test. For ChoiceStars,
        // "star" is read again while "close" is refused.
        return !s && k && std::strcmp(k, c.read) == 0;
    });
    LWindow* fresh = c.kind.make(&section_);
    // Compared with a newly built window and not with {37,41}, since a position in the layout need
    // not be the control's final position.
    EXPECT_EQ(c.kind.control(w, 0)->getPosition(), c.kind.control(fresh, 0)->getPosition());
    EXPECT_NE(c.kind.control(w, 0)->getPosition(), c.kind.control(w, 1)->getPosition());
    EXPECT_EQ(c.kind.control(w, 1)->getPosition(), left);
    EXPECT_EQ(nodesUnder(w), nodes);
    // Shows that the window did ask about the other entry, so its control stayed because of the
    // answer and not because it was never considered.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::string("/") + c.left), asked.end());
    // Neither window was given to a parent here, so the test itself has to let go of both.
    fresh->giveUpCreationReference();
    w->giveUpCreationReference();
}

INSTANTIATE_TEST_SUITE_P(Windows, HallReread, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RereadCase>& i) { return std::string(i.param.name); });

}  // namespace

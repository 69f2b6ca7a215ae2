// The fight windows read one entry again (rereadLayout): the control of that entry stands where
// a window built from the edited section puts it, another edited entry's control stays where it
// was, and nothing new is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "SinggleBalance.h"
#include "SingglePlayerFace.h"
#include "UIConfig.h"
#include "VS.h"
#include "engine/Value.h"

namespace {

engine::ValueMap* sub(engine::ValueMap* m, const char* key) {
    auto it = m ? m->find(key) : engine::ValueMap::iterator();
    return m && it != m->end() && it->second.getType() == engine::Value::Type::MAP ? &it->second.asValueMap() : nullptr;
}

engine::ValueMap* at(engine::ValueMap* m, const std::vector<const char*>& path) {
    for (const char* k : path) m = sub(m, k);
    return m;
}

int nodesUnder(engine::Node* n) {
    int count = 1;
    for (engine::Node* child : n->getChildren()) count += nodesUnder(child);
    return count;
}

// One window kind: made and read from holder[key], read again by changed, and the two controls
// the case looks at (0: the one read again, 1: the one left).
struct Kind {
    std::function<LWindow*(engine::ValueMap* holder)> make;
    std::function<void(LWindow*, engine::ValueMap* holder, const LayoutReads::Changed&)> reread;
    std::function<engine::Node*(LWindow*, int)> control;
};

struct RereadCase {
    const char* name;
    const char* key;  // the window's section in the fight's layout
    std::vector<const char*> read;  // path of the entry read again, in the section
    std::vector<const char*> left;  // path of an entry edited but not read
    const char* askSub;
    const char* askKey;
    Kind kind;
};
std::ostream& operator<<(std::ostream& os, const RereadCase& c) { return os << c.name; }

template <class W>
Kind kindOf(const char* key, std::function<engine::Node*(W*, int)> control) {
    return Kind{[key](engine::ValueMap* holder) {
                    W* w = W::create();
                    w->readFromPlist(holder, key);
                    return static_cast<LWindow*>(w);
                },
                [key](LWindow* w, engine::ValueMap* holder, const LayoutReads::Changed& c) {
                    static_cast<W*>(w)->rereadLayout(holder, key, c);
                },
                [control](LWindow* w, int which) { return control(static_cast<W*>(w), which); }};
}

const RereadCase kCases[] = {
    {"FaceBubble", "playerFace0", {"wChatBack"}, {"name"}, nullptr, "wChatBack",
     kindOf<SingglePlayerFace>("playerFace0",
                               [](SingglePlayerFace* f, int i) -> engine::Node* { return i ? static_cast<engine::Node*>(f->m_name) : f->m_chat; })},
    {"VersusName", "VS", {"vsFigure1", "lbName"}, {"vsFigure0", "lbName"}, "vsFigure1", "lbName",
     kindOf<VS>("VS", [](VS* v, int i) -> engine::Node* { return v->m_figures[i ? 0 : 1].lbName; })},
    {"ResultIcon", "wBalance", {"balanceState1", "imgMyIcon"}, {"balanceState1", "imgBossIcon"}, "balanceState1",
     "imgMyIcon",
     kindOf<SinggleBalance>("wBalance", [](SinggleBalance* b, int i) -> engine::Node* {
         return i ? static_cast<engine::Node*>(b->imgBossIcon) : b->imgMyIcon;
     })},
};

class FightReread : public ::testing::TestWithParam<RereadCase> {
protected:
    void SetUp() override {
        director_ = std::make_unique<support::HeadlessDirector>(960, 540);
        engine::ValueMap* game = at(UIConfig::sharedDict(), {"singgleGame", "singgleGame"});
        engine::ValueMap* section = std::strcmp(GetParam().key, "playerFace0") == 0 ? sub(sub(game, "playerList"), "playerFace0")
                                                                                  : sub(game, GetParam().key);
        ASSERT_NE(section, nullptr);
        holder_[GetParam().key] = engine::Value(*section);
    }
    std::unique_ptr<support::HeadlessDirector> director_;
    engine::ValueMap holder_;
};

TEST_P(FightReread, OnlyTheAskedEntryMoves) {
    const RereadCase& c = GetParam();
    LWindow* w = c.kind.make(&holder_);
    const int nodes = nodesUnder(w);
    const engine::Vec2 left = c.kind.control(w, 1)->getPosition();
    engine::ValueMap* sec = sub(&holder_, c.key);
    ASSERT_NE(at(sec, c.read), nullptr);
    ASSERT_NE(at(sec, c.left), nullptr);
    (*at(sec, c.read))["pos"] = engine::Value("{37,41}");
    (*at(sec, c.left))["pos"] = engine::Value("{53,59}");

    std::vector<std::string> asked;
    c.kind.reread(w, &holder_, [&](const char* s, const char* k) {
        asked.push_back(std::string(s ? s : "") + "/" + (k ? k : ""));
        return k && std::strcmp(k, c.askKey) == 0 && (s ? c.askSub && std::strcmp(s, c.askSub) == 0 : !c.askSub);
    });
    LWindow* fresh = c.kind.make(&holder_);
    EXPECT_EQ(c.kind.control(w, 0)->getPosition(), c.kind.control(fresh, 0)->getPosition());
    EXPECT_NE(c.kind.control(w, 0)->getPosition(), c.kind.control(w, 1)->getPosition());
    EXPECT_EQ(c.kind.control(w, 1)->getPosition(), left);
    EXPECT_EQ(nodesUnder(w), nodes);
    // The read of the other entry was asked about too, and the section's own fields.
    const std::string other = std::string(c.left.size() > 1 ? c.left[0] : "") + "/" + c.left.back();
    EXPECT_NE(std::find(asked.begin(), asked.end(), other), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "/"), asked.end());
    fresh->giveUpCreationReference();
    w->giveUpCreationReference();
}

INSTANTIATE_TEST_SUITE_P(Windows, FightReread, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RereadCase>& i) { return std::string(i.param.name); });

}  // namespace

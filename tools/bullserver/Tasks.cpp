/*
 * Keeps one player's tasks and writes their message bodies. A task goes from open to in progress
 * with accept, to reward waiting when handWon brings it to its goal, and to done with claim, which
 * hands back the gold for the caller to pay. The texts are constant, so their GBK forms are shared
 * by all books, while states and counts belong to each book.
 */
#include "Tasks.h"

#include "wire/Body.h"
#include "wire/Gbk.h"

namespace bullserver {

TaskBook::TaskBook() {
    // The first task starts with its reward waiting, as 1 of 1 is done. The last two have goal 0,
    // so won hands do not move them.
    tasks_ = {
        {1000, 0, "每日登录", "今天登录了游戏", 2, 1, "1000金币", 1, 1, 0, 1000},
        {1001, 0, "初出茅庐", "赢一局牌", 0, 1, "2000金币", 0, 1, 0, 2000},
        {1002, 0, "连战连胜", "累计赢三局牌", 0, 2, "5000金币", 0, 3, 0, 5000},
        {1003, 1, "绑定手机", "绑定手机号码", 1, 3, "3000金币", 0, 0, 5, 3000},
        {1004, 1, "看看排行", "打开排行榜看看高手", 1, 4, "500金币", 0, 0, 2, 500},
    };
}

ServerTask* TaskBook::find(uint32_t id) {
    for (ServerTask& t : tasks_)
        if (t.id == id) return &t;
    return nullptr;
}

namespace {

struct GbkTexts {
    uint32_t id;
    std::string name, description, reward;
};

GbkTexts gbkTexts(const ServerTask& t) {
    return {t.id, wire::toGbk(t.name), wire::toGbk(t.description), wire::toGbk(t.reward)};
}

// The day's tasks' texts in GBK, converted once: every login lists them.
const std::vector<GbkTexts>& dayTexts() {
    // Converted from a fresh book on first use; only the texts are kept, so no player's progress
    // gets in.
    static const std::vector<GbkTexts> texts = [] {
        std::vector<GbkTexts> out;
        const TaskBook day;
        for (const ServerTask& t : day.tasks()) out.push_back(gbkTexts(t));
        return out;
    }();
    return texts;
}

} // namespace

std::vector<uint8_t> TaskBook::listBody() const {
    const std::vector<GbkTexts>& day = dayTexts();
    wire::BodyWriter w;
    w.i16(static_cast<int16_t>(tasks_.size()));
    for (size_t i = 0; i < tasks_.size(); ++i) {
        const ServerTask& t = tasks_[i];
        GbkTexts own;
        // The shared texts are used only if position and id both agree; otherwise the task's own
        // are converted. own is declared outside the choice so that the reference stays valid
        // while writing.
        const bool known = i < day.size() && day[i].id == t.id;
        if (!known) own = gbkTexts(t);
        const GbkTexts& texts = known ? day[i] : own;
        w.u32(t.id).u8(t.tab).str(texts.name).u16(static_cast<uint16_t>(texts.description.size()));
        w.raw(texts.description.data(), texts.description.size());
        w.u8(t.state).u16(t.icon).str(texts.reward).str("").u32(t.done).u32(t.goal).u8(t.action);
        w.u8(0).u32(0).u16(0).u32(0);
    }
    return w.take();
}

std::vector<uint8_t> TaskBook::infoBody(uint32_t id) const {
    for (const ServerTask& t : tasks_) {
        if (t.id != id) continue;
        wire::BodyWriter w;
        w.u8(1).u16(static_cast<uint16_t>(t.id)).u8(t.state).u32(t.done);
        w.u8(t.tab).str(wire::toGbk(t.name)).str(wire::toGbk(t.description)).u32(t.icon).str(wire::toGbk(t.reward));
        w.str("").u32(t.goal).u8(t.action);
        return w.take();
    }
    return {};
}

bool TaskBook::accept(uint32_t id) {
    ServerTask* t = find(id);
    if (!t) return false;
    // Only an open task changes. Accepting a finished or claimed one still returns true but does
    // not restart it.
    if (t->state == 0) t->state = 1;
    return true;
}

bool TaskBook::claim(uint32_t id, int32_t* gold) {
    ServerTask* t = find(id);
    if (!t || t->state != 2) return false;
    // Leaving state 2 here makes a second claim fail, so the gold is given once.
    t->state = 4;
    if (gold) *gold = t->gold;
    return true;
}

std::vector<uint32_t> TaskBook::handWon() {
    std::vector<uint32_t> changed;
    for (ServerTask& t : tasks_) {
        // One win moves every accepted task with a goal. Task 1002 counts 1, 2, 3, turns to state
        // 2 on the third win and is skipped from then on.
        if (t.state != 1 || t.goal == 0) continue;
        ++t.done;
        if (t.done >= t.goal) t.state = 2;
        changed.push_back(t.id);
    }
    return changed;
}

std::vector<uint8_t> TaskBook::prizeBody(uint32_t id, int32_t gold) const {
    wire::BodyWriter w;
    w.u16(static_cast<uint16_t>(id)).u8(1).str(wire::toGbk("金币")).i32(gold);
    return w.take();
}

} // namespace bullserver

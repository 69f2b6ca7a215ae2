/*
 * Chooses a hint for a screen, finds its control and places a bubble with an arrow beside it.
 * Loading settles the stored show counts first, because they decide which hints enter the lists. A
 * request then draws a random entry, looks up its tag among the screen's controls, books the
 * showing and passes text and rectangle on for placing. The lists shrink during the run as hints
 * reach their limit, and drawing doubles as the timer that hides the bubble.
 */
#include "WFunctionPrompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "Hall/SceneHall.h"
#include "Hall/WMatchInfo.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Login/WRegister.h"
#include "Table/SceneGame.h"
#include "Table/ScenePlay.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

const char* const kScreenKeys[SCENETYPE_COUNT] = {"Home", "Login", "Register", "Hall", "Game", "Match"};
// The right-button hint of the desktop-style platform.
constexpr int kRightButtonTag = 599;
// Three digits of tag and one of count: "0372" is tag 37, shown twice.
constexpr int kRecordBytes = 4;
// Hints longer than this take the text control's width.
constexpr size_t kShortText = 23;

int now() { return TimeManager::singleton()->RunTick(); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

WFunctionPrompt* WFunctionPrompt::create() { return createHeld<WFunctionPrompt>(); }

WFunctionPrompt::WFunctionPrompt() = default;
WFunctionPrompt::~WFunctionPrompt() = default;

bool WFunctionPrompt::init() {
    m_pBubble = LWindow::create();
    m_pArrow = LImage::create();
    m_pText = LRichText::create();
    if (!m_pBubble || !m_pArrow || !m_pText) return false;
    addChild(m_pBubble);
    addChild(m_pArrow);
    m_pBubble->addChild(m_pText);
    if (!LWindow::init()) return false;
    readFromPlist(UIConfig::sharedDict(), "wFunctionPrompt");
    LWindow::setVisible(false);
    return true;
}

void WFunctionPrompt::readFromPlist(engine::ValueMap* dict, const char* key) {
    for (std::vector<PromptConfig>& list : m_vList) list.clear();
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) {
        engine::log("WFunctionPrompt: no \"%s\" section, no hints", key ? key : "");
        return;
    }
    LWindow::readFromPlist(dict, key);
    parseShowCount();

    // Counts come before hints, since addConfig compares them with the limit. If the stored day
    // differs from today, the counts just parsed are dropped, and today is saved at once so that
    // the next load on the same day is not taken for a new one.
    int today = TimeManager::singleton()->GetDayTime();
    if (UIConfig::readInt("PromptDayTime", 0) != today) {
        m_bNewDay = true;
        UIConfig::writeInt("PromptDayTime", today);
        UIConfig::flush();
        m_sShowCount.clear();
        std::memset(m_ShowCount, 0, sizeof m_ShowCount);
    }

    for (int screen = 0; screen < SCENETYPE_COUNT; ++screen) readFromScene(section, kScreenKeys[screen], m_vList[screen]);
    if (UIConfig::singeton()->verType == 1) addConfig(m_vList[SCENETYPE_GAME], kRightButtonTag, "您还可以使用右键来出牌");
    m_sBubble = LPlistReader::getString(*section, "bubblefile9");
    m_sArrowUp = LPlistReader::getString(*section, "arrowUpfile");
    m_sArrowDown = LPlistReader::getString(*section, "arrowDownfile");
    m_pText->readFromPlist(section, "detail");
}

// Records are appended rather than replaced, so a tag can occur several times and the last one
// wins: "01210122" sets tag 12 to 1, then to 2. A record with a non-digit is passed over whole,
// which keeps the following ones aligned.
void WFunctionPrompt::parseShowCount() {
    std::memset(m_ShowCount, 0, sizeof m_ShowCount);
    m_sShowCount = UIConfig::readStr("strShowCount", "");
    const std::string& s = m_sShowCount;
    size_t skipped = 0;
    for (size_t at = 0; at + kRecordBytes <= s.size(); at += kRecordBytes) {
        if (!isDigit(s[at]) || !isDigit(s[at + 1]) || !isDigit(s[at + 2]) || !isDigit(s[at + 3])) {
            ++skipped;
            continue;
        }
        int tag = (s[at] - '0') * 100 + (s[at + 1] - '0') * 10 + (s[at + 2] - '0');
        m_ShowCount[tag] = static_cast<unsigned char>(s[at + 3] - '0');
    }
    if (skipped || s.size() % kRecordBytes)
        engine::log("WFunctionPrompt: %zu damaged show-count records skipped", skipped + (s.size() % kRecordBytes ? 1 : 0));
}

// The count is clamped to 0..9 because a record has one digit for it. The table in memory is
// updated even for tags that are not stored.
void WFunctionPrompt::writeOneShowCount(int tag, int count) {
    if (tag < 0 || tag > kMaxTag) return;
    m_ShowCount[tag] = static_cast<unsigned char>(count < 0 ? 0 : count > 9 ? 9 : count);
    // Higher tags have no three-digit record: counted for this run only.
    if (tag >= kStoredTags) return;
    char record[16];
    std::snprintf(record, sizeof record, "%03d%d", tag, m_ShowCount[tag]);
    m_sShowCount += record;
    UIConfig::writeStr("strShowCount", m_sShowCount);
    UIConfig::flush();
}

// The range check protects the index into m_ShowCount. With a limit of 2, hints shown 0 or 1 times
// enter the list and one at 2 stays out.
void WFunctionPrompt::addConfig(std::vector<PromptConfig>& list, int tag, const std::string& detail) {
    if (tag < 1 || tag > kMaxTag) return;
    PromptConfig config;
    config.tag = tag;
    config.detail = detail;
    config.shown = m_bNewDay ? 0 : m_ShowCount[tag];
    if (config.shown >= 0 && config.shown < m_nLimit) list.push_back(config);
}

// Numbering must have no gaps: without prompt2, a prompt3 is not read.
void WFunctionPrompt::readFromScene(engine::ValueMap* dict, const char* screenKey, std::vector<PromptConfig>& list) {
    engine::ValueMap* screen = getSectionByKey(dict, screenKey);
    if (!screen) return;
    for (int n = 0;; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "prompt%d", n);
        engine::ValueMap* hint = getSectionByKey(screen, name);
        if (!hint) break;
        addConfig(list, LPlistReader::getInt(*hint, "tag"), LPlistReader::getString(*hint, "detail"));
    }
}

// The first three screens are parts of the login scene and share its lookup. Null is a normal
// answer here; findControlByQVTag takes it as nothing to show.
LControl* WFunctionPrompt::rootOf(int screen) {
    if (screen < 0 || screen >= SCENETYPE_COUNT) return nullptr;
    switch (screen) {
    case SCENETYPE_HOME:
    case SCENETYPE_LOGIN:
    case SCENETYPE_REGISTER: {
        SceneLogin* scene = SceneLogin::singleton();
        WLogin* login = scene ? scene->getLogin() : nullptr;
        if (!login) return nullptr;
        if (screen == SCENETYPE_HOME) return login;
        if (screen == SCENETYPE_LOGIN) return login->getLoginPanel();
        return login->getRegister();
    }
    case SCENETYPE_HALL: {
        SceneHall* hall = SceneHall::singleton();
        return hall ? hall->getBack() : nullptr;
    }
    case SCENETYPE_GAME: {
        ScenePlay* play = ScenePlay::singleton();
        return play ? play->getBack() : nullptr;
    }
    case SCENETYPE_MATCH: {
        CommonLayout* layout = CommonLayout::singleton();
        return layout ? layout->m_pMatchInfo : nullptr;
    }
    default:
        return nullptr;
    }
}

LControl* WFunctionPrompt::getChildByQVTag(engine::Node* node, int tag) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        auto* control = dynamic_cast<LControl*>(child);
        if (control && control->getQVTag() == tag) return control;
    }
    return nullptr;
}

// Draws one entry and searches the root's children, then their children. If the control is not
// there, null comes back with no count raised, even when other entries could have matched. On
// success the showing is booked here, before the caller knows whether the hint will be displayed.
LControl* WFunctionPrompt::findControlByQVTag(std::vector<PromptConfig>& list, LControl* root, PromptInfo& info) {
    if (list.empty() || !root) return nullptr;
    size_t index = static_cast<size_t>(std::rand()) % list.size();
    PromptConfig& entry = list[index];
    LControl* control = getChildByQVTag(root, entry.tag);
    if (!control)
        for (engine::Node* child : root->getChildren())
            if ((control = getChildByQVTag(child, entry.tag))) break;
    if (!control) return nullptr;

    info.detail = entry.detail;
    info.size = control->getContentSize();
    engine::Vec2 anchor = control->getAnchorPoint();
    engine::Vec2 world = control->getWorldPosition();
    // The world position is taken as the anchor's, so the anchor's share of the size comes off:
    // anchor (0.5, 0.5) at (200, 100) with size 80 x 40 gives the corner (160, 80).
    info.pos = engine::Vec2(world.x - anchor.x * info.size.width, world.y - anchor.y * info.size.height);
    m_nCurTag = entry.tag;
    ++entry.shown;
    writeOneShowCount(entry.tag, entry.shown);
    // Erasing invalidates entry, so its text and tag are copied out before this.
    if (entry.shown >= m_nLimit) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return control;
}

bool WFunctionPrompt::choosePrompt(int screen, PromptInfo& info) {
    if (screen < 0 || screen >= SCENETYPE_COUNT) return false;
    std::vector<PromptConfig>& list = m_vList[screen];
    LControl* root = rootOf(screen);
    // The loop must end because a hint at its limit leaves the list: three fresh hints with hidden
    // controls take six passes, then the empty list yields null.
    for (;;) {
        LControl* control = findControlByQVTag(list, root, info);
        if (!control) return false;
        // A hidden control or a ticked box counts as shown; every pass raises a count.
        auto* box = dynamic_cast<LCheckBox*>(control);
        if (!control->isVisible() || (box && box->isChecked())) continue;
        return true;
    }
}

bool WFunctionPrompt::showOnce(int screen) {
    PromptInfo info;
    bool chosen = choosePrompt(screen, info);
    if (chosen) {
        setVisible(true);
        setPrompt(info);
    } else {
        setVisible(false);
    }
    m_nAskTick = now();
    return chosen;
}

void WFunctionPrompt::showPrompt(int screen) { showOnce(screen); }

// A rejected hint has already been counted, so a retry costs it one showing. After the third
// attempt the last choice stays up even if it has the tag.
void WFunctionPrompt::showPromptExcept(int screen, int tag) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (!showOnce(screen) || m_nCurTag != tag) return;
}

// The window itself moves to the control's corner, so the arrow and bubble positions below are
// offsets from that corner.
void WFunctionPrompt::setPrompt(const PromptInfo& info) {
    const engine::Size D = engine::Director::getInstance()->getWinSize();
    setPosition(info.pos);
    m_pText->setCaption(info.detail);
    m_pText->setContentSize(engine::Size(m_pText->getContentSize().width, static_cast<float>(m_pText->getTextHeight())));
    m_pBubble->setFileName9(m_sBubble.c_str(), engine::Rect(0, 0, 47, 47), engine::Rect(15, 15, 10, 10));
    float textHeight = static_cast<float>(m_pText->getTextHeight());
    // The length is in bytes, not characters: 10 bytes give a width of 65, while 24 bytes take the
    // text control's width.
    engine::Size bubble = info.detail.size() > kShortText
                              ? engine::Size(m_pText->getContentSize().width, textHeight + 18)
                              : engine::Size(static_cast<float>(info.detail.size()) * 6.5f, textHeight + 18);
    m_pBubble->setContentSize(bubble);
    m_pText->setPosition(engine::Vec2(5, 8));

    // Controls in the upper 30% of the screen get the hint below them, others above. On a height
    // of 640 the border is 448.
    bool top = info.pos.y > D.height * 7 / 10;
    m_pArrow->loadImage(top ? m_sArrowUp.c_str() : m_sArrowDown.c_str());
    engine::Size arrow = m_pArrow->getContentSize();
    float ax = info.pos.x > D.width * 9 / 10 ? -6 : info.size.width * 0.5f - arrow.width / 2;
    float ay = top ? -20 : info.size.height - 5;
    m_pArrow->setPosition(engine::Vec2(ax, ay));
    float share = bubble.width * (info.pos.x > D.width / 2 ? 0.7f : 0.2f);
    // Bubble and arrow overlap by 8. Above a control 60 high, an arrow 30 high sits at 55 and the
    // bubble at 55 + 22 = 77.
    engine::Vec2 b(ax - share, top ? ay - (bubble.height - 8) : ay + (arrow.height - 8));
    m_pBubble->setPosition(b);

    // Kept on the screen.
    float wx = m_pBubble->getWorldPosition().x;
    // The bubble had to be placed once before its world position could be read. At x 900 and 150
    // wide on a 1000-wide screen it sticks out by 900 - 850 = 50 and moves left by that; at x -30
    // it moves right by 30. The arrow stays where it is.
    if (wx < 0)
        b.x -= wx;
    else if (wx + bubble.width > D.width)
        b.x -= wx - (D.width - bubble.width);
    m_pBubble->setPosition(b);
}

void WFunctionPrompt::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
}

void WFunctionPrompt::visit() {
    if (!isVisible()) return;
    LWindow::visit();
    // Checked after drawing, so the frame that reaches the limit still shows the hint.
    if (now() - m_nAskTick >= m_nShowTime) setVisible(false);
}

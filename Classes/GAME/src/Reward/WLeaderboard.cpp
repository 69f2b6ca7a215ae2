/*
 * Shows the ranking board: a total tab and a win tab, each with a scrolling list, beside a panel
 * for the player's own rank and a prize table laid over both. Requests carry a tag, and
 * httpResponse uses it to decide which rows, own rank or gift flag a reply fills. checkDone counts
 * replies and, once the expected number is in, calls show or puts up the failure text. init must
 * build the check boxes and buttons before the layout is read, since readFromPlist places them.
 * While the hint label is visible the tab handlers switch tabs but build nothing, so show hides it
 * first.
 */
#include "WLeaderboard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "Player.h"
#include "PlayerManager.h"
#include "RequestSign.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace {

using namespace layoutparts;

// The longest list httpRequest will ask for; a larger top sends nothing.
constexpr int kMaxTop = 1000;
constexpr int kGameId = 53;
constexpr const char* kLoadingText = "正在获取排行榜数据...";
constexpr const char* kFailedText = "获取数据失败!";
constexpr const char* kNotRanked = "未入榜";
// The layout's connect time-out is in milliseconds; the client counts seconds.
constexpr int kConnectTimeoutMs = 3000;

// Text that does not start with a number, the empty string included, gives 0. A missing rank field
// therefore reads as rank 0, which the own-rank panel shows as not ranked.
int toInt(const std::string& s) { return std::atoi(s.c_str()); }

void hide(engine::Node* n) {
    if (n) n->setVisible(false);
}
void showNode(engine::Node* n, bool on = true) {
    if (n) n->setVisible(on);
}
bool visible(engine::Node* n) { return n && n->isVisible(); }

std::string bodyOf(engine::HttpResponse* response) {
    const std::vector<char>& data = response->getResponseData();
    return std::string(data.begin(), data.end());
}

// Looks at the first two characters only, so "-1" and "-1|text" both count as failure. Text
// shorter than that simply does not match.
bool startsWithFailure(const std::string& text) { return text.compare(0, 2, "-1") == 0; }

// A row from its comma-separated fields.
RankInfo rankRowOf(const std::vector<std::string>& f, std::string* state) {
    RankInfo row;
    // A field beyond the end reads as empty text, so a short row yields zeros and empty strings
    // rather than an out-of-range access.
    auto field = [&f](size_t i) { return i < f.size() ? f[i] : std::string(); };
    row.rank = toInt(field(0));
    std::string name = field(2);
    // The limit is one byte less than the array, which leaves room for the terminator written
    // below.
    size_t keep = utf8Boundary(name.data(), name.size(), sizeof row.nickname - 1);
    std::memcpy(row.nickname, name.data(), keep);
    row.nickname[keep] = '\0';
    row.amount = field(3);
    row.rankChange = toInt(field(4));
    if (state) *state = field(6);
    return row;
}

} // namespace

// Uses the fields at 0, 2, 3, 4 and 6. "2,77,Ann,500,-1,0,1" gives rank 2, nickname Ann, amount
// "500", rankChange -1 and state "1"; the 77 and the 0 before the state are passed over. The
// amount stays text and is displayed as received.
RankInfo parseRankRow(const std::string& text, std::string* state) {
    std::vector<std::string> f;
    split(text, ",", f);
    return rankRowOf(f, state);
}

// Rows are separated by "|" and keep the order of the reply, which createLeaderboard relies on for
// its medals. Empty pieces are skipped, so a trailing "|" adds no blank row.
std::vector<RankInfo> parseRankRows(const std::string& text) {
    std::vector<RankInfo> rows;
    std::vector<std::string> parts;
    split(text, "|", parts);
    std::vector<std::string> f;  // one list for all rows: cleared, not made again
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        f.clear();
        split(part, ",", f);
        rows.push_back(rankRowOf(f, nullptr));
    }
    return rows;
}

// A bar that did get a parent belongs to the tree and needs nothing here.
WLeaderboard::~WLeaderboard() {
    // Outside the hall-top mode the bar never joined the tree.
    if (m_pWBtnBar && !m_pWBtnBar->getParent()) m_pWBtnBar->giveUpCreationReference();
}

// Creates the controls that carry handlers, then reads the layout that positions them. The board
// ends up hidden; show makes it visible.
bool WLeaderboard::init() {
    if (!LWindow::init()) return false;
    m_pBack = LWindow::create();
    addChild(m_pBack);
    m_pCbTotalGoldRank = LCheckBox::create(this, &WLeaderboard::onCbTotalGoldRankClick);
    m_pCbYesterdayEarn = LCheckBox::create(this, &WLeaderboard::onCbYesterdayEarn);
    m_pBtnPickGift = LButton::create(this, &WLeaderboard::onBtnPickGift);
    m_pBtnSeePrize = LButton::create(this, &WLeaderboard::onBtnSeePrize);
    if (CommonLayout* layout = CommonLayout::singleton()) {
        void (CommonLayout::*pay)(LControl*, const engine::Vec2&) = &CommonLayout::QuickPay;
        m_pBtnPay = LButton::create(layout, pay);
    } else {
        // Without a layout singleton the button still exists, so the placing code works, but it
        // has no handler.
        m_pBtnPay = LButton::create();
    }
    if (m_pBtnPay) m_pBtnPay->setQVTag(7);
    m_pPrizeTable = LWindow::create();
    if (m_pPrizeTable) {
        m_pPrizeTable->setVisible(false);
        // A touch ending on the prize table reaches onBackTouchEnd, which closes the table.
        m_pPrizeTable->setOnTouches(this, nullptr, nullptr, &WLeaderboard::onBackTouchEnd);
    }
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wLeaderboard");
    setVisible(false);
    return true;
}

// Does nothing when the state would not change, so the base class sees real changes only.
void WLeaderboard::setVisible(bool on) {
    if (on == isVisible()) return;
    LWindow::setVisible(on);
}

// Fetched from the shared dictionary at each use instead of being kept as a pointer. Callers must
// expect null; httpRequest, for instance, sends nothing then.
engine::ValueMap* WLeaderboard::boardSection() const {
    return section(section(UIConfig::sharedDict(), "CommonBox"), "wLeaderboard");
}

// Gives the control its parent and then reads its layout entry. A null control comes back as null,
// so callers that go on to use the result test it first.
template <class T>
T* WLeaderboard::place(T* control, engine::Node* parent, engine::ValueMap* dict, const char* key) {
    if (!control) return nullptr;
    adopt(control, parent);
    control->readFromPlist(dict, key);
    return control;
}

void WLeaderboard::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    // Read ahead of the laid-out check, so a repeated call refreshes both switches even though it
    // builds no controls. tdgoldOn and wingoldOn decide which gift queries and picks are sent, and
    // wingoldOn also whether the second tab responds.
    tdgoldOn = text(s, "tdgold") == "1";
    wingoldOn = text(s, "wingold") == "1";
    // The controls are built once; later calls only remember the section.
    if (m_bLaidOut) return;
    // Set before building, so a second call cannot add another set of controls to the window.
    m_bLaidOut = true;

    m_pBack->readFromPlist(s, "wBack");
    for (const char* k : {"left", "right", "down"})
        if (hasDict(s, k)) place(LImage::create(), m_pBack, s, k)->setCanTouch(false);
    for (const char* k : {"content", "wleft1", "wleft2"})
        if (hasDict(s, k)) place(LWindow::create(), m_pBack, s, k)->setCanTouch(false);
    LImage* title = place(LImage::create(), m_pBack, s, "titlebar");
    if (title) title->setCanTouch(false);
    if (title) place(LImage::create(), title, s, "wndName")->setCanTouch(false);
    m_pWBtnBar = LWindow::create();
    if (m_pWBtnBar) {
        m_pWBtnBar->readFromPlist(s, "wBtnBar");
        // Part of the window only in the hall-top mode; otherwise never in the tree.
        if (UIConfig::singeton()->isHallTop()) addChild(m_pWBtnBar);
    }
    place(LButton::create(this, &WLeaderboard::onBtnCloseClick), m_pBack, s, "btnClose");
    // Both check boxes were created in init with their click handlers; here they only receive a
    // parent and a layout.
    place(m_pCbTotalGoldRank, m_pBack, s, "cbTotalGoldRank");
    place(m_pCbYesterdayEarn, m_pBack, s, "cbYesterdayEarn");
    m_pImgListTitle = place(LImage::create(), m_pBack, s, "imgListTitle");
    m_pLvTotalGold = place(LListView::create(), m_pBack, s, "lvTotalGold");
    m_pLvYesterdayEarn = place(LListView::create(), m_pBack, s, "lvYesterdayEarn");
    for (LListView* list : {m_pLvTotalGold, m_pLvYesterdayEarn})
        if (list) list->setScrollbarStyle(0);
    m_pLbHint = place(LLabelTTF::create(), m_pBack, s, "lbHint");
    hide(m_pLbHint);

    m_pRight = place(LWindow::create(), m_pBack, s, "wRight");
    place(LWindow::create(), m_pRight, s, "wHeadBack");
    if (hasDict(s, "headbg")) place(LImage::create(), m_pRight, s, "headbg")->setCanTouch(false);
    m_pImgHeadPic = place(LImage::create(), m_pRight, s, "imgHeadPic");
    m_pImgMyCrown = place(LImage::create(), m_pRight, s, "imgMyCrown");
    m_pTfMyName = place(LLabelTTF::create(), m_pRight, s, "tfMyName");
    m_pImgTotalGold = place(LImage::create(), m_pRight, s, "imgTotalGold");
    m_pImgNetEarnings = place(LImage::create(), m_pRight, s, "imgNetEarnings");
    place(LImage::create(), m_pRight, s, "imgYesterdayRank");
    place(LImage::create(), m_pRight, s, "imgYesterdayRankRise");
    m_pImgYesterdayRankChange = place(LImage::create(), m_pRight, s, "imgYesterdayRankChange");
    m_pTfMyNetEarnings = place(LLabelTTF::create(), m_pRight, s, "tfMyNetEarnings");
    m_pTfMyYesterdayRank = place(LLabelTTF::create(), m_pRight, s, "tfMyYesterdayRank");
    m_pTfMyYesterdayRankRise = place(LLabelTTF::create(), m_pRight, s, "tfMyYesterdayRankRise");
    place(m_pBtnPickGift, m_pRight, s, "btnPickGift");
    place(m_pBtnPay, m_pRight, s, "btnPay");
    place(m_pBtnSeePrize, m_pRight, s, "btnSeePrize");
    // Both buttons start hidden. The pick button appears when a tab is opened with its gift flag
    // set, the pay button when the player has no rank in the total tab.
    hide(m_pBtnPickGift);
    hide(m_pBtnPay);

    m_sNormalBarFilename = text(s, "normalBarFilename");
    m_sTopThreeBarFilename = text(s, "topThreeBarFilename");
    m_sRiseFilename = text(s, "riseFilename");
    m_sFallFilename = text(s, "fallFilename");
    m_sNoChangeFilename = text(s, "noChangeFilename");
    m_sCrownFilename = text(s, "crownFilename");
    // Without the key, the colour keeps the value it already had.
    if (LPlistReader::has(*s, "riseColor")) m_riseColor = LPlistReader::getColor(*s, "riseColor");
    if (LPlistReader::has(*s, "fallColor")) m_fallColor = LPlistReader::getColor(*s, "fallColor");
    m_sBlinkStarFilename = text(s, "blinkStarFilename");
    LPlistReader::readPoint(*s, "ccpBlinkStar", m_ccpBlinkStar);
    LPlistReader::readSize(*s, "sizeBlinkStar", m_sizeBlinkStar);
    LPlistReader::readPoint(*s, "ccpRotateStar", m_ccpRotateStar);

    if (m_pPrizeTable) {
        addChild(m_pPrizeTable);
        if (engine::ValueMap* info = section(s, "prizeInfo")) readPrizeInfo(info);
        // Above the button bar in the hall-top mode: added again as the last child.
        if (m_pWBtnBar && m_pWBtnBar->getParent() == this) {
            // Removing the child drops the parent's reference, so this extra one keeps the table
            // alive until it has been added again. Passing false avoids the clean-up of a node
            // that stays in use.
            m_pPrizeTable->retain();
            removeChild(m_pPrizeTable, false);
            addChild(m_pPrizeTable);
            m_pPrizeTable->release();
        }
    }
}

// Builds both prize lists and both hints side by side in the same back window; onBtnSeePrize later
// shows the pair that belongs to the open tab.
void WLeaderboard::readPrizeInfo(engine::ValueMap* info) {
    m_pPrizeTable->readFromPlist(info, "wPrizeTable");
    m_pPrizeTableBack = place(LWindow::create(), m_pPrizeTable, info, "wPrizeTableBack");
    if (m_pPrizeTableBack) m_pPrizeTableBack->setCanTouch(false);
    place(LImage::create(), m_pPrizeTableBack, info, "imgTableTitle");
    // One key stands for the whole heading row: a layout with tfTitle1 gets all three captions,
    // and one without it gets none.
    if (hasDict(info, "tfTitle1")) {
        const char* captions[] = {"名次", "奖励", "时间/数量"};
        const char* keys[] = {"tfTitle1", "tfTitle2", "tfTitle3"};
        for (int i = 0; i < 3; ++i)
            if (LLabelTTF* l = place(LLabelTTF::create(), m_pPrizeTableBack, info, keys[i])) l->setCaption(captions[i]);
    }
    // Both hints read the same layout entry and so share one place, which is why only one may be
    // visible at a time.
    m_pTfWkHint = place(LLabelTTF::create(), m_pPrizeTableBack, info, "tfPrizeHint");
    m_pTfWinHint = place(LLabelTTF::create(), m_pPrizeTableBack, info, "tfPrizeHint");
    m_pLvWkPrizeInfo = place(LListView::create(), m_pPrizeTableBack, info, "lvWkPrizeInfo");
    m_pLvWinPrizeInfo = place(LListView::create(), m_pPrizeTableBack, info, "lvWinPrizeInfo");
    engine::ValueMap* wk = section(info, "wkPrize");
    engine::ValueMap* win = section(info, "winPrize");
    // The caption key is spelled "tfPrizehint", unlike the layout key "tfPrizeHint" above. Both
    // spellings must match the dictionary.
    if (m_pTfWkHint) m_pTfWkHint->setCaption(text(wk, "tfPrizehint").c_str());
    if (m_pTfWinHint) m_pTfWinHint->setCaption(text(win, "tfPrizehint").c_str());
    if (m_pLvWkPrizeInfo) fillPrizeList(m_pLvWkPrizeInfo, wk, "wkPrize%d");
    if (m_pLvWinPrizeInfo) fillPrizeList(m_pLvWinPrizeInfo, win, "winPrize%d");
}

// Tries the entries numbered 1 to 6; with "wkPrize%d" the keys run from wkPrize1 to wkPrize6. A
// missing number is skipped and does not end the list, so gaps are allowed. entryFormat must take
// exactly one integer.
void WLeaderboard::fillPrizeList(LListView* list, engine::ValueMap* prizes, const char* entryFormat) {
    engine::ValueMap* info = section(boardSection(), "prizeInfo");
    std::string back = text(info, "itemBack");
    for (int i = 1; i <= 6 && prizes; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, entryFormat, i);
        engine::ValueMap* entry = section(prizes, key);
        if (!entry) continue;
        LListItem* row = LListItem::create(back.empty() ? nullptr : back.c_str());
        if (!row) continue;
        list->addChild(row);
        LWindow* cell = LWindow::create();
        if (!cell) continue;
        cell->setCanTouch(false);
        cell->setContentSize(engine::Size(list->getContentSize().width, list->getItemHeight()));
        row->addSubitem(cell, 0);
        // Position and style come from the prizes section and are shared by all rows, while the
        // words come from the row's own entry.
        if (LLabelTTF* rank = place(LLabelTTF::create(), cell, prizes, "tfRank")) rank->setCaption(text(entry, "rank").c_str());
        if (LRichText* desc = place(LRichText::create(), cell, prizes, "rtDesc")) desc->setCaption(text(entry, "desc"));
        if (LRichText* number = place(LRichText::create(), cell, prizes, "rtNumber"))
            number->setCaption(text(entry, "number"));
    }
    // Called once after the last row, when the number of items is final.
    list->resize();
}

// ---- showing ---------------------------------------------------------------------------------

void WLeaderboard::beforeShow() {
    if (m_pCbTotalGoldRank) m_pCbTotalGoldRank->setChecked(true);
    if (m_pCbYesterdayEarn) m_pCbYesterdayEarn->setChecked(false);
    if (m_pLbHint) {
        m_pLbHint->setCaption(kLoadingText);
        m_pLbHint->setVisible(true);
    }
    for (LLabelTTF* l : {m_pTfMyNetEarnings, m_pTfMyYesterdayRank, m_pTfMyYesterdayRankRise})
        if (l) l->setCaption("");
    hide(m_pImgHeadPic);
    hide(m_pImgYesterdayRankChange);
    hide(m_pBtnPickGift);
    hide(m_pBtnPay);
}

// Loads the player's picture if there is a path for it, then opens the selected tab through its
// own click handler, so showing and clicking share one path.
void WLeaderboard::show() {
    setVisible(true);
    if (m_pImgHeadPic) {
        Player* me = PlayerManager::Myself();
        if (me && !me->getHeadPath().empty()) m_pImgHeadPic->loadImage(me->getHeadPath().c_str());
        m_pImgHeadPic->setVisible(true);
    }
    // Must come before the handler calls below, because both handlers stop at a visible hint.
    hide(m_pLbHint);
    // beforeShow selects the total tab, but the player may have switched while the data was
    // loading; that choice is respected.
    if (m_pCbYesterdayEarn && m_pCbYesterdayEarn->isChecked()) onCbYesterdayEarn(m_pCbYesterdayEarn, engine::Vec2());
    else onCbTotalGoldRankClick(m_pCbTotalGoldRank, engine::Vec2());
}

void WLeaderboard::onCbTotalGoldRankClick(LControl*, const engine::Vec2&) {
    if (!m_pCbTotalGoldRank) return;
    // 1: a tab is a radio button.
    if (!m_pCbTotalGoldRank->isChecked()) {
        m_pCbTotalGoldRank->setChecked(true);
        return;
    }
    if (m_pCbYesterdayEarn) m_pCbYesterdayEarn->setChecked(false);
    if (visible(m_pLbHint)) return;
    showNode(m_pLvTotalGold);
    showNode(m_pImgTotalGold);
    hide(m_pLvYesterdayEarn);
    hide(m_pImgNetEarnings);
    // The gift of the total tab is the weekly one, so its button follows m_bWkPickable. It must be
    // set before createPersonalRankInfo, which looks at this button to decide about the pay
    // button.
    showNode(m_pBtnPickGift, m_bWkPickable);
    // Rows are built when the tab is first opened and kept while the list has items. httpResponse
    // empties the list when new rows arrive, which leads to a rebuild here.
    if (m_pLvTotalGold && m_pLvTotalGold->getCount() == 0) createLeaderboard(m_pLvTotalGold, m_vTotalGold, RANK_TOTAL_GOLD);
    createPersonalRankInfo(m_bHasOwnTotal ? &m_ownTotal : nullptr, RANK_TOTAL_GOLD);
}

// The counterpart of the total tab for the win ranking; with wingoldOn off a click is ignored
// before any state changes.
void WLeaderboard::onCbYesterdayEarn(LControl*, const engine::Vec2&) {
    if (!wingoldOn || !m_pCbYesterdayEarn) return;
    if (!m_pCbYesterdayEarn->isChecked()) {
        m_pCbYesterdayEarn->setChecked(true);
        return;
    }
    if (m_pCbTotalGoldRank) m_pCbTotalGoldRank->setChecked(false);
    if (visible(m_pLbHint)) return;
    showNode(m_pLvYesterdayEarn);
    showNode(m_pImgNetEarnings);
    hide(m_pLvTotalGold);
    hide(m_pImgTotalGold);
    showNode(m_pBtnPickGift, m_bWinPickable);
    if (m_pLvYesterdayEarn && m_pLvYesterdayEarn->getCount() == 0) createLeaderboard(m_pLvYesterdayEarn, m_vWin, RANK_WIN);
    createPersonalRankInfo(m_bHasOwnWin ? &m_ownWin : nullptr, RANK_WIN);
    // The pay button belongs to the total tab and may still be visible from there.
    hide(m_pBtnPay);
}

// Adds one item per row. The first three get a medal and stars according to their position in the
// vector, not their rank field; later rows show the rank as a number. An empty vector leaves the
// list without items, so the next opening of the tab tries again.
void WLeaderboard::createLeaderboard(LListView* list, const std::vector<RankInfo>& rows, RankType type) {
    if (!list) return;
    engine::ValueMap* s = boardSection();
    const float width = list->getContentSize().width;
    const float height = list->getItemHeight();
    const char* medals[] = {"golden", "silver", "copper"};
    for (size_t i = 0; i < rows.size(); ++i) {
        const RankInfo& r = rows[i];
        LListItem* item = LListItem::create();
        if (!item) return;
        list->addChild(item);
        LWindow* row = LWindow::create();
        if (!row) return;
        row->setContentSize(engine::Size(width, height));
        item->addSubitem(row, 0);
        if (i < 3) {
            if (!m_sTopThreeBarFilename.empty()) row->setFileName(m_sTopThreeBarFilename.c_str());
            LImage* medal = place(LImage::create(), row, s, medals[i]);
            if (medal && !m_sBlinkStarFilename.empty()) {
                // The better the place, the more stars: index 0 gets 3, index 1 gets 2 and index 2
                // gets 1.
                for (int k = 0; k < 3 - static_cast<int>(i); ++k) {
                    LImage* star = LImage::create();
                    if (!star) break;
                    star->loadImage(m_sBlinkStarFilename.c_str());
                    star->setBlendFunc(engine::BlendFunc::Additive);
                    star->setScale(0.1f);
                    medal->addChild(star);
                    // Only the third star of the first row spins; the others blink at random
                    // spots.
                    if (i == 0 && k == 2) {
                        star->setRotation(-45);
                        auto reset = [this] { return engine::Callback::create(this, &WLeaderboard::RotateStarCallBack); };
                        // Three endless sequences run on the star at once for scale, rotation and
                        // opacity. Each lasts 5.5 s (0.5+1+4, 1.5+4 and 0.5+1+4), so they stay in
                        // step. Changing one duration means adjusting the others, or the star is
                        // reset in the middle of another effect.
                        star->runAction(engine::RepeatForever::create(engine::Sequence::create(
                            reset(), engine::ScaleTo::create(0.5f, 0.5f), engine::Delay::create(1), engine::Delay::create(4))));
                        star->runAction(engine::RepeatForever::create(engine::Sequence::create(
                            reset(), engine::RotateBy::create(1.5f, 600), engine::Delay::create(4))));
                        star->runAction(engine::RepeatForever::create(engine::Sequence::create(
                            reset(), engine::FadeTo::create(0.5f, 255), engine::FadeOut::create(1), engine::Delay::create(4))));
                        RotateStarCallBack(star);
                    } else {
                        noRotateStarCallBack(star);
                        // Each round moves the star to a new random spot, then grows and shrinks
                        // it within 0.6 s.
                        engine::FiniteTimeAction* once = engine::Sequence::create(
                            engine::Callback::create(this, &WLeaderboard::noRotateStarCallBack),
                            engine::ScaleTo::create(0.3f, 0.3f), engine::ScaleTo::create(0.3f, 0.1f));
                        // The start delay staggers the stars of one medal: 0.2 s for the first and
                        // 0.65 s for the second. The repeat count is finite, yet 100000 rounds of
                        // 0.6 s last 60000 s, more than sixteen hours.
                        star->runAction(engine::Sequence::create(engine::Delay::create(0.2f + 0.45f * k),
                                                                 engine::Repeat::create(once, 100000)));
                    }
                }
            }
        } else {
            if (!m_sNormalBarFilename.empty()) row->setFileName(m_sNormalBarFilename.c_str());
            if (LLabelTTF* rank = place(LLabelTTF::create(), row, s, "itemTfRank")) rank->setIntCaption(r.rank);
        }
        // Set again after the background file, so the row keeps the list's width and item height
        // whatever the size of the image.
        row->setContentSize(engine::Size(width, height));
        if (LLabelTTF* name = place(LLabelTTF::create(), row, s, "itemNikeName")) name->setCaption(r.nickname, true);
        const char* amountKey = type == RANK_TOTAL_GOLD ? "itemTfTotalGold" : "itemTfNetEarnings";
        if (LLabelTTF* amount = place(LLabelTTF::create(), row, s, amountKey)) amount->setCaption(r.amount.c_str());
        if (LLabelTTF* change = place(LLabelTTF::create(), row, s, "itemTfRankChange")) {
            // An unchanged rank shows no number, but the picture below still appears with the
            // no-change file.
            if (r.rankChange == 0) {
                change->setVisible(false);
            } else {
                // The sign is dropped because colour and picture already tell a rise from a fall.
                change->setIntCaption(std::abs(r.rankChange));
                change->setColor(r.rankChange > 0 ? m_riseColor : m_fallColor);
            }
        }
        if (LImage* pic = place(LImage::create(), row, s, "itemImgRankChange")) {
            const std::string& file = r.rankChange > 0 ? m_sRiseFilename : r.rankChange < 0 ? m_sFallFilename : m_sNoChangeFilename;
            pic->loadImage(file.c_str());
            // Centres the picture vertically, which needs its loaded size: a row 60 high and a
            // picture 20 high give y = 20.
            pic->setPositionY((height - pic->getContentSize().height) / 2);
        }
    }
    list->resize();
}

// Puts the spinning star back to its small size and fixed place at the start of every cycle.
void WLeaderboard::RotateStarCallBack(engine::Node* star) {
    if (!star) return;
    star->setScale(0.1f);
    star->setPosition(m_ccpRotateStar);
}

// Picks a random point in the blink area. With x at 10 and a width of 20 the result lies between
// 10 and 29. A width or height below 1 adds nothing, which also avoids a remainder by zero.
void WLeaderboard::noRotateStarCallBack(engine::Node* star) {
    if (!star) return;
    star->setScale(0.1f);
    int w = static_cast<int>(m_sizeBlinkStar.width);
    int h = static_cast<int>(m_sizeBlinkStar.height);
    float x = m_ccpBlinkStar.x + (w >= 1 ? std::rand() % w : 0);
    float y = m_ccpBlinkStar.y + (h >= 1 ? std::rand() % h : 0);
    star->setPosition(engine::Vec2(x, y));
}

// Fills the own-rank panel for the tab just opened. A null row means no personal reply has been
// stored yet, and the panel stays as it is.
void WLeaderboard::createPersonalRankInfo(RankInfo* row, RankType type) {
    if (!row) return;
    // 1
    if (m_pImgMyCrown && !m_sCrownFilename.empty()) {
        // The crown follows the weekly rank in both tabs. Ranks 1 to 3 have their own crown, 4 to
        // 50 share number 4, and rank 0 or anything above 50 has none: 27 gives 4, 51 gives 0.
        int cls = myWkRank >= 1 && myWkRank <= 3 ? myWkRank : (myWkRank != 0 && myWkRank <= 50 ? 4 : 0);
        if (cls == 0) {
            m_pImgMyCrown->setVisible(false);
        } else {
            // The format as it stands when it does not take exactly one integer.
            std::string crown;
            if (!formatChecked("crownFilename", m_sCrownFilename, {cls}, crown)) crown = m_sCrownFilename;
            m_pImgMyCrown->loadImage(crown.c_str());
            m_pImgMyCrown->setVisible(true);
        }
    }
    // 2
    if (m_pTfMyName) m_pTfMyName->setCaption(row->nickname, true);
    // 3
    if (m_pTfMyYesterdayRank) {
        if (row->rank == 0) {
            m_pTfMyYesterdayRank->setCaption(kNotRanked);
            // A player without a rank in the total tab is offered the pay button, unless a gift is
            // waiting to be picked.
            if (type == RANK_TOTAL_GOLD && !visible(m_pBtnPickGift)) showNode(m_pBtnPay);
        } else if (row->rank >= 1 && row->rank <= 1000) {
            m_pTfMyYesterdayRank->setIntCaption(row->rank);
        }
    }
    // 4
    if (m_pTfMyNetEarnings) {
        if (type == RANK_WIN && row->rank == 0) {
            m_pTfMyNetEarnings->setCaption(kNotRanked);
        } else if (type == RANK_WIN && !row->amount.empty() && std::isdigit(static_cast<unsigned char>(row->amount[0])) &&
                   LPlistReader::leadingFloat(row->amount) > 0) {
            m_pTfMyNetEarnings->setCaption(("+" + row->amount).c_str());
        } else {
            m_pTfMyNetEarnings->setCaption(row->amount.c_str());
        }
    }
    // 5
    if (m_pTfMyYesterdayRankRise) {
        m_pTfMyYesterdayRankRise->setIntCaption(std::abs(row->rankChange));
        m_pTfMyYesterdayRankRise->setVisible(row->rankChange != 0);
    }
    if (m_pImgYesterdayRankChange) {
        m_pImgYesterdayRankChange->setVisible(true);
        if (row->rankChange > 0) {
            m_pImgYesterdayRankChange->loadImage(m_sRiseFilename.c_str());
            if (m_pTfMyYesterdayRankRise) m_pTfMyYesterdayRankRise->setColor(m_riseColor);
        } else if (row->rankChange < 0) {
            m_pImgYesterdayRankChange->loadImage(m_sFallFilename.c_str());
            if (m_pTfMyYesterdayRankRise) m_pTfMyYesterdayRankRise->setColor(m_fallColor);
        } else {
            m_pImgYesterdayRankChange->loadImage(m_sNoChangeFilename.c_str());
        }
    }
}

// ---- requests ------------------------------------------------------------------------------

void WLeaderboard::httpRequest(const char* op, int top, int chrid, int) {
    if (!op || top > kMaxTop) return;
    int r = std::rand() % 1000000;
    engine::ValueMap* s = boardSection();
    if (!s) return;
    const std::string kind = op;
    std::string url;
    std::string tag;
    char buf[1024];
    if (kind == "tdgold" || kind == "wkgold" || kind == "wingold") {
        std::string base = text(s, "queryAddr");
        if (chrid != 0) {
            std::snprintf(buf, sizeof buf, "%s?op=%s&gameid=%d&chrid=%d&rnd=%d", base.c_str(), op, kGameId, chrid, r);
            // The personal queries share their op with the lists, so only the tag tells
            // httpResponse which of the two has come back.
            tag = kind == "tdgold" ? "riPersonalTdgold" : kind == "wkgold" ? "riPersonalWkgold" : "riPersonalWingold";
        } else {
            std::snprintf(buf, sizeof buf, "%s?op=%s&gameid=%d&top=%d&rnd=%d", base.c_str(), op, kGameId, top, r);
            tag = kind;
        }
        url = buf;
    } else if (kind == "gwkgold" || kind == "gwingold") {
        std::string base = text(s, "pickAddr");
        std::string stamp = rndTimeText();
        std::snprintf(buf, sizeof buf, "%s?op=%s&gameid=%d&chrid=%d&rnd=%s_%d&auth=", base.c_str(), op, kGameId, chrid,
                      stamp.c_str(), r);
        // Signs the same values the address carries, in this order and without separators apart
        // from the underscore. For gwkgold, character 12, stamp T and random number 7 the text is
        // "gwkgold5312T_7". A change to either string must be made in both.
        std::string signing = kind + std::to_string(kGameId) + std::to_string(chrid) + stamp + "_" + std::to_string(r);
        url = std::string(buf) + signRequest(signing);
        tag = kind;
    } else {
        engine::log("WLeaderboard: unknown board %s", op);
        return;
    }
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setTag(tag);
    request->setResponseCallback(this, &WLeaderboard::httpResponse);
    engine::HttpClient* client = engine::HttpClient::getInstance();
    if (!client->send(request)) engine::log("WLeaderboard: request %s not sent", tag.c_str());
    // Whole-number division: 3000 gives 3 seconds, and a constant below 1000 would give 0.
    client->setTimeoutForConnect(kConnectTimeoutMs / 1000);
}

// Without a layout or its message box the message is dropped.
void WLeaderboard::showText(const std::string& message) {
    CommonLayout* layout = CommonLayout::singleton();
    if (layout && layout->m_pMsgBox) layout->m_pMsgBox->showMsg(message, true, false);
}

// Receives the replies to all requests of the board. Each path ends in checkDone, so a failed or
// empty reply counts too and a round can still finish.
void WLeaderboard::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // 1
    replyArrived = true;
    ++m_nArrivedReplies;
    // 2
    if (!response || !response->isSucceeded() || response->getResponseCode() != 200) {
        engine::log("WLeaderboard: reply failed (%ld)", response ? response->getResponseCode() : 0L);
        dataOk = false;
        return checkDone();
    }
    std::string body = bodyOf(response);
    if (body.empty()) return checkDone();
    const std::string tag = response->getRequest() ? response->getRequest()->getTag() : std::string();
    // 3
    if (tag == "tdgold" || tag == "wkgold" || tag == "wingold") {
        // A failed reply lowers dataOk for the whole round and leaves the rows already stored
        // untouched. Nothing in this function raises it again.
        if (startsWithFailure(body)) {
            dataOk = false;
        } else if (tag == "tdgold") {
            m_vTotalGold = parseRankRows(body);
            // An empty list is the signal for the tab handler to build the rows anew.
            if (m_pLvTotalGold) m_pLvTotalGold->clean();
        } else if (tag == "wkgold") {
            // The weekly rows have no list on the board; hasInLeaderboard searches them.
            m_vWeekly = parseRankRows(body);
        } else {
            m_vWin = parseRankRows(body);
            if (m_pLvYesterdayEarn) m_pLvYesterdayEarn->clean();
        }
    } else if (tag == "riPersonalTdgold") {
        if (startsWithFailure(body)) {
            dataOk = false;
        } else {
            m_ownTotal = parseRankRow(body);
            m_bHasOwnTotal = true;
        }
    } else if (tag == "riPersonalWkgold" || tag == "riPersonalWingold") {
        if (startsWithFailure(body)) {
            dataOk = false;
        } else {
            std::string state;
            RankInfo row = parseRankRow(body, &state);
            bool weekly = tag == "riPersonalWkgold";
            if (weekly) {
                m_bOwnWkLoaded = true;
                // Of the weekly row only the rank is kept, for the crown; the win row is stored
                // whole because its tab displays it.
                myWkRank = row.rank;
            } else {
                m_bOwnWinLoaded = true;
                myWinRank = row.rank;
                m_ownWin = row;
                m_bHasOwnWin = true;
            }
            // Weekly and win replies differ only in the flag they set. A state of "1" allows the
            // pick and "0" forbids it; any other text, or a missing field, leaves the flag alone.
            bool& pickable = weekly ? m_bWkPickable : m_bWinPickable;
            if (state == "0" || state == "1") pickable = state == "1";
        }
    } else if (tag == "gwkgold" || tag == "gwingold") {
        if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
        // A pick is answered with "code|message". Code "1" reports success and "-1" a refusal,
        // both showing the message; another code changes nothing.
        std::vector<std::string> parts;
        split(body, "|", parts);
        std::string code = parts.empty() ? std::string() : parts[0];
        std::string message = parts.size() > 1 ? parts[1] : std::string();
        if (code == "-1") {
            showText(message);
        } else if (code == "1") {
            showText(message);
            hide(m_pBtnPickGift);
            // The picked flag keeps queryCanPickGift from asking again, and clearing the pickable
            // flag keeps the button hidden when the tab is reopened.
            if (tag == "gwkgold") {
                m_bWkPickable = false;
                m_bWkPicked = true;
            } else {
                m_bWinPickable = false;
                m_bWinPicked = true;
            }
        }
    }
    checkDone();
}

// Acts only on the reply that completes the round: with three expected, the first two return at
// once. The count then goes back to 0 for the next round. With showWhenDone off, as during gift
// queries and picks, the round ends without touching the board.
void WLeaderboard::checkDone() {
    // 5
    if (m_nArrivedReplies != expectedReplies) return;
    if (CommonLayout* layout = CommonLayout::singleton()) layout->hideWaiting();
    m_nArrivedReplies = 0;
    if (!showWhenDone) return;
    if (dataOk) {
        show();
    } else if (m_pLbHint) {
        m_pLbHint->setCaption(kFailedText);
        m_pLbHint->setVisible(true);
    }
}

// Drops the rankings and the loaded flags, so the next query asks again. The own rows, ranks and
// gift flags survive.
void WLeaderboard::clearData() {
    m_vTotalGold.clear();
    m_vWeekly.clear();
    m_vWin.clear();
    if (m_pLvTotalGold) m_pLvTotalGold->clean();
    if (m_pLvYesterdayEarn) m_pLvYesterdayEarn->clean();
    m_bOwnWkLoaded = false;
    m_bOwnWinLoaded = false;
}

// Returns 1 to 3 for those weekly ranks, 4 for a place from there up to 50, and 0 when the name is
// not found or ranks lower. The loop does not stop at a match, so a later row with the same name
// can replace the result.
int WLeaderboard::hasInLeaderboard(const char* nickname) {
    if (!nickname) return 0;
    Player* me = PlayerManager::Myself();
    // While the player's own weekly gift is still waiting, their name is reported as not ranked.
    if (m_bWkPickable && me && std::strcmp(nickname, me->getUserInfo().nickname) == 0) return 0;
    int result = 0;
    for (const RankInfo& row : m_vWeekly) {
        if (std::strcmp(row.nickname, nickname) != 0) continue;
        if (row.rank >= 1 && row.rank <= 3) result = row.rank;
        else if (row.rank <= 50) result = 4;
    }
    return result;
}

// Goes further than clearData: it also resets the reply count, gift flags, own rows and own ranks.
void WLeaderboard::resetForTest() {
    clearData();
    m_nArrivedReplies = 0;
    m_bWkPickable = m_bWinPickable = m_bWkPicked = m_bWinPicked = false;
    m_bHasOwnTotal = m_bHasOwnWin = false;
    myWkRank = myWinRank = 0;
}

// Asks in the background whether gifts are waiting. Each ranking is skipped if it is switched off,
// its gift was picked, or its own row is loaded. With a non-zero character id these are personal
// queries, so the 50 does not reach the address.
void WLeaderboard::queryCanPickGift() {
    showWhenDone = false;
    int chrid = PlayerManager::Singleton()->getChrId();
    if (tdgoldOn && !m_bWkPicked && !m_bOwnWkLoaded) httpRequest("wkgold", 50, chrid, 0);
    if (wingoldOn && !m_bWinPicked && !m_bOwnWinLoaded) httpRequest("wingold", 50, chrid, 0);
}

// op should be "gwkgold" or "gwingold", the two picks httpRequest knows. The reply brings up a
// message but does not open the board.
void WLeaderboard::pickGift(const char* op) {
    showWhenDone = false;
    httpRequest(op, 0, PlayerManager::Singleton()->getChrId(), 0);
}

// The open tab chooses the gift: weekly for the total tab, win for the other.
void WLeaderboard::onBtnPickGift(LControl*, const engine::Vec2&) {
    showWhenDone = false;
    int chrid = PlayerManager::Singleton()->getChrId();
    bool totalTab = m_pCbTotalGoldRank && m_pCbTotalGoldRank->isChecked();
    bool winTab = m_pCbYesterdayEarn && m_pCbYesterdayEarn->isChecked();
    if (tdgoldOn && totalTab) httpRequest("gwkgold", 0, chrid, 0);
    else if (wingoldOn && winTab) httpRequest("gwingold", 0, chrid, 0);
}

void WLeaderboard::onBtnSeePrize(LControl*, const engine::Vec2&) {
    if (!m_pPrizeTable) return;
    m_pPrizeTable->setVisible(true);
    // Hides both pairs first, since the table may last have been opened from the other tab. The
    // list names its element type because the pointers are of different classes.
    for (engine::Node* n : std::initializer_list<engine::Node*>{m_pLvWkPrizeInfo, m_pLvWinPrizeInfo, m_pTfWkHint, m_pTfWinHint}) hide(n);
    if (m_pCbTotalGoldRank && m_pCbTotalGoldRank->isChecked()) {
        showNode(m_pLvWkPrizeInfo);
        showNode(m_pTfWkHint);
    } else if (m_pCbYesterdayEarn && m_pCbYesterdayEarn->isChecked()) {
        showNode(m_pLvWinPrizeInfo);
        showNode(m_pTfWinHint);
    }
}

// Turns showWhenDone back on, because gift queries and picks switch it off; the next complete
// round can then show the board again.
void WLeaderboard::onBtnCloseClick(LControl*, const engine::Vec2&) {
    showWhenDone = true;
    setVisible(false);
}

void WLeaderboard::onBackTouchEnd(LControl*, const engine::Vec2&) { hide(m_pPrizeTable); }

/*
 * Fetches a player's gift bags over HTTP and lists them, together with fixed rows from the layout
 * dictionary, each with a button that picks the gift or opens another window. httpRequest sends a
 * tagged, signed request and httpResponse uses that tag to route the answer: a list is parsed,
 * turned into rows by showGiftList and searched for the first-charge bag, while a pick goes to
 * onPickReply. Confirming a pick's message asks for the list again, so the rows follow the
 * service's state. The raw entries, the parsed bags and the row kinds are shared members, rebuilt
 * in that order.
 */
#include "WGiftBagCentre.h"

#include <cstdio>
#include <cstdlib>

#include "CheckedFormat.h"
#include "CommonLayout.h"
#include "Hall/SceneHall.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/ItemPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "RequestSign.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WLoginGift.h"
#include "Reward/WTreasureBox.h"
#include "Shop/QuickPayment.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "WReliefMsgBox.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

constexpr int kGameId = 53;
constexpr int kPlatform = 2;
// This bag is left out for verType 7, and its pick button opens the hall's offer instead of
// sending a pick.
constexpr int kFirstChargeBag = 10002;
constexpr const char* kIconDir = "pic/iphone/common/wGiftBagCentre/";
constexpr const char* kWaitingText = "请稍侯，正在拼命加载。。。。。";
constexpr const char* kFailedText = "加载失败,请确认网络通畅后重试！";

CommonLayout* layout() { return CommonLayout::singleton(); }
WReliefMsgBox* reliefBox() { return layout() ? layout()->m_pReliefMsgBox : nullptr; }

// A reply that is a page rather than the service's text.
bool looksLikePage(const std::string& body) {
    size_t at = body.find_first_not_of(" \t\r\n");
    return at != std::string::npos && body[at] == '<';
}

// The treasure-box window's state (0 counting hands, 1 ready, 2 none) and the sign-in window's
// list-loaded and signed-today flags, as those windows keep them.
int treasureBoxState() {
    // A missing window counts as state 0, so the row keeps its default text and button.
    WTreasureBox* box = layout() ? layout()->m_pTreasureBox : nullptr;
    return box ? box->m_nBoxState : 0;
}
bool signInListLoaded() {
    WLoginGift* gift = layout() ? layout()->m_pLoginGift : nullptr;
    return gift && gift->m_bListLoaded;
}
bool signedInToday() {
    // With no sign-in window this is false, and the same holds for the list-loaded flag above,
    // which keeps the login row out of the list.
    WLoginGift* gift = layout() ? layout()->m_pLoginGift : nullptr;
    return gift && gift->m_bPickedToday;
}

void askReliefState() {
    // The flag is set before the request goes out, so the box already holds it when the answer
    // comes.
    if (WReliefMsgBox* box = reliefBox()) box->setPickedFlag(2);
    WReliefMsgBox::askReliefState();
}

} // namespace

// An entry reads id#name#description, with an optional fourth part for the state.
// "12#Rose#Daily#2:7" gives id 12, state 2 and value 7, and writes 7 to recommended;
// "12#Rose#Daily#1" gives state 1. An empty list, or a first entry of "0", means no bags.
std::vector<GIFTBAG> parseGiftBags(const std::vector<std::string>& entries, int verType, int* recommended) {
    std::vector<GIFTBAG> bags;
    // 1
    if (entries.empty() || entries[0] == "0") return bags;
    // One list each for all entries: cleared, not made again.
    std::vector<std::string> parts;
    std::vector<std::string> state;
    for (const std::string& entry : entries) {
        // 2
        parts.clear();
        split(entry, "#", parts);
        // An entry without id, name and description is dropped; the others still count.
        if (parts.size() < 3) continue;
        GIFTBAG bag;
        bag.id = std::atoi(parts[0].c_str());
        // For verType 7 the first-charge bag is left out here, and hasShouChong applies the same
        // rule to the hall button.
        if (verType == 7 && bag.id == kFirstChargeBag) continue;
        // 3
        bag.name = parts[1];
        bag.description = parts[2];
        if (parts.size() > 3) {
            state.clear();
            split(parts[3], ":", state);
            // A fourth part that is neither "1" nor "2" with a value leaves the bag's default
            // state, which showGiftList treats as pickable.
            if (!state.empty() && state[0] == "1") {
                bag.state = 1;
            } else if (state.size() > 1 && state[0] == "2") {
                bag.state = 2;
                bag.value = std::atoi(state[1].c_str());
                // With several state 2 entries the last one wins. Without one the caller's value
                // stays untouched.
                if (recommended) *recommended = bag.value;
            }
        }
        // 4
        bags.push_back(bag);
    }
    return bags;
}

// Each prize is split at "-" and shown as its third part, "x" and its second part:
// "5-100-Gold#6-2-Rose" becomes "Goldx100,Rosex2". A prize with fewer than three parts adds no
// text but still gets its comma.
std::string prizeListText(const std::string& field) {
    std::vector<std::string> prizes;
    split(field, "#", prizes);
    std::string out;
    bool first = true;
    std::vector<std::string> parts;  // one list for all prizes: cleared, not made again
    for (const std::string& prize : prizes) {
        parts.clear();
        split(prize, "-", parts);
        std::string one = parts.size() >= 3 ? parts[2] + "x" + parts[1] : std::string();
        if (!first) out += ",";
        out += one;
        first = false;
    }
    return out;
}

bool WGiftBagCentre::init() {
    if (!LWindow::init()) return false;
    setVisible(false);
    // Both back windows must exist before readFromPlist, which uses them without a check.
    m_pBack = LWindow::create();
    addChild(m_pBack);
    m_pListBack = LWindow::create();
    m_pBack->addChild(m_pListBack);
    readFromPlist(section(UIConfig::sharedDict(), "CommonBox"), "wGiftBagCentre");
    return true;
}

void WGiftBagCentre::visit() {
    if (!isVisible()) return;
    LWindow::visit();
}

engine::ValueMap* WGiftBagCentre::sectionDict() const {
    return section(section(UIConfig::sharedDict(), "CommonBox"), "wGiftBagCentre");
}

void WGiftBagCentre::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    // The layout is read once, since a second pass would create the title, close button and list
    // again. A missing section leaves the flag unset, so a later call can still do the work.
    if (!s || m_bLaidOut) return;
    m_bLaidOut = true;
    LWindow::readFromPlist(dict, key);
    m_pBack->readFromPlist(s, "back");
    m_pListBack->readFromPlist(s, "listBack");
    LWindow* top = adopt(LWindow::create(), m_pBack);
    if (top) {
        top->readFromPlist(s, "wintop");
        if (LWindow* name = adopt(LWindow::create(), top)) {
            // The caption must not take touches meant for the window beneath it.
            name->setCanTouch(false);
            name->readFromPlist(section(s, "wintop"), "windowName");
        }
    }
    m_pBtnClose = adopt(LButton::create(this, &WGiftBagCentre::onBtnCloseClick), m_pBack);
    if (m_pBtnClose) m_pBtnClose->readFromPlist(s, "btnClose");
    m_pList = adopt(LListView::create(), m_pBack);
    if (m_pList) {
        m_pList->readFromPlist(s, "list");
        m_pList->setScrollbarStyle(integer(s, "boNoScrollbar") == 1 ? 0 : 1);
    }
}

// ---- requests ------------------------------------------------------------------------------

void WGiftBagCentre::httpRequest(int op, int showWaiting, int giftId) {
    // 2 asks for the list and 1 picks the bag giftId; other values send nothing.
    if (op != 1 && op != 2) return;
    engine::ValueMap* s = sectionDict();
    if (!s) return;
    Player* me = PlayerManager::Myself();
    // Before the own player object exists, the id kept by the manager is used.
    int chrid = me ? me->getChrId() : PlayerManager::Singleton()->getChrId();
    // The time text and the random number go into both the address and the signed text, so they
    // are made once; two separate values would not match.
    std::string stamp = rndTimeText();
    int r = std::rand() % 1000000;
    char buf[1024];
    // The signed text is joined without separators, in a fixed order: op, chrid, game, platform,
    // then the bag id for a pick, then stamp_random. With op 1, chrid 1001, bag 20, stamp S and
    // random 7 it is "1100153220S_7".
    std::string signing = std::to_string(op) + std::to_string(chrid) + std::to_string(kGameId) + std::to_string(kPlatform);
    const char* tag;
    if (op == 2) {
        std::string base = text(s, "queryaddr");
        // The auth parameter comes last with no value, because the signature is appended straight
        // after this buffer.
        std::snprintf(buf, sizeof buf, "%s?op=%d&chrid=%d&gid=%d&plat=%d&rnd=%s_%d&auth=", base.c_str(), op, chrid, kGameId,
                      kPlatform, stamp.c_str(), r);
        tag = "newquery";
        // The count stays zero until an answer has been parsed.
        m_nGiftCount = 0;
    } else {
        std::string base = text(s, "pickaddr");
        std::snprintf(buf, sizeof buf, "%s?op=%d&chrid=%d&gid=%d&plat=%d&bagid=%d&rnd=%s_%d&auth=", base.c_str(), op, chrid,
                      kGameId, kPlatform, giftId, stamp.c_str(), r);
        signing += std::to_string(giftId);
        tag = "pick";
        // The reply handler has only the reply's fields, so whether the first-charge bag was asked
        // for is remembered here. The next pick overwrites it.
        m_nFirstChargePick = giftId == kFirstChargeBag ? 1 : 0;
    }
    signing += stamp + "_" + std::to_string(r);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(std::string(buf) + signRequest(signing));
    request->setRequestType(engine::HttpRequest::Type::GET);
    // httpResponse tells a list from a pick by this tag alone, so the names must match there.
    request->setTag(tag);
    request->setResponseCallback(this, &WGiftBagCentre::httpResponse);
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("WGiftBagCentre: request %s not sent", tag);
        return;
    }
    // Only a queued request answers, and the answer takes the indicator down.
    if (showWaiting && layout()) layout()->showWaiting(kWaitingText, false);
}

void WGiftBagCentre::failed() {
    setVisible(false);
    if (layout() && layout()->m_pMsgBox) layout()->m_pMsgBox->showMsg(kFailedText, true, false);
}

void WGiftBagCentre::httpResponse(engine::HttpClient*, engine::HttpResponse* response) {
    // Taken down before anything else, because the failure paths below return early.
    if (layout()) layout()->hideWaiting();
    const std::string tag = response && response->getRequest() ? response->getRequest()->getTag() : std::string();
    // The quiet list request after login: nobody asked, so a failure is only logged.
    const bool quiet = tag == "newquery" && m_nPostLogin == 1;
    // The mark is read above before it is cleared. It covers a single list answer, whether that
    // succeeds or fails, so the next failed request is shown to the player.
    if (tag == "newquery") m_nPostLogin = 0;
    if (!response || !response->isSucceeded() || response->getResponseCode() != 200) {
        engine::log("WGiftBagCentre: %s failed (%ld)", tag.c_str(), response ? response->getResponseCode() : 0L);
        if (!quiet) failed();
        return;
    }
    const std::vector<char>& data = response->getResponseData();
    std::string body(data.begin(), data.end());
    // A status of 200 is not enough: an empty body or a web page is handled like a failed request,
    // and the old list is kept.
    if (body.empty() || looksLikePage(body)) {
        engine::log("WGiftBagCentre: %s answered no text of the service", tag.c_str());
        if (!quiet) failed();
        return;
    }
    engine::log("领奖中心 = %s", body.c_str());
    if (tag == "newquery") {
        m_vRawEntries.clear();
        // Reset before parsing, because splitForOPCode keeps the old value when no entry carries a
        // recommendation.
        m_nRecommendGame = -1;
        split(body, "|", m_vRawEntries);
        // The bags must be parsed before showGiftList, which builds its rows from them.
        // hasShouChong reads the raw entries instead.
        splitForOPCode(0);
        m_nGiftCount = static_cast<int>(m_vGiftBags.size());
        showGiftList();
        hasShouChong();
    } else if (tag == "pick") {
        std::vector<std::string> fields;
        split(body, "|", fields);
        onPickReply(fields);
    }
    // Reached only after a usable answer; the failure paths have returned by now.
    updataHintPoint();
}

// The first field is the result code and the second its text. For any code but "0" the text is a
// prize list, so "1|5-100-Gold" shows "Goldx100"; for "0" it is a message shown as it stands.
void WGiftBagCentre::onPickReply(const std::vector<std::string>& fields) {
    if (fields.empty()) return;
    WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr;
    std::string message = fields.size() > 1 ? fields[1] : std::string();
    if (fields[0] != "0") {
        if (box) box->showMsg(prizeListText(message), true, false, this, &WGiftBagCentre::onMsgBoxResult);
        return;
    }
    // Other bags show the message in the common box, whose confirmation reloads the list.
    if (m_nFirstChargePick != 1) {
        if (box) box->showMsg(message, true, false, this, &WGiftBagCentre::onMsgBoxResult);
        return;
    }
    // A failed first-charge pick: an offer the player sees, never a purchase on the tap.
    setVisible(false);
    WReliefMsgBox* relief = reliefBox();
    if (!relief) return;
    bool needConfirm = true;
    PAYSHOPITEM goods;
    // When no goods can be selected, the service's message is shown alone.
    if (!QuickPayment::singleton()->selQuickPayGoods(QPP_FIRST_CHARGE, &needConfirm, 0, &goods, false)) {
        relief->showMsg(message, true, false, true, relief, &WReliefMsgBox::onReliefMsgClick, 0, false);
        return;
    }
    // The price and the goods name are set in a colour by the message's inline tags.
    message += "\n现在充<C=$0000FF>" + yuanText(goods.price) + "元</>马上获得<C=$0000FF>" + goods.name + "</>。";
    relief->showMsg(message, true, false, true, relief, &WReliefMsgBox::onReliefMsgClick, 0, true);
}

void WGiftBagCentre::splitForOPCode(int) {
    // The old recommendation is passed in, so it survives when no entry replaces it.
    int recommended = m_nRecommendGame;
    m_vGiftBags = parseGiftBags(m_vRawEntries, UIConfig::singeton()->verType, &recommended);
    m_nRecommendGame = recommended;
}

// ---- rows ----------------------------------------------------------------------------------

void WGiftBagCentre::showGiftList() {
    // 1
    engine::ValueMap* s = sectionDict();
    engine::ValueMap* listDict = section(s, "list");
    engine::ValueMap* item = section(listDict, "item");
    if (!item || !m_pList) return;
    const int itemCount = integer(listDict, "itemcount");
    m_pList->clean();
    // The old button stood in the rows just cleaned, so the pointer must not outlive them. It is
    // set again only if a relief row is built.
    m_pBtnRelief = nullptr;
    m_vRowKinds.clear();
    m_nGiftCount = static_cast<int>(m_vGiftBags.size());
    CommonLayout* l = layout();
    Player* me = PlayerManager::Myself();
    const int gold = me ? me->getUserInfo().gold : 0;
    WReliefMsgBox* relief = reliefBox();

    // One line of the list before it is added. A null window stands for an empty filler.
    struct Row {
        LWindow* window;
        std::string kind;
    };
    // Rows collected in moved go behind all others, in their own order.
    std::vector<Row> rows, moved;
    // 2
    for (int r = 0; r < m_nGiftCount + itemCount; ++r) {
        // Bags come first, then the fixed entries. With 3 bags and an itemcount of 8, r runs from
        // 0 to 10, and r = 3 reads "gift0".
        engine::ValueMap* fixed = nullptr;
        std::string func;
        if (r >= m_nGiftCount) {
            char key[32];
            std::snprintf(key, sizeof key, "gift%d", r - m_nGiftCount);
            fixed = section(item, key);
            if (!fixed || text(fixed, "boshow") == "0") continue;
            func = text(fixed, "func");
            // Rows whose condition fails are not listed.
            bool listed = true;
            // These tests also protect the code below: a listed relief row has its box, and a
            // listed ranking row has its layout and leaderboard, so both are used there without
            // another check.
            if (func == "relief") listed = relief && relief->m_nThreshold != 0;
            else if (func == "lott") listed = false;
            else if (func == "wkgold") listed = l && l->hasLeaderboard && l->m_pLeaderboard && l->m_pLeaderboard->canPickWkGift();
            else if (func == "wingold") listed = l && l->hasLeaderboard && l->m_pLeaderboard && l->m_pLeaderboard->canPickWinGift();
            else if (func == "guidelines") listed = UIConfig::singeton()->canPickGuidelines;
            else if (func == "bind") listed = m_btMobileData == 1 && me && me->m_sBoundPhone.empty();
            else if (func == "login") listed = signInListLoaded();
            if (!listed) continue;
        }
        LWindow* row = LWindow::create();
        if (!row) continue;
        // 3
        const GIFTBAG* bag = fixed ? nullptr : &m_vGiftBags[r];
        if (LLabelTTF* name = adopt(LLabelTTF::create(), row)) {
            name->readFromPlist(item, "lbitemname");
            name->setCaption(bag ? bag->name.c_str() : text(fixed, "giftname").c_str());
        }
        if (hasDict(item, "detailsback"))
            if (LWindow* back = adopt(LWindow::create(), row)) {
                back->setCanTouch(false);
                back->readFromPlist(item, "detailsback");
            }
        LRichText* hint = adopt(LRichText::create(), row);
        if (hint) {
            hint->readFromPlist(item, "lbHint");
            hint->setClipped(false);
            hint->setCanTouch(false);
        }
        std::string hintText = bag ? bag->description : text(fixed, "details0");
        LButton* button = adopt(LButton::create(), row);
        // A row without its button is not listed.
        if (!button) continue;
        LImage* icon = adopt(LImage::create(), row);
        if (icon) {
            icon->readFromPlist(item, "gifticon");
            icon->setCanTouch(false);
        }
        std::string style;
        std::string iconName;
        bool toEnd = false;
        // 4
        if (bag) {
            if (bag->state == 1) {
                style = "btntobuy";
                button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnToShopClick);
            } else if (bag->state == 2) {
                style = "btngo";
                button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnRecommendClick);
            } else {
                style = "btnpick";
                button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnEXgiftClick);
            }
            // onBtnEXgiftClick reads the bag id back from this tag.
            button->setQVTag(bag->id);
            if (bag->id == kFirstChargeBag) iconName = "bag3.png";
            func = "bag";
        } else if (func == "relief") {
            // 5
            iconName = "bag0.png";
            char t[256];
            std::snprintf(t, sizeof t, "当金币低于%d时，救济%d金币，每天免费%d次，今日剩余%d次", relief->m_nThreshold,
                          relief->m_nReliefGold, relief->m_btDailyCount, relief->m_btLeftToday);
            hintText = t;
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnReliefClick);
            // With a threshold of 2000, 1500 gold and one pick left, the button shows. At exactly
            // 2000 gold, or with no pick left, it is hidden and the row moves to the end.
            bool open = gold < relief->m_nThreshold && relief->m_btLeftToday > 0;
            button->setVisible(open);
            toEnd = !open;
            m_pBtnRelief = button;
        } else if (func == "vip") {
            iconName = "bag4.png";
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnVIPClick);
        } else if (func == "play") {
            iconName = "bag4.png";
            int state = treasureBoxState();
            if (state == 1) {
                style = "btnpick";
                // The tag tells onBtnToPlayClick that the box is ready to open; without it the
                // click opens no window.
                button->setQVTag(1);
                hintText = text(fixed, "details1");
            } else if (state == 2) {
                hintText = text(fixed, "details2");
            }
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnToPlayClick);
        } else if (func == "wkgold" || func == "wingold") {
            WLeaderboard* board = l->m_pLeaderboard;
            std::string ranked;
            // The rank replaces the placeholder only if the dictionary's text passes the format
            // check; otherwise that text is shown unchanged.
            if (formatChecked("details0", hintText, {func == "wkgold" ? board->myWkRank : board->myWinRank}, ranked))
                hintText = ranked;
            if (func == "wkgold") button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnWkgoldClick);
            else button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnWingoldClick);
        } else if (func == "task") {
            iconName = "bag3.png";
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnToTaskClick);
        } else if (func == "guidelines") {
            iconName = "bag3.png";
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnGuidelines);
        } else if (func == "bind") {
            iconName = "bag1.png";
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnBindClick);
        } else if (func == "login") {
            iconName = "bag2.png";
            // Once signed in, the row keeps its details0 text and gets the look button. Before
            // that it shows details1 with the dictionary's own button style.
            if (signedInToday()) style = "btnlook";
            else hintText = text(fixed, "details1");
            button->setOnTouches(this, nullptr, nullptr, &WGiftBagCentre::onBtnLoginClick);
        }
        // Bags have their style by now, so this serves the fixed rows that did not choose one.
        if (style.empty() && fixed) style = text(fixed, "btnstyle");
        // Reading the style may change the visibility, so the value is saved and put back. Without
        // this a closed relief button could reappear.
        bool shown = button->isVisible();
        if (!style.empty()) button->readFromPlist(item, style.c_str());
        button->setVisible(shown);
        if (hint) hint->setCaption(hintText);
        if (icon && !iconName.empty()) icon->loadImage((std::string(kIconDir) + iconName).c_str());
        // 6
        (toEnd ? moved : rows).push_back({row, func});
    }
    rows.insert(rows.end(), moved.begin(), moved.end());
    // 7
    if (rows.size() <= 4 && integer(s, "boNoExitem") != 1) {
        // Short lists are filled up to five rows: 3 rows get 2 fillers. The dictionary can turn
        // this off with boNoExitem.
        size_t fillers = 5 - rows.size();
        for (size_t i = 0; i < fillers; ++i) rows.push_back({nullptr, ""});
    }
    // 8
    const bool alternate = hasDict(item, "itemback1");
    for (size_t j = 0; j < rows.size(); ++j) {
        LListItem* listItem = LListItem::create();
        if (!listItem) break;
        m_pList->addChild(listItem);
        LWindow* row = rows[j].window;
        // When the second background exists, rows 0, 2, 4 and so on use it. Fillers always take
        // the plain one.
        const char* back = rows[j].window && alternate && j % 2 == 0 ? "itemback1" : "itemback";
        if (!row) {
            row = LWindow::create();
            if (!row) continue;
            row->setCanTouch(false);
            back = "itemback";
        }
        row->readFromPlist(item, back);
        listItem->addSubitem(row, 0);
        // Added together with the list item, so a kind's index matches its row; fillers have an
        // empty kind.
        m_vRowKinds.push_back(rows[j].kind);
    }
    // 9
    m_pList->resize();
}

void WGiftBagCentre::hasShouChong() {
    bool has = false;
    if (UIConfig::singeton()->verType != 7) {
        for (const std::string& entry : m_vRawEntries) {
            // Compares the whole id before the first "#", so "100021#..." does not match. An entry
            // without "#" is compared in full.
            if (entry.substr(0, entry.find('#')) == "10002") {
                has = true;
                break;
            }
        }
    }
    m_nHasFirstCharge = has ? 1 : 0;
    if (SceneHall* hall = SceneHall::singleton())
        if (LButton* button = hall->getButton("btnShouChong")) button->setVisible(has);
}

void WGiftBagCentre::updataHintPoint() {
    WReliefMsgBox* relief = reliefBox();
    Player* me = PlayerManager::Myself();
    // The same condition that opens the relief button in showGiftList; without a box or a player
    // it is 0.
    m_nReliefAvailable = relief && me && me->getUserInfo().gold < relief->m_nThreshold && relief->m_btLeftToday > 0 ? 1 : 0;
}

void WGiftBagCentre::RequestHintPoint() {
    // Set before the request, so a failure of this list is logged without hiding the window or
    // showing a message.
    m_nPostLogin = 1;
    httpRequest(2, 0, 0);
    askReliefState();
}

void WGiftBagCentre::onBtnCloseClick(LControl*, const engine::Vec2&) {
    if (isVisible()) setVisible(false);
}

// ---- row actions ---------------------------------------------------------------------------

void WGiftBagCentre::onBtnEXgiftClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    int id = sender->getQVTag();
    if (id == kFirstChargeBag) {
        // The first-charge bag opens the hall's offer window; no pick is sent for it from here.
        if (SceneHall* hall = SceneHall::singleton())
            if (LWindow* offer = hall->getShouChong()) offer->setVisible(true);
        updataHintPoint();
        return;
    }
    httpRequest(1, 1, id);
}

void WGiftBagCentre::onBtnToShopClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    if (layout()) layout()->onBtnMallCLick(nullptr, engine::Vec2());
}

void WGiftBagCentre::onBtnReliefClick(LControl*, const engine::Vec2&) {
    // The box is marked 1 for a pick, where askReliefState marks it 2 for a plain query, and in
    // both cases before anything is sent.
    if (WReliefMsgBox* box = reliefBox()) box->setPickedFlag(1);
    Packets::CSRelief take;
    take.take = 1;
    NetManager::SendPacket(&take);
}

void WGiftBagCentre::onBtnVIPClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    if (layout()) layout()->onBtnMallCLick(nullptr, engine::Vec2());
}

void WGiftBagCentre::onBtnToPlayClick(LControl* sender, const engine::Vec2&) {
    // Only the treasure-box row in its ready state carries tag 1. Either way this window closes.
    if (sender && sender->getQVTag() == 1) {
        if (layout() && layout()->m_pTreasureBox) layout()->m_pTreasureBox->setVisible(true);
    } else {
        engine::log("WGiftBagCentre: no room to enter from here");
    }
    setVisible(false);
}

void WGiftBagCentre::onBtnWkgoldClick(LControl*, const engine::Vec2&) {
    if (layout() && layout()->m_pLeaderboard) layout()->m_pLeaderboard->pickGift("gwkgold");
    setVisible(false);
}

void WGiftBagCentre::onBtnWingoldClick(LControl*, const engine::Vec2&) {
    if (layout() && layout()->m_pLeaderboard) layout()->m_pLeaderboard->pickGift("gwingold");
    setVisible(false);
}

void WGiftBagCentre::onBtnToTaskClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr;
    if (!box) return;
    // Placed 100 below the message box in local order.
    setLocalZOrder(box->getLocalZOrder() - 100);
    box->showMsg("任务系统即将开放！", true, false, this, &WGiftBagCentre::onMsgBoxResult);
}

void WGiftBagCentre::onBtnGuidelines(LControl*, const engine::Vec2&) {
    if (layout()) layout()->showGuidlines(1);
    setVisible(false);
}

void WGiftBagCentre::onBtnLoginClick(LControl*, const engine::Vec2&) {
    setVisible(false);
    if (layout() && layout()->m_pLoginGift) layout()->m_pLoginGift->setVisible(true);
}

void WGiftBagCentre::onBtnRecommendClick(LControl*, const engine::Vec2&) {}

void WGiftBagCentre::onBtnBindClick(LControl* sender, const engine::Vec2& point) {
    if (SceneHall* hall = SceneHall::singleton()) hall->onBtnBindClick(sender, point);
}

void WGiftBagCentre::onMsgBoxResult(LControl*) {
    WMsgBox* box = layout() ? layout()->m_pMsgBox : nullptr;
    // Only result 1 reloads. The list and the relief state are asked for again, because a pick may
    // have changed both; here the waiting indicator is shown, unlike after login.
    if (!box || box->getModalResult() != 1) return;
    httpRequest(2, 1, 0);
    askReliefState();
}

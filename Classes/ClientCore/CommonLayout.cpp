/*
 * Creates and holds the windows that several scenes share, and runs the actions started from them.
 * singleton() makes the holder and init() fills most window slots, while the waiting, settings,
 * revive, tutorial and small-game windows are made on first use. Purchase offers and link
 * questions are asked in the shared message box or gift window, and the answer comes back later to
 * a callback here that checks the sender and the modal result. What such a callback needs is
 * therefore kept in members, a window tag or the QuickPayment singleton. A slot can be empty, so
 * methods or their callers test it first.
 */
#include "CommonLayout.h"

#include <cstdlib>
#include <memory>

#include "COMMANDITEM.h"
#include "FileAPI.h"
#include "GameApplication.h"
#include "GameScene.h"
#include "GameTool.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LUIManager.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "PriceText.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "UIConfig.h"
#include "Table/WAutoOutCard.h"
#include "WEmotion.h"
#include "WFunctionPrompt.h"
#include "WGameGuidelines.h"
#include "WGetTheProps.h"
#include "WMerchantDlg.h"
#include "WMsgBanner.h"
#include "WMsgBox.h"
#include "WMsgBoxInput.h"
#include "WReliefMsgBox.h"
#include "WSetup.h"
#include "WWaiting.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WDiploma.h"
#include "Hall/WMatchInfo.h"
#include "Hall/WMatchPlayerList.h"
#include "Hall/WRelive.h"
#include "Login/SceneLogin.h"
#include "Login/WRegister.h"
#include "Plot.h"
#include "Reward/WActivity.h"
#include "Reward/WDonateFlower.h"
#include "Reward/WGiftBagCentre.h"
#include "Reward/WLeaderboard.h"
#include "Reward/WLoginGift.h"
#include "Reward/WNiuqiBox.h"
#include "Reward/WNotice.h"
#include "Reward/WTask.h"
#include "Reward/WTreasureBox.h"
#include "Shop/QuickPayment.h"
#include "Shop/WBag.h"
#include "Shop/WExchange.h"
#include "Shop/WGameShop.h"
#include "Shop/WMall.h"
#include "Shop/WQuickGift.h"
#include "Shop/WShop.h"
#include "SideGame/WBlackJack.h"
#include "SideGame/WEntertainment.h"
#include "SideGame/WTiger.h"
#include "Table/SceneGame.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

// A buy button's engine tag that never falls back to the mall.
constexpr int kNoMallFallbackTag = 100;
// Longest server command sent back (the message field less its zero).
constexpr size_t kMaxCommandBytes = 127;
// Room for an offer text, its zero included.
constexpr size_t kOfferTextSize = 500;
// Counted in bytes with the prefix included: a 6-byte prefix leaves 93 bytes for the last piece of
// the URL.
constexpr size_t kMaxPictureName = 99;
constexpr size_t kMaxPicturePath = 199;

// Null until the first singleton() call and again after a failed init, which is what makes the
// next call try again.
CommonLayout* g_layout = nullptr;

// Cuts a UTF-8 text to at most maxBytes without splitting a character.
std::string cutUtf8(const std::string& text, size_t maxBytes) {
    // Besides saving work, this return guarantees that text[n] below is a valid index, because the
    // text is then longer than maxBytes.
    if (text.size() <= maxBytes) return text;
    // text[n] is the first byte to be dropped. While it is a continuation byte (binary 10xxxxxx)
    // the cut would fall inside a character, so n moves back to that character's lead byte. With
    // "a" plus a 3-byte character and a limit of 2, n goes from 2 to 1 and only "a" remains.
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// A window that cannot be made is logged and leaves its slot null, so one failure does not stop
// the rest of the startup. With hide false the visibility stays as create() left it.
template <class W>
W* makeWindow(bool hide) {
    W* w = W::create();
    if (!w) {
        engine::log("CommonLayout: a shared window could not be made");
        return nullptr;
    }
    if (hide) w->setVisible(false);
    return w;
}

template <class W>
void hideIf(W* w) {
    if (w) w->setVisible(false);
}

bool functionPromptOn() { return UIConfig::singeton()->functionPrompt; }

LUIManager* managerOf(GameScene* scene) { return scene ? scene->getUIManager() : nullptr; }

// Accepts a null manager or window, so callers can pass the manager of a scene that may not exist.
// The membership test makes repeated calls harmless.
void addOnce(LUIManager* manager, LControl* window) {
    if (manager && window && !manager->hasControl(window)) manager->addControl(window);
}

// Holds an image control for the lifetime of a picture request.
struct ImageHold {
    // The reference taken here keeps the control alive while the request is under way, even if the
    // scene that showed it goes first. A null image is allowed and simply held as null.
    explicit ImageHold(LImage* i) : image(i) {
        if (image) image->retain();
    }
    ~ImageHold() {
        if (image) image->release();
    }
    // A copy would release the image a second time without having retained it, so sharing goes
    // through a shared_ptr instead.
    ImageHold(const ImageHold&) = delete;
    ImageHold& operator=(const ImageHold&) = delete;
    LImage* image;
};

} // namespace

CommonLayout* CommonLayout::singleton() {
    if (g_layout) return g_layout;
    auto* layout = new CommonLayout();
    // Windows made during init may ask for the holder.
    g_layout = layout;
    // The pointer is cleared before the delete so that nobody can get a holder that is already
    // gone.
    if (!layout->init()) {
        g_layout = nullptr;
        delete layout;
        return nullptr;
    }
    // The autorelease gives up the reference that came with new, and the retain takes one for
    // g_layout, so the holder stays after the pool is emptied.
    layout->autorelease();
    layout->retain();
    return g_layout;
}

// The order of the steps matters: the mall adopts the two shops at the end, so both shops and the
// mall must exist by then. A window that fails to appear does not make init fail.
bool CommonLayout::init() {
    // 1
    m_pMsgBox = makeWindow<WMsgBox>(false);
    m_pQuickGift = makeWindow<WQuickGift>(false);
    m_pMsgBoxInput = makeWindow<WMsgBoxInput>(false);
    // Links in the message box and in the merchant dialog share one handler, which tells them
    // apart by item type, not by sender.
    if (m_pMsgBox) m_pMsgBox->getMsg()->setOnCommand(this, &CommonLayout::onRichTextItemClicked);

    // 2
    if (engine::ValueMap* face = LControl::getSectionByKey(UIConfig::sharedConfig(), "face")) {
        // Without a "face" section these lines are skipped, and the path stays empty and both
        // counts 0.
        facePath = LPlistReader::getString(*face, "path");
        faceCount = strToInt(LPlistReader::getString(*face, "count"));
        vipFaceCount = strToInt(LPlistReader::getString(*face, "VIPcount"));
    }

    // 3
    m_pBag = makeWindow<WBag>(true);
    // The true passed here hides the window right away, so that it appears only when an action
    // asks for it.
    m_pEmotion = makeWindow<WEmotion>(true);
    m_pAutoOutCard = makeWindow<WAutoOutCard>(true);
    m_pMatchPlayerList = makeWindow<WMatchPlayerList>(false);
    m_pMatchInfo = makeWindow<WMatchInfo>(true);
    m_pMerchantDlg = makeWindow<WMerchantDlg>(false);
    if (m_pMerchantDlg) m_pMerchantDlg->getMsg()->setOnCommand(this, &CommonLayout::onRichTextItemClicked);
    m_pDiploma = makeWindow<WDiploma>(false);
    m_pShop = makeWindow<WShop>(false);
    m_pGameShop = makeWindow<WGameShop>(false);
    m_pDonateFlower = makeWindow<WDonateFlower>(false);
    m_pExchange = makeWindow<WExchange>(false);
    m_pFunctionPrompt = makeWindow<WFunctionPrompt>(true);
    m_pGiftBagCentre = makeWindow<WGiftBagCentre>(true);
    m_pLoginGift = makeWindow<WLoginGift>(true);
    m_pTreasureBox = makeWindow<WTreasureBox>(true);
    m_pReliefMsgBox = makeWindow<WReliefMsgBox>(false);
    m_pGetTheProps = makeWindow<WGetTheProps>(false);
    m_pNotice = makeWindow<WNotice>(false);
    m_pNiuqiBox = makeWindow<WNiuqiBox>(false);
    m_pActivity = makeWindow<WActivity>(false);
    m_pTask = makeWindow<WTask>(false);
    m_pMsgBanner = makeWindow<WMsgBanner>(true);

    // 4
    engine::ValueMap* box = LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox");
    // Testing box first keeps a missing "CommonBox" section from being dereferenced; the feature
    // then counts as off. Only the value 1 turns it on, and the leaderboard methods check this
    // flag as well as the slot.
    hasLeaderboard = box && LPlistReader::getInt(*box, "boHasLeaderboard") == 1;
    if (hasLeaderboard) m_pLeaderboard = makeWindow<WLeaderboard>(true);

    // 5
    m_pMsgHint = LWindow::create();
    if (m_pMsgHint) {
        m_pMsgHint->readFromPlist(box, "wMsgHint");
        m_pMsgHint->setVisible(false);
        // showMsgHint needs both the window and this label, and does nothing when either is
        // missing.
        m_pLbHint = LLabelTTF::create();
        if (m_pLbHint) {
            m_pMsgHint->addChild(m_pLbHint);
            m_pLbHint->readFromPlist(LControl::getSectionByKey(box, "wMsgHint"), "lbHint");
        }
    }

    // 6
    m_pEntertainment = makeWindow<WEntertainment>(true);
    m_pMall = makeWindow<WMall>(true);

    // 7
    if (m_pMall && m_pMall->getPanel()) {
        // From here on the two shops are drawn and placed as parts of the mall's panel, so they
        // can be seen only while the mall is.
        if (m_pShop) m_pMall->getPanel()->addChild(m_pShop);
        if (m_pGameShop) m_pMall->getPanel()->addChild(m_pGameShop);
    }
    return true;
}

// ---- waiting indicator ----------------------------------------------------------------------

void CommonLayout::showWaiting(const char* text, bool dim) {
    if (!m_pWaiting) m_pWaiting = makeWindow<WWaiting>(false);
    if (!m_pWaiting) return;
    // The running scene may have changed since the last call, so membership is checked at every
    // call and not just when the window is made.
    addOnce(managerOf(SceneManager::scene()), m_pWaiting);
    m_pWaiting->showMsg(text ? text : "", dim);
}

void CommonLayout::hideWaiting() {
    if (m_pWaiting) m_pWaiting->setVisible(false);
}

bool CommonLayout::isWaiting() const { return m_pWaiting && m_pWaiting->isVisible(); }

// ---- window buttons -------------------------------------------------------------------------

void CommonLayout::onBtnBagClick(LControl* sender, const engine::Vec2&) {
    if (m_pBag) m_pBag->setVisible(true);
    hideIf(m_pShop);
    hideIf(m_pSetup);
    hideIf(m_pExchange);
    // The button's own tag goes along with all set to false, so only a hint that belongs to this
    // button is closed.
    if (sender && functionPromptOn()) hidePrompt(sender->getQVTag(), false);
}

void CommonLayout::onBtnMallCLick(LControl* sender, const engine::Vec2&) {
    hideIf(m_pBag);
    hideIf(m_pSetup);
    hideIf(m_pExchange);
    int tab = sender ? sender->getTag() : 0;
    // A null sender, as passed by the quick-pay fallback and doChoosePay, and a tag of -1 both
    // select tab 0.
    if (tab == -1) tab = 0;
    if (tab == 0 && !WShop::hasShopChannel(nullptr)) {
        SceneLogin* login = SceneLogin::singleton();
        if (login) login->newVersionUrl = UIConfig::configText("update", "officialDownUrl");
        if (m_pMsgBox)
            m_pMsgBox->showMsg("您目前游戏版本不包含支付功能，需要更新至官方版本进行游戏么？", true, true, login,
                               &SceneLogin::onUpdateMsgbox);
        return;
    }
    if (functionPromptOn() && m_pFunctionPrompt) m_pFunctionPrompt->hidePrompt();
    if (tab < 0 || tab > 2) tab = 0;
    if (m_pMall) m_pMall->show(tab);
}

void CommonLayout::onBtnSetupClick(LControl* sender, const engine::Vec2&) {
    UIConfig::singeton()->saveNetBytes();
    if (!m_pSetup) m_pSetup = makeWindow<WSetup>(false);
    if (m_pSetup) m_pSetup->setVisible(true);
    hideIf(m_pBag);
    hideIf(m_pShop);
    hideIf(m_pExchange);
    if (m_pSetup) {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // Testing running first matters when no scene runs and no hall exists: both pointers would
        // be null and would otherwise compare as equal.
        m_pSetup->boShowSomething(running && running == SceneHall::singleton());
    }
    if (sender && functionPromptOn()) hidePrompt(sender->getQVTag(), false);
}

void CommonLayout::onBtnEmotionClick(LControl* sender, const engine::Vec2&) {
    if (m_pEmotion) m_pEmotion->setVisible(true);
    if (sender && functionPromptOn()) hidePrompt(sender->getQVTag(), false);
}

void CommonLayout::onBtnTaskClick(LControl*, const engine::Vec2&) {
    if (m_pMsgBox) m_pMsgBox->showMsg("任务系统即将开放，敬请期待！", true, false);
}

void CommonLayout::onBtnRelationClick(LControl*, const engine::Vec2&) {
    if (m_pMsgBox) m_pMsgBox->showMsg("社会关系系统即将开放，敬请期待！", true, false);
}

// ---- gold display ---------------------------------------------------------------------------

std::string CommonLayout::roomGoldCaption() const {
    Player* me = PlayerManager::Myself();
    if (!me) return std::string();
    SceneRoom* room = SceneRoom::singleton();
    // The score replaces the gold only when all the conditions hold. The last one tests a single
    // bit: a flag value of 6 (binary 110) passes, 3 (binary 011) does not.
    if (room && room->m_nMatchId != 0 && room->m_nMatchState == 2 && (room->m_btMatchFlag & 4))
        return "积分:" + std::to_string(me->getMatchScore());
    return goldName + ":" + formatMoney(me->getUserInfo().gold, true);
}

void CommonLayout::updateGoldShow() {
    Player* me = PlayerManager::Myself();
    if (!me) return;
    std::string gold = formatMoney(me->getUserInfo().gold, true);
    std::string diamond = formatMoney(me->getUserInfo().diamonds, true);
    // The hall is updated whenever it exists, even behind another scene, while the room below is
    // updated only when it is the running scene.
    if (SceneHall* hall = SceneHall::singleton()) {
        hall->setGoldCaption(gold.c_str());
        hall->setDiamondCaption(diamond.c_str());
    }
    if (m_pExchange && m_pExchange->isVisible()) m_pExchange->updateGold();
    SceneRoom* room = SceneRoom::singleton();
    if (room && engine::Director::getInstance()->getRunningScene() == room)
        room->setGoldCaption(roomGoldCaption().c_str());
    // Hidden shops are passed over; their captions are not touched until a call finds them
    // visible.
    if (m_pShop && m_pShop->isVisible()) {
        m_pShop->setGoldCaption(gold.c_str());
        m_pShop->setDiamondCaption(diamond.c_str());
    }
    if (m_pGameShop && m_pGameShop->isVisible()) m_pGameShop->setDiamondCaption(diamond.c_str());
}

// ---- quick pay ------------------------------------------------------------------------------

void CommonLayout::QuickPay(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    // A button gives no needed amount, so need is 0. The two tags are different things: getQVTag()
    // names the pay point, getTag() only decides about the mall.
    runQuickPay(sender->getQVTag(), 0, sender->getTag() == kNoMallFallbackTag);
}

void CommonLayout::QuickPay(int payPoint, int need, bool mallFallback) {
    // The flag is turned round because runQuickPay takes the opposite meaning, "no fallback".
    runQuickPay(payPoint, need, !mallFallback);
}

void CommonLayout::runQuickPay(int payPoint, int need, bool noMallFallback) {
    engine::log("qpid = %d", payPoint);
    std::string unit = goldName;
    // Without the gift window the index is -1, the same as for no gift, so the offer goes to the
    // plain message box.
    int giftIndex = m_pQuickGift ? m_pQuickGift->getIndexOfGift(payPoint) : -1;
    bool needConfirm = true;  // the configuration's notify flag; the offer shows either way
    PAYSHOPITEM goods;
    // On success goods holds the offer to show. On failure no offer is made: the mall opens unless
    // the caller ruled it out, and for pay point 0 the hall's login step runs too, whatever the
    // fallback flag says.
    if (!QuickPayment::singleton()->selQuickPayGoods(payPoint, &needConfirm, need, &goods, false)) {
        if (!noMallFallback) onBtnMallCLick(nullptr, engine::Vec2());
        if (payPoint == 0) {
            hideIf(m_pSetup);
            if (SceneHall* hall = SceneHall::singleton()) hall->onReLoginClick(nullptr, engine::Vec2());
        }
        return;
    }
    // The offer and its price are always shown first: nothing is bought before the player
    // accepts it, whatever the configuration's notify flag says.
    std::string price = yuanText(goods.price);
    int amount = goods.gold;
    // Diamonds win when goods carry both: with gold 1000 and diamond 50 the text offers 50
    // diamonds and leaves the gold out. With neither, the goods' name is shown instead of an
    // amount.
    if (goods.diamond > 0) {
        amount = goods.diamond;
        unit = "钻石";
    }
    std::string text;
    if (goods.gold != 0 || goods.diamond != 0)
        text = "仅需" + price + "元获得" + std::to_string(amount) + " " + unit + "! 点击确定直接购买。";
    else
        text = "仅需" + price + "元获得" + goods.name + "! 点击确定直接购买。";
    if (giftIndex < 0) {
        // The limit of 499 bytes leaves room for the ending zero in 500. The text mixes in names
        // of any length, so the cut must respect character borders.
        if (m_pMsgBox) m_pMsgBox->showMsg(cutUtf8(text, kOfferTextSize - 1), true, true, this, &CommonLayout::doChooseQuickPay);
    } else if (m_pQuickGift) {
        // The pay point has to travel with the window, because doChooseQuickPay gets only the
        // sender and reads this tag when the player declines.
        m_pQuickGift->setTag(payPoint);
        m_pQuickGift->m_nNeed = need;
        // A description without the price gets it in front, where the length cut never reaches.
        text = "仅需" + price + "元购买该礼包！";
        // The description stands alone only if it already names this price followed by "元";
        // otherwise it goes on a new line below the price sentence. An empty description leaves
        // just that sentence.
        if (!goods.desc.empty())
            text = goods.desc.find(price + "元") != std::string::npos ? goods.desc : text + "\n" + goods.desc;
        m_pQuickGift->showMsg(cutUtf8(text, kOfferTextSize - 1), true, true, this, &CommonLayout::doChooseQuickPay, 0,
                              amount, giftIndex);
    }
    engine::log("desc:%s, iconpath:%s,name:%s,id:%d", goods.desc.c_str(), goods.picPath.c_str(), goods.name.c_str(),
                goods.id);
}

void CommonLayout::doChooseQuickPay(LControl* sender) {
    if (!sender) return;
    if (sender == m_pMsgBox) {
        // doQuickPay() takes no arguments, so the purchase rests on the state of the QuickPayment
        // singleton and not on anything handed over here.
        if (m_pMsgBox->getModalResult() == 1) QuickPayment::singleton()->doQuickPay();
        return;
    }
    if (sender == m_pQuickGift) {
        // Declining a gift normally does nothing. Only when the window's tag, set in runQuickPay,
        // is QPP_BROKE does the relief window step in, with its flag set before pickRelief() runs.
        if (m_pQuickGift->getModalResult() == 1) {
            QuickPayment::singleton()->doQuickPay();
        } else if (m_pQuickGift->getTag() == QPP_BROKE && m_pReliefMsgBox) {
            m_pReliefMsgBox->setPickedFlag(1);
            m_pReliefMsgBox->pickRelief();
        }
    }
}

void CommonLayout::doChoosePay(LControl* sender) {
    // Only an OK in the message box opens the mall, and the null sender makes that tab 0.
    if (sender && sender == m_pMsgBox && m_pMsgBox->getModalResult() == 1) onBtnMallCLick(nullptr, engine::Vec2());
}

void CommonLayout::doChooseBuyVIT(LControl* sender) {
    if (!sender || sender != m_pMsgBox || m_pMsgBox->getModalResult() != 1) return;
    Packets::CSGoBuy buy;
    buy.value = 0;
    NetManager::SendPacket(&buy);
}

void CommonLayout::onGameResume() {
    engine::log("CommonLayout::onGameResume---------");
    if (m_pShop) m_pShop->doQuickPayFinish();
}

// ---- server texts and links ----------------------------------------------------------------

void CommonLayout::string_replace(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so the loop below would never end.
    if (from.empty()) return;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Stepping over the inserted text keeps it from being searched again: replacing "a" with
        // "aa" in "ba" gives "baa" and stops, where a search from the same place would go on for
        // ever.
        at += to.size();
    }
}

std::string CommonLayout::cleanBannerText(const std::string& input) {
    std::string text = input;
    // 1: each time tag becomes a fixed duration. A tag without its ">" ends this step only;
    // the search goes on after each replacement, so it always ends.
    size_t from = 0;
    for (;;) {
        size_t start = text.find("<TIME=", from);
        if (start == std::string::npos) break;
        // The 6 is the length of "<TIME=", so the value starts right behind the equals sign.
        size_t close = text.find('>', start + 6);
        if (close == std::string::npos) break;
        std::string value = text.substr(start + 6, close - start - 6);
        // Only the part before the first space counts: "<TIME=90 x>" is read as 90.
        size_t cut = value.find(' ');
        if (cut != std::string::npos) value.resize(cut);
        size_t digits = 0;
        // One leading sign is allowed, and a digit must follow. A lone "-" or an empty value
        // therefore counts as no number.
        if (digits < value.size() && (value[digits] == '-' || value[digits] == '+')) ++digits;
        if (digits >= value.size() || value[digits] < '0' || value[digits] > '9') {
            // No number: the tag goes, up to its ">".
            text.erase(start, close - start + 1);
            // The erase closes the gap, so the next tag may begin at this very position.
            from = start;
            continue;
        }
        // The sign is dropped, so -90 and 90 give the same duration. Widening first matters for
        // the smallest int: its magnitude, 2147483648, does not fit an int, and the next line
        // brings it down to 2147483647.
        long long seconds = std::llabs(static_cast<long long>(strToInt(value)));
        if (seconds > 0x7fffffff) seconds = 0x7fffffff;
        char duration[kDateTimeNameSize];
        longToDateTimeName(static_cast<int>(seconds), duration, sizeof duration);
        text.replace(start, close - start + 1, duration);
        from = start + std::string(duration).size();
    }
    // 2: a match tag loses what lies between it and its end tag, less 3.
    size_t match = text.find("<MATCH=");
    if (match != std::string::npos) {
        size_t end = text.find("</>", match);
        // The last 3 bytes before the end tag and the end tag itself stay: "<MATCH=12>Cup</>" has
        // its end tag at offset 13, so 10 bytes go and "Cup</>" is left. Only the first match tag
        // in the text is handled.
        if (end != std::string::npos && end - match > 3) text.erase(match, end - match - 3);
    }
    // 3
    std::string out;
    out.reserve(text.size());
    // Going byte by byte cannot damage a UTF-8 character, since every byte of a multi-byte
    // character is 0x80 or above and never equals a backslash.
    for (char c : text)
        if (c != '\\') out += c;
    return out;
}

void CommonLayout::addBannerMsg(const std::string& text) {
    if (m_pMsgBanner) m_pMsgBanner->addMsg(cleanBannerText(text));
}

void CommonLayout::onRichTextItemClicked(LControl*, COMMANDITEM* item) {
    if (!item) return;
    // The item may go with the text it belongs to (a confirmation replaces the box's text).
    const int type = item->type;
    std::string command = item->command;
    GameApplication* app = GameApplication::getInstance();
    switch (type) {
    case RICH_URL:
        if (command.compare(0, 7, "http://") != 0 && command.compare(0, 8, "https://") != 0)
            command = "http://" + command;
        app->openUrl(command.c_str());
        break;
    case RICH_TEL:
        askLink(RICH_TEL, command, std::string());
        break;
    case RICH_SMS: {
        std::vector<std::string> pieces;
        // "123&hi" gives the number 123 and the body "hi". Without an "&" the body is empty, and
        // any further pieces are ignored.
        split(command, "&", pieces);
        askLink(RICH_SMS, pieces.empty() ? std::string() : pieces[0], pieces.size() > 1 ? pieces[1] : std::string());
        break;
    }
    case RICH_LABEL:
    case RICH_PIC: {
        if (command.empty()) break;
        Packets::CSMerchantDlgSelect select;
        // The id is read at the moment of the click, so the shared merchantDlgId has to match the
        // dialog whose text was clicked.
        select.dialogId = merchantDlgId;
        // The cut comes before the conversion because cutUtf8 recognises only UTF-8 character
        // borders. GBK needs no more bytes per character than UTF-8, so the converted command
        // stays within the limit.
        std::string gbk = u2g(cutUtf8(command, kMaxCommandBytes));
        select.setCommand(gbk.c_str());
        NetManager::SendPacket(&select);
        break;
    }
    default:
        break;
    }
}

void CommonLayout::askLink(int type, const std::string& number, const std::string& body) {
    // Without the message box nobody can be asked, so the link does nothing at all.
    if (!m_pMsgBox) return;
    // The callback receives only the sender, so the link waits in these members. There is room for
    // one: a second question replaces the first.
    m_nLinkType = type;
    m_sLinkNumber = number;
    m_sLinkBody = body;
    // The texts come from the server: shown with tags off, never as markup.
    std::string text = type == RICH_TEL ? "拨打电话<NAME=" + number + ">？"
                                        : "发送短信到<NAME=" + number + ">：<NAME=" + body + ">？";
    m_pMsgBox->showMsg(text, true, true, this, &CommonLayout::onLinkConfirmed);
}

void CommonLayout::onLinkConfirmed(LControl* sender) {
    int type = m_nLinkType;
    // Cleared before the answer is looked at, so a link is used up by any answer, and a later call
    // finds type 0 and neither dials nor writes.
    m_nLinkType = 0;
    if (!sender || sender != m_pMsgBox || m_pMsgBox->getModalResult() != 1) return;
    GameApplication* app = GameApplication::getInstance();
    if (type == RICH_TEL)
        app->callTel(m_sLinkNumber.c_str());
    else if (type == RICH_SMS)
        app->sendSMS(m_sLinkNumber.c_str(), m_sLinkBody.c_str());
}

// ---- tournament revive ------------------------------------------------------------------------

const char* CommonLayout::reliveResultText(int code) {
    // Each result is a string literal, so the pointer stays valid for the whole run. Codes outside
    // 0 to 5 get the general text of elimination.
    switch (code) {
    case 0: return "复活成功，请等待系统配桌后继续游戏。";
    case 1: return "复活失败：复活费用不足！";
    case 2: return "复活失败：复活时间已过！";
    case 3: return "复活失败：复活次数已满！";
    case 4: return "复活失败：当前已不再允许复活！";
    case 5: return "复活失败：复活费用错误。";
    default: return "复活失败，您被淘汰了！";
    }
}

void CommonLayout::showReliveMsg(int seconds, int revivesLeft, const int32_t* fees,
                                 const std::vector<std::string>& feeItems) {
    if (!m_pRelive) {
        m_pRelive = makeWindow<WRelive>(false);
        if (!m_pRelive) return;
        // The window can be needed in the room or at the table, so it joins both managers when it
        // is made. A scene that does not exist yields a null manager, which addOnce passes over.
        addOnce(managerOf(SceneRoom::singleton()), m_pRelive);
        addOnce(managerOf(SceneGame::singleton()), m_pRelive);
    }
    m_pRelive->show(seconds, revivesLeft, fees, feeItems);
}

void CommonLayout::hideReliveMsg(int code) {
    hideIf(m_pRelive);
    if (m_pMsgBox) m_pMsgBox->showMsg(reliveResultText(code), true, false);
}

// ---- feature hints ----------------------------------------------------------------------------

void CommonLayout::showPrompt(int sceneType, int exceptTag) {
    if (!m_pFunctionPrompt) return;
    // An exceptTag of 0 means that no hint is left out.
    if (exceptTag == 0)
        m_pFunctionPrompt->showPrompt(sceneType);
    else
        m_pFunctionPrompt->showPromptExcept(sceneType, exceptTag);
}

void CommonLayout::hidePrompt(int tag, bool all) {
    if (!m_pFunctionPrompt) return;
    // The tag test keeps a press on one button from closing a hint that points at another.
    if (all || tag == m_pFunctionPrompt->curPromptTag()) m_pFunctionPrompt->hidePrompt();
}

// ---- leaderboards -----------------------------------------------------------------------------

void CommonLayout::requestBoard(const char* kind) {
    // Uses the leaderboard without a test, so callers must have checked the slot. Each call sends
    // two requests, and expectedReplies has to count both.
    m_pLeaderboard->httpRequest(kind, 50, 0, 0);
    m_pLeaderboard->httpRequest(kind, 0, PlayerManager::Singleton()->getChrId(), 0);
}

void CommonLayout::queryLeaderboard() {
    if (!hasLeaderboard || !m_pLeaderboard) return;
    WLeaderboard* board = m_pLeaderboard;
    // The state of the last round is reset before anything is sent, so that replies are judged
    // against this round only.
    board->showWhenDone = false;
    board->expectedReplies = 0;
    board->dataOk = true;
    if (board->tdgoldOn) {
        // Two boards with two requests each make 4; wingold adds 2, for at most 6. The count is
        // raised before the requests go out, so a reply never meets a number that is too low.
        board->expectedReplies += 4;
        requestBoard("tdgold");
        requestBoard("wkgold");
    }
    if (board->wingoldOn) {
        board->expectedReplies += 2;
        requestBoard("wingold");
    }
}

void CommonLayout::showLeaderboard() {
    if (!hasLeaderboard || !m_pLeaderboard) return;
    WLeaderboard* board = m_pLeaderboard;
    board->setVisible(true);
    board->beforeShow();
    // No reply yet and no failure noted means that a round is still open: the flag asks for the
    // display once it is done, and nothing is requested again.
    if (!board->replyArrived && board->dataOk) {
        board->showWhenDone = true;
        return;
    }
    if (!board->tdgoldOn) return;
    // Usable data is shown at once. Otherwise the lines below start a whole new round, with dataOk
    // set back to true so that the old failure does not count against it.
    if (board->dataOk) {
        board->show();
        return;
    }
    board->showWhenDone = true;
    board->dataOk = true;
    // tdgoldOn is known to be true here, so its 4 replies are always expected, and the total
    // matches what queryLeaderboard would count.
    board->expectedReplies = board->wingoldOn ? 6 : 4;
    requestBoard("tdgold");
    requestBoard("wkgold");
    if (board->wingoldOn) requestBoard("wingold");
}

// ---- small games and tutorial -------------------------------------------------------------

void CommonLayout::showEntertainment() {
    if (m_pEntertainment) m_pEntertainment->show();
}

void CommonLayout::showTiger() {
    if (!m_pEntertainment) return;
    // The small game lives inside the entertainment window, so it is made and attached once, on
    // the first call, and only shown after that.
    if (!m_pTiger) {
        m_pTiger = makeWindow<WTiger>(true);
        if (!m_pTiger) return;
        m_pEntertainment->addChild(m_pTiger);
    }
    m_pTiger->show();
}

void CommonLayout::showBlackJack() {
    if (!m_pEntertainment) return;
    if (!m_pBlackJack) {
        m_pBlackJack = makeWindow<WBlackJack>(true);
        if (!m_pBlackJack) return;
        m_pEntertainment->addChild(m_pBlackJack);
    }
    m_pBlackJack->show();
}

void CommonLayout::showGuidlines(int flag) {
    // Makes the tutorial window at most once. It also fills m_pGuide, which is why
    // getGuideWindow() returns null until then.
    auto makeGuide = [this] {
        if (m_pGameGuidelines) return;
        m_pGameGuidelines = makeWindow<WGameGuidelines>(true);
        if (!m_pGameGuidelines) return;
        m_pGuide = m_pGameGuidelines;
        addOnce(managerOf(SceneHall::singleton()), m_pGameGuidelines);
    };
    UIConfig* config = UIConfig::singeton();
    // After login two separate things happen: the request goes out if canPickGuidelines is set,
    // and the window is shown only if guidelines and the auto-start flag are both on. So the
    // window can be made and the request sent without anything being shown. Any other flag goes
    // straight to the display.
    if (flag == 0) {
        if (config->canPickGuidelines) {
            makeGuide();
            if (m_pGameGuidelines) m_pGameGuidelines->httpRequest(0, 0);
        }
        if (!config->guidelines || !WRegister::s_bAutoQuickStart) return;
    }
    makeGuide();
    if (m_pGameGuidelines) m_pGameGuidelines->show();
}

// ---- pictures by URL --------------------------------------------------------------------------

std::string CommonLayout::getLocalPathByUrl(const std::string& url, const std::string& prefix) {
    if (url.find('/') == std::string::npos) {
        engine::log("CommonLayout::getLocalPathByUrl: no name in %s", url.c_str());
        return std::string();
    }
    std::vector<std::string> pieces;
    split(url, "/", pieces);
    // The two branches have different value kinds, so the result is a temporary string in either
    // case. Binding it to a const reference keeps it alive to the end of the method.
    const std::string& last = pieces.empty() ? std::string() : pieces.back();
    std::string name = prefix + last;
    // The test looks at the bare last piece, because with an empty prefix "." and ".." would name
    // directories and not files. The length test covers the name with its prefix.
    if (last.empty() || last == "." || last == ".." || name.size() > kMaxPictureName) {
        engine::log("CommonLayout::getLocalPathByUrl: refused name of %s", url.c_str());
        return std::string();
    }
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + name;
    if (path.size() > kMaxPicturePath) {
        engine::log("CommonLayout::getLocalPathByUrl: path too long for %s", url.c_str());
        return std::string();
    }
    return path;
}

void CommonLayout::loadImgFromUrl(const char* url, LImage* image, const char* prefix) {
    if (!url) return;
    std::string path = getLocalPathByUrl(url, prefix ? prefix : "");
    if (path.empty()) return;
    // A cached file that exists but cannot be loaded falls through to a new download. Without an
    // image the request is sent in any case.
    if (image && FileAPI::fileExists(path.c_str()) && image->loadImage(path.c_str())) return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    // responseImgFromUrl ignores every reply whose request does not carry this same tag.
    request->setTag("url");
    request->setMaxReplySize(engine::HttpRequest::kFileReplyLimit);
    // The callback may be copied, and ImageHold may not, so the copies share one hold. The image
    // is released when the last of them goes.
    auto hold = std::make_shared<ImageHold>(image);
    request->setResponseCallback([this, hold](engine::HttpClient*, engine::HttpResponse* response) {
        responseImgFromUrl(response, hold->image);
    });
    engine::HttpClient::getInstance()->send(request);
}

void CommonLayout::responseImgFromUrl(engine::HttpResponse* response, LImage* image) {
    if (!response || !response->getRequest()) return;
    // All three must fit: a request can succeed as a transfer and still bring an error page, which
    // the test for 200 keeps out of the picture file.
    if (!response->isSucceeded() || response->getResponseCode() != 200 || response->getRequest()->getTag() != "url")
        return;
    std::string path = getLocalPathByUrl(response->getRequest()->getUrl(), "actpic");
    if (path.empty()) return;
    const std::vector<char>& data = response->getResponseData();
    // The size is passed along because picture data may contain zero bytes, which would end a
    // plain string early.
    if (FileAPI::writeStrToFile(path.c_str(), data.data(), static_cast<int>(data.size())) < 0)
        engine::log("CommonLayout::responseImgFromUrl: cannot write %s", path.c_str());
    if (image) image->loadImage(path.c_str());
}

// ---- other --------------------------------------------------------------------------------

void CommonLayout::shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e) {
    engine::log("imgurl 111 %s ", d ? d : "");
    GameTool::shareToQQ(a, b, c, d, e);
}

void CommonLayout::checkUsefulRange(LControl* node, const engine::Vec2& point, bool* inside) {
    if (!inside) return;
    *inside = false;
    if (!node) return;
    // The point is measured from the anchor. For a size of 100 by 40 with the anchor at 0.5, 0.5,
    // x must lie between -50 and 50 and y between -20 and 20, with the edges themselves outside.
    engine::Size s = node->getContentSize();
    engine::Vec2 a = node->getAnchorPoint();
    *inside = -s.width * a.x < point.x && point.x < s.width * (1 - a.x) && -s.height * a.y < point.y &&
              point.y < s.height * (1 - a.y);
}

void CommonLayout::showMsgHint(const char* text, float holdSeconds, float delaySeconds, bool fromTop) {
    if (!m_pMsgHint || !m_pLbHint) return;
    m_pMsgHint->setVisible(true);
    // A hint that is still sliding must be stopped before the new start position is set, or its
    // old movement would carry the window on.
    m_pMsgHint->stopAllActions();
    float height = m_pMsgHint->getContentSize().height;
    float designHeight = engine::Director::getInstance()->getWinSize().height;
    // With a height of 60 and a screen height of 720, the top form starts at 725 and comes to rest
    // at 665; the bottom form starts at -65 and rests at -5.
    float startY = fromTop ? designHeight + 5 : -height - 5;
    float travel = fromTop ? -height : height;
    m_pMsgHint->setPositionY(startY);
    m_pLbHint->setCaption(text ? text : "");
    engine::MoveBy* in = engine::MoveBy::create(1.0f, engine::Vec2(0, travel));
    // The steps run one after another: with a delay of 0.5 and a hold of 2 seconds the whole run
    // takes 0.5 + 1 + 2 + 1 = 4.5 seconds. The reversed move returns the window to its start
    // position, where it stays visible but out of the picture.
    m_pMsgHint->runAction(engine::Sequence::create(engine::Delay::create(delaySeconds), in,
                                                   engine::Delay::create(holdSeconds), in->reverse()));
}

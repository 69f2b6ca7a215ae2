/*
 * Runs the relief dialog on top of the plain message box. init builds the extra pieces hidden,
 * showRelief picks which of them appear and stores the callback, and a click turns into a result
 * number that the callback reads from the box. onReliefMsgClick then acts on that number: pay or
 * open the mall, take the relief, or ask for its state again. Mode flags must be set before the
 * box is shown, because showRelief reads them.
 */
#include "WReliefMsgBox.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "UIConfig.h"
#include "Shop/QuickPayment.h"
#include "engine/Types.h"

WReliefMsgBox* WReliefMsgBox::create() { return createHeld<WReliefMsgBox>(); }

bool WReliefMsgBox::init() {
    if (!WMsgBox::init()) return false;
    LWindow* panel = getPanel();
    m_pPicBack = LWindow::create();
    m_pBowl = LWindow::create();
    m_pBtnRally = LButton::create(this, &WReliefMsgBox::onReliefBtnClicked);
    m_pBtnGiveUp = LButton::create(this, &WReliefMsgBox::onReliefBtnClicked);
    m_pBtnBuy = LButton::create(this, &WReliefMsgBox::onReliefBtnClicked);
    m_pBtnPick = LButton::create(this, &WReliefMsgBox::onReliefBtnClicked);
    m_pBtnNewCancel = LButton::create(this, &WReliefMsgBox::onReliefBtnClicked);
    LControl* pieces[] = {m_pPicBack, m_pBowl, m_pBtnRally, m_pBtnGiveUp, m_pBtnBuy, m_pBtnPick, m_pBtnNewCancel};
    // Each piece is checked before use, and the layouts below rely on that because they call the
    // pieces without null checks.
    for (LControl* piece : pieces) {
        if (!piece) return false;
        piece->setVisible(false);
        // The picture back lies under the text.
        panel->addChild(piece, piece == m_pPicBack ? -1 : 0);
    }
    m_pPicBack->setCanTouch(false);
    m_pBowl->setCanTouch(false);
    readFromPlist(UIConfig::sharedDict(), "MsgBox");
    if (engine::ValueMap* box = getSectionByKey(UIConfig::sharedDict(), "CommonBox"))
        readFromPlistNew(box, "wReliefMsgBox");
    return true;
}

bool WReliefMsgBox::readFromPlistNew(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return false;
    m_pBtnBuy->readFromPlist(section, "btnBuy");
    m_pBtnPick->readFromPlist(section, "btnPick");
    m_pBtnNewCancel->readFromPlist(section, "btnNewCancel");
    m_pPicBack->readFromPlist(section, "wPicBack");
    m_pBtnGiveUp->readFromPlist(section, "btnGiveUp");
    m_pBtnRally->readFromPlist(section, "btnRally");
    m_pBowl->readFromPlist(section, "wBowl");
    return true;
}

void WReliefMsgBox::showRelief(const std::string& text, bool buy, bool take, bool cancel,
                               const LCallback<LControl*>& callback, int autoCloseMs, bool quickPay) {
    // The base box is shown without its own two buttons and callbacks, so the answer can come only
    // through the callback stored here.
    m_reliefCallback = callback;
    WMsgBox::showMsg(text, false, false, nullptr, nullptr, autoCloseMs);
    m_pBtnBuy->setVisible(buy);
    m_pBtnPick->setVisible(take);
    m_pBtnNewCancel->setVisible(cancel);
    // Rally mode wins over the bowl: the two decorations never show together, and the rally flag
    // lasts for one showing.
    if (m_bRally) {
        m_pBtnRally->setVisible(true);
        m_pBtnGiveUp->setVisible(true);
        m_pPicBack->setVisible(true);
        m_pBowl->setVisible(false);
        m_bRally = false;
    } else {
        m_pBtnRally->setVisible(false);
        m_pBtnGiveUp->setVisible(false);
        m_pPicBack->setVisible(false);
        m_pBowl->setVisible(m_bBowl);
        m_bBowl = false;
    }
    m_bQuickPay = quickPay;
}

void WReliefMsgBox::onReliefBtnClicked(LControl* sender, const engine::Vec2&) {
    if (sender == m_pBtnBuy || sender == m_pBtnRally)
        m_nResult = 1;
    else if (sender == m_pBtnPick)
        m_nResult = 2;
    else
        m_nResult = 0;
    // The box is hidden before the callback runs, so a handler that shows it again is not undone.
    // The callback is copied for the same reason: a new showMsg would overwrite m_reliefCallback
    // while it is running.
    setVisible(false);
    LCallback<LControl*> callback = m_reliefCallback;
    callback(this);
}

void WReliefMsgBox::onReliefMsgClick(LControl*) {
    switch (m_nResult) {
    case 1:
        // Quick payment is good for one purchase; after that the same result opens the mall until
        // showRelief sets the flag again.
        if (m_bQuickPay) {
            QuickPayment::singleton()->doQuickPay();
            m_bQuickPay = false;
        } else if (CommonLayout* layout = CommonLayout::singleton()) {
            layout->onBtnMallCLick(nullptr, engine::Vec2());
        }
        break;
    case 2:
        pickRelief();
        break;
    default:
        // The state is asked for again only if someone set the cancel flag, and only once per
        // setting.
        if (m_btCancelFlag) {
            askReliefState();
            m_btCancelFlag = 0;
        }
        break;
    }
}

void WReliefMsgBox::pickRelief() {
    Packets::CSRelief relief;
    // The same packet serves both requests: take 1 claims the relief, take 0 in askReliefState
    // only queries it.
    relief.take = 1;
    NetManager::SendPacket(&relief);
}

void WReliefMsgBox::askReliefState() {
    Packets::CSRelief relief;
    relief.take = 0;
    NetManager::SendPacket(&relief);
}

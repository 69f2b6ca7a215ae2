/*
 * Offers a revive with a choice of fees and sends the player's decision as one number. show()
 * fills the rows and starts the clock, onCbxClicked() keeps a single row ticked, and
 * onBtnClicked() turns the ticked row into a CSRelive packet. visit() measures the time since
 * m_nShowTick and answers as Cancel once m_nDecisionMs has passed. A row's number serves as its
 * index in the list, as the tag of its controls and, plus one, as the choice sent.
 */
#include "WRelive.h"

#include <cstdio>

#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/RoomPackets.h"
#include "PopIn.h"
#include "Shop/WBag.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

// Cut to 32 bits; differences are taken unsigned, so they survive a wrap: from 0xFFFFFFF0 to 0x10
// is 32 ms.
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }


} // namespace

WRelive::~WRelive() = default;

bool WRelive::init() {
    if (!LWindow::init()) return false;
    m_pMsg = adopt(LRichText::create(), this);
    m_pBtnOk = adopt(LButton::create(this, &WRelive::onBtnClicked), this);
    m_pBtnCancel = adopt(LButton::create(this, &WRelive::onBtnClicked), this);
    m_pFeeList = adopt(LListView::create(), this);
    LWindow::setVisible(false);
    readFromPlist(UIConfig::sharedDict(), "wRelive");
    return m_pMsg && m_pBtnOk && m_pBtnCancel && m_pFeeList;
}

void WRelive::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    LWindow::readFromPlist(dict, key);
    m_pBtnCancel->readFromPlist(s, "btnCancel");
    m_pMsg->readFromPlist(s, "Msg");
    m_pBtnOk->readFromPlist(s, "btnOk");
    m_pFeeList->readFromPlist(s, "lvFeeItem");
    // Kept as names because the check boxes do not exist yet; show() creates them for each offer.
    m_sBoxUp = text(s, "cbxFileUp");
    m_sBoxDown = text(s, "cbxFileDown");
}

// A call that changes nothing must not touch m_nShowTick, or showing an open window again would
// prolong the decision time.
void WRelive::setVisible(bool visible) {
    if (visible == isVisible()) return;
    m_nShowTick = runTick();
    LWindow::setVisible(visible);
}

// Accepts any number, including the -1 that onCbxClicked() uses for a missing sender.
LCheckBox* WRelive::rowBox(int i) const {
    if (i < 0 || i >= m_pFeeList->getCount()) return nullptr;
    auto* row = dynamic_cast<LListItem*>(m_pFeeList->getChildren()[static_cast<size_t>(i)]);
    return row ? dynamic_cast<LCheckBox*>(row->getSubitem(0)) : nullptr;
}

// When fees is not null it needs an entry for every name in feeItems, since both are read with the
// same index. A null fees counts as amount 0.
void WRelive::show(int seconds, int revivesLeft, const int32_t* fees, const std::vector<std::string>& feeItems) {
    m_nDecisionMs = seconds * 1000;
    char text[256];
    std::snprintf(text, sizeof text, "您还可以复活<C=255>%d</>次，复活后可以继续比赛。请于<TIME=-%d C=255>内复活！",
                  revivesLeft, seconds);
    m_sMessage = text;
    m_pMsg->setCaption(m_sMessage);
    m_pFeeList->clean();
    auto addRow = [this](int i, const std::string& caption, bool enabled, bool checked) {
        LListItem* row = LListItem::create();
        if (!row) return;
        m_pFeeList->addChild(row);
        // A row the player cannot pay for gets no handler on its box or its label, so a click
        // cannot tick it.
        LCheckBox* box = enabled ? LCheckBox::create(this, &WRelive::onCbxClicked) : LCheckBox::create();
        box->setUpFileName(m_sBoxUp.c_str());
        box->setDownFileName(m_sBoxDown.c_str());
        box->setTag(i);
        box->setChecked(checked);
        box->setEnabled(enabled);
        row->addSubitem(box, 0);
        LLabelTTF* label = LLabelTTF::create(caption.c_str(), "sans", 24);
        label->setTag(i);
        if (enabled)
            label->setOnTouches(this, nullptr, nullptr, &WRelive::onCbxClicked);
        else
            label->setColor(engine::Color3B(128, 128, 128));
        row->addSubitem(label, 1);
        // Set again after addSubitem() so that both controls surely carry the row number, which
        // onCbxClicked() reads from whichever was touched.
        box->setTag(i);
        label->setTag(i);
    };
    // Free without any fee items, or on the last revive when its first amount is 0. One ticked row
    // then stands for the offer, and OK sends 1.
    bool free = feeItems.empty() || (revivesLeft == 1 && fees && fees[0] == 0);
    if (free) {
        addRow(0, "免费复活", true, true);
        m_pBtnOk->setEnabled(true);
    } else {
        bool any = false;
        for (size_t i = 0; i < feeItems.size(); ++i) {
            int amount = fees ? fees[i] : 0;
            bool affordable = WBag::sharedHas(feeItems[i], amount);
            std::snprintf(text, sizeof text, "%s ×%d", feeItems[i].c_str(), amount);
            // The first affordable row starts ticked. If the bag covers rows 1 and 2 but not row
            // 0, row 1 is ticked and OK sends 2; if it covers none, OK is disabled.
            addRow(static_cast<int>(i), text, affordable, affordable && !any);
            any = any || affordable;
        }
        m_pBtnOk->setEnabled(any);
    }
    m_pFeeList->resize();
    m_pFeeList->setItemIndex(0);
    // A new offer restarts the decision time.
    LWindow::setVisible(false);
    // Works because the base call has just hidden the window; with it still shown, setVisible()
    // would return early and keep the old start time.
    setVisible(true);
}

void WRelive::onCbxClicked(LControl* sender, const engine::Vec2&) {
    int row = sender ? sender->getTag() : -1;
    m_pFeeList->setItemIndex(row);
    if (!rowBox(row)) return;
    // Sets every box afresh, so clicking the ticked row leaves it ticked instead of clearing the
    // choice.
    for (int i = 0; i < m_pFeeList->getCount(); ++i)
        if (LCheckBox* box = rowBox(i)) box->setChecked(i == row);
}

// Hiding comes first, which stops visit() from sending a second answer when the time runs out.
void WRelive::onBtnClicked(LControl* sender, const engine::Vec2&) {
    setVisible(false);
    int choice = 0;
    for (int i = 0; i < m_pFeeList->getCount() && choice == 0; ++i)
        if (LCheckBox* box = rowBox(i))
            if (box->isChecked()) choice = i + 1;
    engine::log("当前选择的复活费用序号是：%d", choice);
    Packets::CSRelive m;
    // 0 declines, and row i is sent as i + 1. OK with no ticked row falls back to 1, while any
    // sender other than the OK button sends 0.
    m.choice = static_cast<uint8_t>(sender == m_pBtnOk ? (choice == 0 ? 1 : choice) : 0);
    NetManager::SendPacket(&m);
}

void WRelive::visit() {
    if (!isVisible()) return;
    int elapsed = static_cast<int>(runTick() - m_nShowTick);
    // An offer of 10 seconds lasts through 10000 ms and is declined at the first visit after that.
    if (elapsed > m_nDecisionMs) {
        onBtnClicked(m_pBtnCancel, engine::Vec2());
        return;
    }
    engine::Size design = engine::Director::getInstance()->getWinSize();
    // Drawn before the window itself, so it darkens what lies behind and not the offer.
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(design.width, design.height), engine::Color4F(0, 0, 0, 0.2f));
    scaleAboutCentre(this, popInScale(elapsed));
    LWindow::visit();
}

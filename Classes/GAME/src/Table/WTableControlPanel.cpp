/*
 * Builds the table's button bar, lays it out and handles two of its buttons itself. The other six
 * report to the shared CommonLayout when there is one, and are made without a handler otherwise.
 * The auto-play button's tag holds the state its next press will send; init(), a press and the
 * table's state changes all write it. Showing the bar registers it for closing by an outside
 * touch, which comes back through onControlNeedClose().
 */
#include "WTableControlPanel.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "Packets/RoomPackets.h"
#include "TableNet.h"
#include "TableRoomLink.h"

WTableControlPanel* WTableControlPanel::create() { return createHeld<WTableControlPanel>(); }

WTableControlPanel::WTableControlPanel() = default;

// The two unattached buttons have no parent to give up their creation reference.
WTableControlPanel::~WTableControlPanel() {
    if (m_pBtnTask) m_pBtnTask->giveUpCreationReference();
    if (m_pBtnRelation) m_pBtnRelation->giveUpCreationReference();
}

bool WTableControlPanel::init() {
    if (!LWindow::init()) return false;
    CommonLayout* common = CommonLayout::singleton();
    m_pBtnSetup = common ? LButton::create(common, &CommonLayout::onBtnSetupClick) : LButton::create();
    m_pBtnEmotion = common ? LButton::create(common, &CommonLayout::onBtnEmotionClick) : LButton::create();
    m_pBtnShop = common ? LButton::create(common, &CommonLayout::onBtnMallCLick) : LButton::create();
    m_pBtnBag = common ? LButton::create(common, &CommonLayout::onBtnBagClick) : LButton::create();
    m_pBtnTask = common ? LButton::create(common, &CommonLayout::onBtnTaskClick) : LButton::create();
    m_pBtnRelation = common ? LButton::create(common, &CommonLayout::onBtnRelationClick) : LButton::create();
    m_pBtnReturnRoom = LButton::create(this, &WTableControlPanel::onBtnReturnRoomClick);
    m_pBtnAutoOutCard = LButton::create(this, &WTableControlPanel::onBtnAutoOutCardClick);
    // Task and relation must stay out of this list as long as the destructor gives up their
    // creation references; a parent would do that too.
    for (LButton* b : {m_pBtnSetup, m_pBtnAutoOutCard, m_pBtnEmotion, m_pBtnShop, m_pBtnBag, m_pBtnReturnRoom})
        if (b) addChild(b);
    if (m_pBtnAutoOutCard) m_pBtnAutoOutCard->setQVTag(1);
    return true;
}

void WTableControlPanel::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
    // The second argument clears the registration, hence the negation. Equal values have returned
    // above, so showing and hiding stay paired.
    LControl::setNeedCloseControl(this, !visible);
}

void WTableControlPanel::readFromPlist(engine::ValueMap* dict, const char* key) { readLayout(dict, key); }

int WTableControlPanel::readLayout(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return 0;
    LWindow::readFromPlist(dict, key);
    // Names and buttons are matched by index, so both arrays must keep the same order and length.
    const char* keys[8] = {"btnSetup", "btnEmotion", "btnShop", "btnBag", "btnTask", "btnRelation", "btnReturnRoom", "btnAutoOutCard"};
    LButton* buttons[8] = {m_pBtnSetup, m_pBtnEmotion, m_pBtnShop, m_pBtnBag, m_pBtnTask, m_pBtnRelation, m_pBtnReturnRoom, m_pBtnAutoOutCard};
    for (int i = 0; i < 8; ++i)
        if (buttons[i]) buttons[i]->readFromPlist(section, keys[i]);
    return 1;
}

void WTableControlPanel::onControlNeedClose(LControl* control) {
    // Hiding through setVisible() also clears the registration; requests about other controls go
    // to the base class.
    if (control == this)
        setVisible(false);
    else
        LWindow::onControlNeedClose(control);
}

// A state outside 0 to 7 changes nothing. Disabling leaves the tag alone, since the next state
// from 1 to 6 sets it to 1 anyway.
void WTableControlPanel::onGameStateChanged(int state) {
    if (!m_pBtnAutoOutCard) return;
    if (state == 0 || state == 7) {
        m_pBtnAutoOutCard->setEnabled(false);
    } else if (state >= 1 && state <= 6) {
        m_pBtnAutoOutCard->setEnabled(true);
        m_pBtnAutoOutCard->setQVTag(1);
    }
}

void WTableControlPanel::onBtnAutoOutCardClick(LControl*, const engine::Vec2&) {
    Packets::CSAutoOutCard message;
    // The tag is sent before it is flipped: the first press sends 1 and leaves 0, the next sends 0
    // and leaves 1, unless a state change has set it back to 1 in between.
    message.state = static_cast<uint8_t>(m_pBtnAutoOutCard->getQVTag());
    TableNet::send(&message);
    m_pBtnAutoOutCard->setQVTag(m_pBtnAutoOutCard->getQVTag() == 1 ? 0 : 1);
    setVisible(false);
}

void WTableControlPanel::onBtnReturnRoomClick(LControl* sender, const engine::Vec2&) {
    if (sender) sender->setVisible(false);
    TableRoomLink::askLeavePlay();
}

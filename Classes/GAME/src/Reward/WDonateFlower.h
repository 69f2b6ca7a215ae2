#pragma once
// The flower donation of the star rooms: the room list's flower kinds, the own gold, a donation
// of the chosen flower to the selected star (or a quick payment when the gold is short), and the
// award display when the server confirms one.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class LButton;
class LCheckBox;
class LLabelTTF;
class LListView;
class WRoomList;

class WDonateFlower : public LWindow {
public:
    static WDonateFlower* create() { return createHeld<WDonateFlower>(); }
    WDonateFlower() = default;
    ~WDonateFlower() override = default;
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Showing rebuilds the flower items first.
    void setVisible(bool visible) override;
    // The gold caption follows the own gold while shown.
    void visit() override;

    void showDonateList();
    // One confirmed donation: the star panel refreshes and the award overlay plays the flower
    // with the intimacy and charity gained (the giver and the other value are not shown).
    void showDonateAnimation(const char* giver, int effect, int otherPoints, int charityPoints, int intimacy);

    void onItemBarClick(LControl* sender, const engine::Vec2& point);
    void onBtnDonateClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);

    const std::vector<LCheckBox*>& items() const { return m_vItems; }
    int selectedIndex() const { return m_nSelected; }
    LListView* getList() const { return m_pList; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LButton* getPayButton() const { return m_pBtnPay; }
    LButton* getDonateButton() const { return m_pBtnOK; }
    LButton* getCloseButton() const { return m_pBtnClose; }

private:
    static WRoomList* roomList();

    LWindow* m_pBack = nullptr;
    LWindow* m_pTitle = nullptr;
    LWindow* m_pGoldBack = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBtnPay = nullptr;
    LButton* m_pBtnOK = nullptr;
    LListView* m_pList = nullptr;
    engine::ValueMap* m_pListDict = nullptr;
    std::string m_sIconPath;
    // Item i stands for flower kind i of the room list; the list view owns them.
    std::vector<LCheckBox*> m_vItems;
    int m_nSelected = 0;
    // The gold the caption shows.
    long long m_nShownGold = 0;
    bool m_bGoldShown = false;
};

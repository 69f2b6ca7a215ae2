#pragma once
// The mall: two tabs over one back panel, recharge (the recharge shop, paid with money) and
// goods (the goods shop, paid with diamonds). Both shops are children of the back panel.
#include "LWindow.h"

class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;

class WMall : public LWindow {
public:
    enum ShopType { kRecharge = 0, kGoods = 1 };

    static WMall* create();
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The panel the shops are drawn in (the mall's first child window).
    LWindow* getPanel() const { return m_pBack; }
    // Hides both shops, opens the tab (other values open none) and shows the mall.
    void show(int type);
    // The type of the last show.
    int getTab() const { return m_nTab; }

    void onCbCoinClicked(LControl* sender, const engine::Vec2& point);
    void onCbGoldClicked(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClicked(LControl* sender, const engine::Vec2& point);

    LCheckBox* getGoodsTab() const { return m_pCbGold; }
    LCheckBox* getRechargeTab() const { return m_pCbCoin; }
    LLabelTTF* getHint() const { return m_pLbHint; }
    LButton* getCloseButton() const { return m_pBtnClose; }

private:
    LWindow* m_pBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LWindow* m_pWinNameBack = nullptr;
    LImage* m_pImgWinName = nullptr;
    LWindow* m_pContentBack = nullptr;
    LWindow* m_pCheckBoxBack = nullptr;
    LCheckBox* m_pCbGold = nullptr;
    LCheckBox* m_pCbCoin = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    int m_nTab = -1;
};

#pragma once
// The table control bar: setup, auto-play, emotion, shop, bag and return buttons (task and
// relation are made and laid out but never attached). It closes on a touch outside it, follows
// the table state and provides the table's leave operation.
#include "LWindow.h"

class LButton;

class WTableControlPanel : public LWindow {
public:
    static WTableControlPanel* create();
    WTableControlPanel();
    ~WTableControlPanel() override;
    bool init() override;
    // Registers (or clears) the bar as the pop-up closed by an outside touch; equal values do nothing.
    void setVisible(bool visible) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // 0 when the section is missing.
    int readLayout(engine::ValueMap* dict, const char* key);
    void onControlNeedClose(LControl* control) override;

    // 0 and 7 disable the auto-play button; 1 to 6 enable it and make its next press send 1.
    void onGameStateChanged(int state);
    void onBtnAutoOutCardClick(LControl* sender, const engine::Vec2& point);
    // Hides the receiving control, then asks the room to leave the table.
    void onBtnReturnRoomClick(LControl* sender, const engine::Vec2& point);

    LButton* getAutoButton() const { return m_pBtnAutoOutCard; }
    LButton* getReturnButton() const { return m_pBtnReturnRoom; }

private:
    LButton* m_pBtnSetup = nullptr;
    LButton* m_pBtnEmotion = nullptr;
    LButton* m_pBtnShop = nullptr;
    LButton* m_pBtnBag = nullptr;
    LButton* m_pBtnTask = nullptr;
    LButton* m_pBtnRelation = nullptr;
    LButton* m_pBtnReturnRoom = nullptr;
    LButton* m_pBtnAutoOutCard = nullptr;
};

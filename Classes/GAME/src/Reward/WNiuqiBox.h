/*
 * Keeps the window's state: a reward table by room and index, parallel lists of rooms, tabs and
 * list views, and the pick and reveal order of the current box round. Data comes in through
 * setReward and CreateRewardList for the lists, changeNiuqiBar for the bar and showOpenBoxResult
 * for the prize. Control pointers are null until readFromPlist builds them, so users of the
 * getters have to expect null.
 */
#pragma once
// The bull-luck window of the five-seat table: the bar the server fills, the rooms' reward
// lists behind a tap on it, and the five prize boxes of a full bar, shuffled, picked and
// revealed with the server's prize.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;

namespace engine {
class ParticleSystem;
class ProgressTimer;
}

// room and index name the slot in the window's table that setReward writes, and kind selects the
// picture through iconFor.
struct NIUQIREWARD {
    uint8_t room = 0;
    uint8_t index = 0;
    int32_t count = 0;
    std::string name;
    int32_t kind = 0;
};

// 0 gold, 1 diamonds, 2 coupons, 3 any other item.
int niuqiKindOf(const std::string& name);

class WNiuqiBox : public LWindow {
public:
    static constexpr int kRooms = 8;
    // Entries 0 to 14 can be listed per room, but the five boxes draw on entries 0 to 4 alone.
    static constexpr int kEntries = 15;

    static WNiuqiBox* create() { return createHeld<WNiuqiBox>(); }
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void visit() override;

    void changeNiuqiBar(int value, int fromStored);
    void progressBarAct(float seconds, float target, int unused);
    void onProgressBarActOver();
    void onNiuqiBarRunning();
    void onBtnClick(LControl* sender, const engine::Vec2& point);
    void CreateRewardList(uint8_t room, int count);
    void showRewardList(int tab);
    void onCbTabClick(LControl* sender, const engine::Vec2& point);
    void initializeData();
    void showOpenBox(int mode);
    void hideOtherBox();
    void waitingForChoose();
    void onCKBoxClick(LControl* sender, const engine::Vec2& point);
    void showOpenBoxResult(int index);
    void showOtherBox();
    void hideChoosePanel();
    static void getRandIndex(int kept, std::vector<int>& list);

    // Stores a list entry; false (nothing stored) outside the table.
    bool setReward(const NIUQIREWARD& reward);
    // Reads without a range test, unlike setReward: room has to be 0 to 7 and index 0 to 14.
    const NIUQIREWARD& reward(int room, int index) const { return m_rewards[room][index]; }

    LWindow* getBar() const { return m_pBar; }
    engine::ProgressTimer* getProgress() const { return m_pProgress; }
    LLabelTTF* getBarLabel() const { return m_pLbNiuqi; }
    LWindow* getRewardPanel() const { return m_pReward; }
    LWindow* getChoosePanel() const { return m_pOpenBox; }
    LButton* getBox(int i) const { return m_pBoxes[i]; }
    LImage* getBoxIcon(int i) const { return m_pBoxIcons[i]; }
    LLabelTTF* getBoxCount(int i) const { return m_pBoxCounts[i]; }
    LImage* getOpenBoxImage() const { return m_pImgOpenBox; }
    LLabelTTF* getHint() const { return m_pLbHint; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    const std::vector<LCheckBox*>& tabs() const { return m_vTabs; }
    const std::vector<LListView*>& lists() const { return m_vLists; }
    const std::vector<uint8_t>& rooms() const { return m_vRooms; }
    // Empty before the first result; after one, the last element is the prize's index.
    const std::vector<int>& revealOrder() const { return m_vReveal; }
    int chosenBox() const { return m_nChosen; }
    uint8_t currentRoom() const { return m_btRoom; }
    bool isRunning() const { return m_bRunning; }
    // Tests and the room scene: the room the bar belongs to.
    void setCurrentRoom(uint8_t room) { m_btRoom = room; }
    // A kind outside the range, such as -1 or 9, takes picture 3, the one for other items.
    const std::string& iconFor(int kind) const { return m_sIcons[kind >= 0 && kind < 5 ? kind : 3]; }

    // Current and full points: the settlement window offers bull luck while below full.
    int m_nPoints = 0;
    int m_nMax = 100;

private:
    void showBoxContent(int box, const NIUQIREWARD& r, const engine::Color3B& tint);
    bool isFull() const;

    int m_nChosen = 0;
    NIUQIREWARD m_rewards[kRooms][kEntries];
    LWindow* m_pBar = nullptr;
    engine::ProgressTimer* m_pProgress = nullptr;
    engine::Node* m_pAniFull = nullptr;
    engine::Node* m_pAniFlag = nullptr;
    LLabelTTF* m_pLbNiuqi = nullptr;
    LWindow* m_pReward = nullptr;
    LWindow* m_pRewardBack = nullptr;
    LButton* m_pBtnCancel = nullptr;
    std::vector<LCheckBox*> m_vTabs;
    std::vector<LListView*> m_vLists;
    std::vector<uint8_t> m_vRooms;
    std::string m_sIcons[5];
    LRichText* m_pRtHint = nullptr;
    LWindow* m_pOpenBox = nullptr;
    LWindow* m_pOpenBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBoxes[5] = {};
    LImage* m_pBoxIcons[5] = {};
    LLabelTTF* m_pBoxCounts[5] = {};
    LImage* m_pImgOpenBox = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    engine::ParticleSystem* m_pParticles = nullptr;
    // Set by progressBarAct and cleared by its end callback; visit follows the bar in between.
    bool m_bRunning = false;
    uint8_t m_btRoom = 0;
    std::vector<int> m_vReveal;
    // Taken once from the layout, before a box has moved; both the shuffle and the reset use them
    // as targets.
    engine::Vec2 m_homes[5];
    // Counts survive initializeData, so a count above 0 does not prove that a room has a list now;
    // its entry in m_vRooms does.
    int m_nListCounts[kRooms] = {};
    bool m_bLaidOut = false;
};

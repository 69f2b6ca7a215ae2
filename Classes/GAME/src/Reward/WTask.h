#pragma once
// The task window: the server's tasks in tabs, one row per task with its action button, the
// accept and claim requests, the action a task asks for, and the reward popup of a claim.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/RoomTaskPackets.h"

class LButton;
class LCheckBox;
class LLabelTTF;
class LListView;

namespace engine {
class ParticleSystem;
}

// What a claimed task paid out.
struct TASKREWARD {
    static constexpr int kMaxItems = 32;
    uint8_t count = 0;
    std::string names[kMaxItems];
    int32_t counts[kMaxItems] = {};
};

class WTask : public LWindow {
public:
    static WTask* create() { return createHeld<WTask>(); }
    WTask();
    ~WTask() override;
    bool init() override;
    // Showing while the rebuild-on-show flag is set rebuilds first.
    void setVisible(bool visible) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void createItem(Packets::TASKINFO task, int rowTag);
    void showList(LListView* unused);
    void sortTaskInfo();
    void createAllList();
    void delTaskByID(unsigned taskId);
    void showTaskReward(TASKREWARD reward);

    void onCbTabClick(LControl* sender, const engine::Vec2& point);
    void onBtnActivityClick(LControl* sender, const engine::Vec2& point);
    void onBtnClick(LControl* sender, const engine::Vec2& point);

    // Forgets every listed task (a change of account); the rows stay until the next rebuild.
    void clearTaskList() { m_vTaskList.clear(); }

    const std::vector<LCheckBox*>& tabs() const { return m_vTabs; }
    const std::vector<LListView*>& tabLists() const { return m_vTabLists; }
    const std::vector<int>& tabNumbers() const { return m_vTabNumbers; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LWindow* getRewardPopup() const { return m_pReward; }
    LWindow* getRewardBack() const { return m_pRewardBack; }
    LButton* getOkButton() const { return m_pBtnOK; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LLabelTTF* getVipLabel() const { return m_pLbToBeVip; }
    const std::vector<LWindow*>& rewardItems() const { return m_vRewardItems; }
    int rebuildOnShow() const { return m_nRebuildOnShow; }
    int rememberedTab() const { return m_nRememberedTab; }

    std::vector<Packets::TASKINFO> m_vTaskList;
    // A list's badge count that came before the hall was made; the hall shows and clears it.
    int m_nPendingBadge = 0;

private:
    engine::ValueMap* sectionDict() const;

    LWindow* m_pBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LWindow* m_pReward = nullptr;
    LWindow* m_pRewardBack = nullptr;
    LButton* m_pBtnOK = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LLabelTTF* m_pLbTitle = nullptr;
    LLabelTTF* m_pLbToBeVip = nullptr;
    engine::ParticleSystem* m_pParticles = nullptr;
    std::vector<LCheckBox*> m_vTabs;
    std::vector<LListView*> m_vTabLists;
    std::vector<int> m_vTabNumbers;
    int m_nTabCount = 0;
    int m_nRememberedTab = 0;
    std::vector<LWindow*> m_vRewardItems;
    engine::Vec2 m_okPos;
    engine::Vec2 m_ccpCenter;
    int m_nGoVip = 0;
    std::string m_sShareImage;
    std::string m_sShareTarget;
    int m_nRebuildOnShow = 0;
    bool m_bLaidOut = false;
};

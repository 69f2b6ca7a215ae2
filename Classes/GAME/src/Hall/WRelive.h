#pragma once
// The tournament revive offer: revives left and a countdown, the fee choices (or a free revive),
// one choice at a time; OK, Cancel or the time running out each answer the server once.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class LButton;
class LCheckBox;
class LListView;
class LRichText;

class WRelive : public LWindow {
public:
    static WRelive* create() { return createHeld<WRelive>(); }
    ~WRelive() override;
    // Laid out from the top-level section "wRelive".
    bool init() override;
    void setVisible(bool visible) override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Decision seconds, revives left, the amount of each choice and its item name.
    void show(int seconds, int revivesLeft, const int32_t* fees, const std::vector<std::string>& feeItems);
    void onBtnClicked(LControl* sender, const engine::Vec2& point);
    void onCbxClicked(LControl* sender, const engine::Vec2& point);

    LButton* getOKButton() const { return m_pBtnOk; }
    LButton* getCancelButton() const { return m_pBtnCancel; }
    LRichText* getMsg() const { return m_pMsg; }
    LListView* getFeeList() const { return m_pFeeList; }
    const std::string& getMessageText() const { return m_sMessage; }
    // The check box of choice row i, or null.
    LCheckBox* rowBox(int i) const;
    int getDecisionMs() const { return m_nDecisionMs; }

private:
    template <class T>
    friend T* createHeld();
    WRelive() = default;

    LButton* m_pBtnOk = nullptr;
    LButton* m_pBtnCancel = nullptr;
    LRichText* m_pMsg = nullptr;
    LListView* m_pFeeList = nullptr;
    uint32_t m_nShowTick = 0;
    std::string m_sBoxUp;
    std::string m_sBoxDown;
    int m_nDecisionMs = 0;
    std::string m_sMessage;
};

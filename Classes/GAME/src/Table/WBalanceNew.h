#pragma once
// The settlement window of a five-seat round: the own result (win or loss panel and sound,
// experience, level, head, gold change, the own cards with the niu glyph), a row per other
// player, the banker mark, a win or loss animation pair, and the way on: continue, return to
// the room, a higher room, recharge on low gold, and after a win (bull-luck bar not full) the
// choice of taking it as gold or as bull-luck points. Continues by itself after 5 s.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"
#include "Packets/TablePackets.h"

class LButton;
class LImage;
class LLabelBMFont;
class LLabelTTF;
class LListView;
namespace engine {
class Armature;
}

class WBalanceNew : public LWindow {
public:
    static constexpr int kMaxBankerPos = 5;
    static constexpr int kMaxArmatures = 4;

    static WBalanceNew* create();
    WBalanceNew();
    ~WBalanceNew() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // 0 when the section is missing.
    int readLayout(engine::ValueMap* dict, const char* key);
    // Reads again only the child entry `child` of the window's entry, as readLayout() does;
    // false (nothing read) when it names none of them, e.g. one of the window's own keys.
    bool readChild(engine::ValueMap* dict, const char* key, const char* child);
    // Reads again only the window's own entries (its keys, the card point, the back pictures'
    // names, the fonts, the hint text), as readLayout() does.
    void readOwn(engine::ValueMap* dict, const char* key);

    // The round's result, copied whole.
    void setResult(const Packets::GAMERESULT& result) { m_result = result; }
    const Packets::GAMERESULT& result() const { return m_result; }
    void showBalance();
    void showHandCards(int seat);
    void showBanlanceAction();
    bool boShowToHigher();
    void onBtnContinueClick(LControl* sender, const engine::Vec2& point);
    void onBtnReturnClick(LControl* sender, const engine::Vec2& point);
    void onToHigherClick();
    void onBtnToHigher(LControl* sender, const engine::Vec2& point);
    void onBtnCZClick(LControl* sender, const engine::Vec2& point);

    // The name of a niu value ("" outside 0..15).
    const char* niuName(int value) const;
    int isWon() const { return m_btWon; }
    bool isChoiceShown() const;
    LWindow* panel() const { return m_pBack; }
    LListView* list() const { return m_pList; }
    LButton* button(const char* key) const;
    LLabelBMFont* timerLabel(bool niuqi) const { return niuqi ? m_pLbTimerNQ : m_pLbTimer; }
    LLabelBMFont* goldLabel() const { return m_pMyGold; }
    LLabelBMFont* niuGlyph() const { return m_pNNType; }
    LImage* lowGold() const { return m_pGoldLess; }
    LWindow* bankerMark() const { return m_pBankerFlag; }
    const std::vector<engine::Vec2>& bankerPositions() const { return m_bankerPos; }
    LWindow* title(int i) const { return i == 0 || i == 1 ? m_pTitle[i] : nullptr; }
    engine::Armature* armature(int i) const { return i >= 0 && i < kMaxArmatures ? m_pAni[i] : nullptr; }
    LImage* expFill() const { return m_pExp1; }
    LImage* expBack() const { return m_pExp0; }

private:
    bool readChildren(engine::ValueMap* section, const char* child);
    void addRow(const char* name, const char* niu, const char* gold);

    Packets::GAMERESULT m_result{};
    unsigned m_nShownTick = 0;
    uint8_t m_btWon = 0;
    uint8_t m_btAction = 0;
    int m_nHigher = 0;
    std::string m_winFnt;
    std::string m_lostFnt;
    std::string m_backFile[2];
    std::string m_rowFile[2];
    engine::Vec2 m_cardPos;
    std::vector<engine::Vec2> m_bankerPos;
    std::string m_niuNames[16];
    engine::Armature* m_pAni[kMaxArmatures] = {};

    LWindow* m_pBack = nullptr;
    LWindow* m_pTitle[2] = {};
    LImage* m_pExp0 = nullptr;
    LImage* m_pExp1 = nullptr;
    LLabelTTF* m_pLbExp = nullptr;
    LLabelTTF* m_pLbLevel = nullptr;
    LWindow* m_pHeadFrame = nullptr;
    LImage* m_pHead = nullptr;
    LLabelBMFont* m_pMyGold = nullptr;
    LLabelBMFont* m_pNNType = nullptr;
    LListView* m_pList = nullptr;
    LWindow* m_pBankerFlag = nullptr;
    LButton* m_pBtnReturn = nullptr;
    LButton* m_pBtnContinue = nullptr;
    LButton* m_pBtnByGold = nullptr;
    LButton* m_pBtnByNiuqi = nullptr;
    LWindow* m_pType0 = nullptr;
    LWindow* m_pType1 = nullptr;
    LLabelBMFont* m_pLbCount0 = nullptr;
    LLabelBMFont* m_pLbCount1 = nullptr;
    LLabelBMFont* m_pLbTimer = nullptr;
    LLabelBMFont* m_pLbTimerNQ = nullptr;
    LLabelTTF* m_pLbNQHint = nullptr;
    LButton* m_pBtnToHigher = nullptr;
    LImage* m_pGoldLess = nullptr;
    LButton* m_pBtnCZ = nullptr;
    LImage* m_pHidden[6] = {};
    LButton* m_pBtnShare = nullptr;
};

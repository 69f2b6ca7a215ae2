#pragma once
// The hundred-player table's settlement window: over a dimmed screen, from 800 ms after it was
// filled, the round's gold result (the banker's when the player was the banker), the
// experience gained and level, both pictures and the banker's result, with a win or loss
// animation; it closes itself after its count-down or by continue (or the back key, which
// leaves the table). Closing releases the hold of the game-over message.
#include <cstdint>
#include <string>

#include "LWindow.h"
#include "Packets/Table100Packets.h"

namespace engine {
class Armature;
}
class LButton;
class LImage;
class LLabelBMFont;
class LLabelTTF;

class WBalance : public LWindow {
public:
    static WBalance* create();
    WBalance();
    ~WBalance() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again only the child entry `child` of the window's entry, as readFromPlist() does;
    // false (nothing read) when it names none of them, e.g. one of the window's own keys.
    bool readChild(engine::ValueMap* dict, const char* key, const char* child);
    // Reads again the window's own values of its entry, and the animations placed from where it
    // is; the other children stay as read.
    void readOwn(engine::ValueMap* dict, const char* key);

    // The table's copy of the game-over message (fields assigned).
    void setGameOver(const Packets::SCGameOver100& message);
    const Packets::SCGameOver100& getGameOver() const { return m_gameOver; }
    void showBalance();
    void showBanlanceAction();
    void onBtnContinueClick(LControl* sender, const engine::Vec2& point);
    void onBtnReturnClick(LControl* sender, const engine::Vec2& point);

    int32_t getResultShown() const { return m_nResultShown; }
    int getShownAt() const { return m_nShownAt; }
    LWindow* getBackWindow() const { return m_wBack; }
    LButton* getReturnButton() const { return m_btnReturn; }
    LButton* getContinueButton() const { return m_btnContinue; }
    LLabelBMFont* getCountdownLabel() const { return m_lbTimer; }
    LLabelBMFont* getGoldLabel() const { return m_lbGold; }
    LLabelTTF* getExpLabel() const { return m_lbExp; }
    LLabelTTF* getLevelLabel() const { return m_lbLevel; }
    LLabelTTF* getBankerLabel() const { return m_lbBanker; }
    LImage* getExpBack() const { return m_imgExpBack; }
    LImage* getExpBar() const { return m_imgExpBar; }
    LWindow* getTitle(int i) const { return i == 0 || i == 1 ? m_wTitle[i] : nullptr; }
    LWindow* getHeadFrame(int i) const { return i == 0 || i == 1 ? m_wHeadFrame[i] : nullptr; }
    LImage* getHeadPicture(int i) const { return i == 0 || i == 1 ? m_imgHead[i] : nullptr; }
    engine::Armature* getAnimation(int i) const { return i >= 0 && i < 4 ? m_ani[i] : nullptr; }
    const std::string& getBackPicture(int i) const { return m_sBackFile[i == 1 ? 1 : 0]; }

private:
    bool readChildren(engine::ValueMap* entry, const char* child);
    void stopAnimations();
    void release171();

    std::string m_sWinFont;
    std::string m_sLostFont;
    LLabelTTF* m_lbExp = nullptr;
    LImage* m_imgExpBack = nullptr;
    LImage* m_imgExpBar = nullptr;
    LLabelTTF* m_lbLevel = nullptr;
    LWindow* m_wHeadFrame[2] = {};
    LImage* m_imgHead[2] = {};
    LLabelBMFont* m_lbGold = nullptr;
    uint8_t m_btActionPending = 0;
    std::string m_sBackFile[2];
    int m_nShownAt = 0;
    LWindow* m_wBack = nullptr;
    LButton* m_btnReturn = nullptr;
    LButton* m_btnContinue = nullptr;
    LLabelBMFont* m_lbTimer = nullptr;
    LLabelTTF* m_lbBanker = nullptr;
    Packets::SCGameOver100 m_gameOver;
    LWindow* m_wTitle[2] = {};
    engine::Armature* m_ani[4] = {};
    int32_t m_nResultShown = 0;
};

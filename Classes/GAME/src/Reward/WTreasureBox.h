#pragma once
// The treasure box: three closed boxes, one pick. The pick tells the server the box was
// opened, the picked box shows the prize the server said it holds, the two others decoys.
// It also keeps the box state the server's treasure-box message writes, which the reward
// centre reads.
#include <cstdint>
#include <string>

#include "CreateHeld.h"
#include "LWindow.h"

namespace engine {
class Texture;
}
class LButton;
class LCheckBox;
class LImage;
class LLabelBMFont;
class LLabelTTF;

class WTreasureBox : public LWindow {
public:
    static WTreasureBox* create() { return createHeld<WTreasureBox>(); }
    WTreasureBox();
    ~WTreasureBox() override;
    bool init() override;
    // Showing lays the window out again from "wTreasureBox" and re-arms the boxes.
    void setVisible(bool visible) override;
    // Veil, auto-close, then the window.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void onBtnCloseClicked(LControl* sender, const engine::Vec2& point);
    void onBoxClick(LControl* sender, const engine::Vec2& point);
    // Called after each treasure-box message; nothing to do here.
    void delayOperate() {}

    // The light picture made see-through where it is dark: alpha = max(r, g, b). Null when
    // the picture does not load.
    static engine::Texture* makeLightTexture(const char* file);
    // The prize picture of a kind.
    static const char* prizePicture(int kind);

    LCheckBox* getBox(int i) const { return m_pBoxBtn[i]; }
    LImage* getPrize(int i) const { return m_pPrize[i]; }
    LImage* getFrame(int i) const { return m_pFrame[i]; }
    LLabelBMFont* getAmount(int i) const { return m_pAmount[i]; }
    LWindow* getShade(int i) const { return m_pShade[i]; }
    LButton* getLight(int i) const { return m_pLight[i]; }
    LWindow* getBoxWindow(int i) const { return m_pBoxWnd[i]; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LLabelTTF* getHint() const { return m_pHint; }
    int getClickCount() const { return m_nClicks; }
    bool isAutoClosePending() const { return m_bAutoClose != 0; }
    // The kind each box shows after the pick (-1 before).
    int shownKind(int i) const { return m_nShownKind[i]; }
    int prizeAmount(int kind) const { return kind >= 0 && kind < 5 ? m_nAmounts[kind] : 0; }

    // Written by the treasure-box message.
    uint8_t m_nPlayed = 0;
    uint8_t m_nNeeded = 0;
    int32_t m_nPrizeIndex = -1;
    uint8_t m_nBoxState = 0;

private:
    // Shows kind on box i (picture and amount text).
    void fillBox(int i, int kind);

    LImage* m_pPrize[3] = {};
    LImage* m_pFrame[3] = {};
    LLabelBMFont* m_pAmount[3] = {};
    LWindow* m_pBoxWnd[3] = {};
    LButton* m_pBtnClose = nullptr;
    LImage* m_pTitle = nullptr;
    LImage* m_pLottery = nullptr;
    LWindow* m_pShade[3] = {};
    LCheckBox* m_pBoxBtn[3] = {};
    LLabelTTF* m_pHint = nullptr;
    LButton* m_pLight[3] = {};
    int m_nClicks = 0;
    int32_t m_nAmounts[5] = {};
    uint8_t m_bAutoClose = 0;
    int m_nClickedAt = 0;
    int m_nShownKind[3] = {-1, -1, -1};
};

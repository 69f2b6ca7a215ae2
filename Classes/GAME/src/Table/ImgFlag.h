#pragma once
// One seat's decision and hand marks at the five-seat table: the rob and no-rob pictures, the
// multiple bubble with its label, the multiple text once the bubble closes, and the niu badge,
// glyph and animation. A holder only: it is in no tree and draws nothing; its controls are
// children of the table's back window (the bubble label a child of the bubble).
#include "LWindow.h"

class LImage;
class LLabelBMFont;
namespace engine {
class Armature;
}

class ImgFlag : public LWindow {
public:
    static ImgFlag* create();
    ImgFlag();
    ~ImgFlag() override;
    // Makes the controls under the five-seat table's back window (which must exist).
    bool init() override;
    void visit() override {}
    // Pictures from the section named key; the badge and animation from the parent dictionary.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // 0 when the section is missing.
    int readLayout(engine::ValueMap* dict, const char* key);

    // Hides both rob pictures, then shows image (null: none).
    void setVisible(LImage* image);
    using LWindow::setVisible;
    // Shows the image and pops it (scale 2.0 and back).
    void imagAction(LImage* image);
    // Closes the multiple bubble; with a multiple put in it, the text label shows it.
    void bubbleFalse();

    // 0: bubble "imgbubble0"; else "imgbubble1", anchored at its lower right.
    int m_nSide = 0;
    // 1 once the scene has put a multiple into the bubble.
    int m_nBubbleKind = 0;
    int m_nMultiple = 0;
    LImage* m_pImgQZ = nullptr;
    LImage* m_pImgBQZ = nullptr;
    LWindow* m_pBubble = nullptr;
    LLabelBMFont* m_pLbBubble = nullptr;
    LLabelBMFont* m_pLbText = nullptr;
    LWindow* m_pNNBack = nullptr;
    LLabelBMFont* m_pLbNN = nullptr;
    // Null without an "animation"/"nntype" entry.
    engine::Armature* m_pNNAni = nullptr;
};

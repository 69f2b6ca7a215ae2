#pragma once
// The modal waiting indicator: a short rich text beside a turning image, over a dark veil
// (unless asked without). It has no time-out: it stays until a caller hides it.
#include <string>

#include "LWindow.h"

class LImage;
class LRichText;

class WWaiting : public LWindow {
public:
    static WWaiting* create();
    ~WWaiting() override;
    // Base initialisation, then the layout of section "wWaiting".
    bool init() override;
    // A change of visibility restarts the show time.
    void setVisible(bool visible) override;
    // Veil, pop-in, then the window.
    void visit() override;
    // Ignored while the indicator is the modal window.
    void setColor(const engine::Color3B& color) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Text and veil flag; the pop-in plays only when the indicator was hidden.
    void showMsg(const std::string& text, bool dim);
    // One full turn a second, for ever.
    void imgActionRepeat(engine::Node* node);

    bool isDim() const { return m_bDim; }
    LRichText* getMsg() const { return m_pMsg; }
    LImage* getImage() const { return m_pImgWaiting; }
    int getShowTime() const { return m_nShowTime; }

private:
    LRichText* m_pMsg = nullptr;
    LImage* m_pImgWaiting = nullptr;
    int m_nShowTime = 0;
    bool m_bDim = true;
};

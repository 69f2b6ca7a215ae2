#pragma once
// The red badge with a number that marks a button with news. It shows a positive count and
// hides itself, count reset, when the count drops below one. Every badge has the look of the
// hall's "wRedHint" section.
#include "LWindow.h"

class LLabelTTF;

class WRedPoint : public LWindow {
public:
    // Hidden with count 0, laid out from "hall"/"wRedHint"; held by the caller.
    static WRedPoint* create();
    WRedPoint();
    ~WRedPoint() override;
    bool init() override;
    // Showing with a count below 1 hides instead (count 0); hiding resets the count.
    void setVisible(bool visible) override;
    void visit() override;
    // The window (untouchable) and its number label ("lbnum") from the section under key.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void show(int count);
    void addCount(int n);
    void hide() { setVisible(false); }
    int getCount() const { return m_nCount; }
    // Centres the badge at (parent width x rx, parent height x ry + 2); nothing without a parent.
    void setScalPosition(const engine::Vec2& ratio);
    LLabelTTF* getLabel() const { return m_pLbNum; }

private:
    int m_nCount = 0;
    LLabelTTF* m_pLbNum = nullptr;
};

#pragma once
// One gate of the campaign map: its passed face, up to three stars, the boss picture and, on the
// current gate, the hall's marker. A click enters the gate, explains why it cannot, or offers
// stamina.
#include "LWindow.h"
#include "LayoutReads.h"
#include "SinggleRecords.h"

class LButton;
class LImage;

class SpriteGate : public LWindow {
public:
    // Made without init: readFromPlist builds the children.
    static SpriteGate* create();

    void visit() override;
    // The "gateView" dictionary of the hall's layout; false for none.
    virtual bool readFromPlist(engine::ValueMap* dict);
    // Reads again from dict, into the parts already made, only the entries changed names as
    // (null, entry). Nothing before a read.
    void rereadLayout(engine::ValueMap* dict, const LayoutReads::Changed& changed);
    virtual void setValue(GateData data);

    void onBtnGateClick(LControl* sender, const engine::Vec2& point);

    const GateData& getData() const { return m_data; }
    LImage* getStar(int k) const { return (k >= 0 && k < 3) ? m_stars[k] : nullptr; }
    LButton* getFace(bool passed) const { return passed ? m_passed : m_notPassed; }
    LImage* getStarBack() const { return m_starBack; }
    LImage* getBoss() const { return m_boss; }

private:
    SpriteGate();
    using LWindow::readFromPlist;

    GateData m_data{-1, 0, 0, 0};
    LImage* m_stars[3] = {};
    LButton* m_notPassed = nullptr;
    LButton* m_passed = nullptr;
    LImage* m_starBack = nullptr;
    LImage* m_boss = nullptr;
};

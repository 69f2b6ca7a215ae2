#pragma once
// The versus splash before a gate's first round: the hero slides in from the left and the boss
// from the right, each with picture, name and skill; the versus icon zooms in with a light
// sweep, a shield pops up, a light turns behind it, and a strip lists the gate's win
// conditions. A touch, or the layout's time, closes it and releases the message hold.
#include <string>

#include "LWindow.h"
#include "LayoutReads.h"
#include "SinggleRecords.h"

class LImage;
class LLabelTTF;
class LRichText;
class MoveLight;

// One side of the splash.
struct VSFigure {
    engine::Vec2 homePos;
    LWindow* wFigureBack = nullptr;
    LImage* imgFigure = nullptr;
    LWindow* wNameBack = nullptr;
    LLabelTTF* lbName = nullptr;
    LWindow* wSkillBack = nullptr;
    LImage* imgSkillIcon = nullptr;
    LLabelTTF* lbSkillName = nullptr;
    LRichText* rtShillDesc = nullptr;
};

class VS : public LWindow {
public:
    static VS* create();
    VS();
    ~VS() override;

    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again from section key of dict only the entries changed names: (null, entry) for an
    // entry of the section, (sub, entry) for one of a side's ("vsFigure0", "vsFigure1"), (null,
    // null) for the section's own fields.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void show(const PlayerData& hero, const PlayerData& boss);
    void onBackTouchEnd(LControl* sender, const engine::Vec2& point);
    // Ends a splash still up (the fight was left): hidden, nothing released here.
    void finish() { setVisible(false); }

    unsigned getShowDuration() const { return static_cast<unsigned>(showDuration); }
    // The campaign's hand-type names; "" outside 0 to 14.
    static std::string getCardTypeName(int type);
    // The win-condition line of the hub's conditions.
    static std::string winConstLine();

    LWindow* wBack = nullptr;
    VSFigure m_figures[2];
    LWindow* wVSIconBack = nullptr;
    LImage* imgVSLight = nullptr;
    LImage* imgShield = nullptr;
    MoveLight* iconVS = nullptr;
    LWindow* wWinConstBack = nullptr;
    LImage* imgWinConst = nullptr;
    LLabelTTF* lbWinConst = nullptr;
    int m_showTime = 0;
    int showDuration = 8000;

private:
    void readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    void showSide(int side, const PlayerData& data);
};

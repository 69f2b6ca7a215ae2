#pragma once
// The campaign's story layer: one page of dialogue at a time over the scene, with the speaker's
// picture and name; a tap turns the page, and after the last page the interrupted flow goes on
// (the versus splash at a fight's start, the result window after a won gate). Stories come per
// gate and moment from "single.plist" "plotConfig", the hall's speakers from the layout.
#include <string>
#include <vector>

#include "LWindow.h"
#include "engine/Types.h"

class LImage;
class LLabelTTF;
class LRichText;

// The moments a story can be told at.
enum PLOTSCENE { PLOT_FIRST_ENTER = 0, PLOT_FIGHT_START = 1, PLOT_GATE_WON = 2 };

struct FIGURECONFIG {
    std::string pic;
    std::string nameFile;
    engine::Vec2 ccpName;
    std::string name;
};
struct PLOTINFO {
    std::string word;
    int figure = 0;
};
struct SCENEPLOT {
    int index = 0;
    std::vector<PLOTINFO> pages;
};
struct GATEPLOT {
    int index = 0;
    std::vector<SCENEPLOT> scenes;
};

class Plot : public LWindow {
public:
    static Plot* create();
    Plot();
    ~Plot() override;

    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the stories of a "plotConfig" section (tests give their own).
    void readStories(engine::ValueMap* plotConfig);

    // Starts the story of a gate and moment; false when there is none to show.
    bool show(unsigned gate, int moment);
    void onBackTouch(LControl* sender, const engine::Vec2& point);
    void onNext();
    void setPlotInfo(const PLOTINFO& page);
    // The current hero; speaker 0 becomes a copy of that hero's speaker entry when there is one.
    void setMyFigure(int heroId);
    void plotOver();

    std::string m_background;
    LWindow* m_wordBack = nullptr;
    LRichText* m_words = nullptr;
    LImage* m_figure = nullptr;
    LImage* m_namePic = nullptr;
    LLabelTTF* m_nameLabel = nullptr;
    engine::Vec2 m_figurePos;
    LLabelTTF* m_hint = nullptr;
    unsigned m_gate = 0;
    int m_moment = 0;
    unsigned m_page = 0;
    int m_myFigure = 1;
    std::vector<GATEPLOT> m_gates;
    std::vector<FIGURECONFIG> m_speakers;
};

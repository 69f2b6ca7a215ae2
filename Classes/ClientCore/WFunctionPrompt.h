#pragma once
// Function hints: a speech bubble pointing at one control of the screen that just opened, saying
// what it does. The hints of six screens come from the layout; one is picked at random, its control
// is found by QV tag two levels below the screen's root, and the bubble is placed next to it on
// the screen for ten seconds. Each hint shows at most twice a day; the counts live in the settings
// ("strShowCount", "PromptDayTime") and start again on the first start of a new day.
#include <string>
#include <vector>

#include "LWindow.h"

class LImage;
class LRichText;

// The screen whose hints are meant.
enum SCENETYPE {
    SCENETYPE_HOME = 0,
    SCENETYPE_LOGIN = 1,
    SCENETYPE_REGISTER = 2,
    SCENETYPE_HALL = 3,
    SCENETYPE_GAME = 4,
    SCENETYPE_MATCH = 5,
    SCENETYPE_COUNT = 6,
};

// One configured hint.
struct PromptConfig {
    std::string detail;
    int shown = 0;
    int tag = 0;
};

// The hint chosen for showing: its text and its control's lower-left corner and size on screen.
struct PromptInfo {
    std::string detail;
    engine::Vec2 pos;
    engine::Size size;
};

class WFunctionPrompt : public LWindow {
public:
    // Tags the counts table holds; those from kStoredTags on count for the run only.
    static constexpr int kMaxTag = 1499;
    static constexpr int kStoredTags = 1000;
    static constexpr int kDailyLimit = 2;
    static constexpr int kShowMs = 10000;

    // Loaded from "wFunctionPrompt" and the settings, hidden; null when init fails.
    static WFunctionPrompt* create();
    WFunctionPrompt();
    ~WFunctionPrompt() override;
    bool init() override;
    // Changes only when the visibility differs.
    void setVisible(bool visible) override;
    // Draws, then hides once the hint has shown for ten seconds.
    void visit() override;
    // The layout, the daily counts and the six screens' hints.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Shows a hint of the screen, or hides when none can be shown.
    void showPrompt(int screen);
    // The same, trying again (three attempts at most) while the hint chosen has the tag.
    void showPromptExcept(int screen, int tag);
    void hidePrompt() { setVisible(false); }
    // The tag of the hint shown last, 0 before the first.
    int curPromptTag() const { return m_nCurTag; }

    // Picks a hint of the screen whose control can be found; false when none.
    bool choosePrompt(int screen, PromptInfo& info);
    // Picks one hint of the list and looks for its control below the root; the control or null.
    LControl* findControlByQVTag(std::vector<PromptConfig>& list, LControl* root, PromptInfo& info);
    // The first direct child with that QV tag, or null.
    static LControl* getChildByQVTag(engine::Node* node, int tag);
    // Places the bubble and its arrow for the hint.
    void setPrompt(const PromptInfo& info);

    // Reads the day's counts from "strShowCount": whole records of four digits only.
    void parseShowCount();
    // Appends the record of a stored tag and writes the settings.
    void writeOneShowCount(int tag, int count);
    // Loads one screen's hints ("prompt0", "prompt1", ... up to the first missing).
    void readFromScene(engine::ValueMap* dict, const char* screenKey, std::vector<PromptConfig>& list);

    // The root control of a screen's hints, or null.
    static LControl* rootOf(int screen);

    const std::vector<PromptConfig>& getList(int screen) const { return m_vList[clampScreen(screen)]; }
    int getShowCount(int tag) const { return tag >= 0 && tag <= kMaxTag ? m_ShowCount[tag] : 0; }
    const std::string& getShowCountRecords() const { return m_sShowCount; }
    bool isNewDay() const { return m_bNewDay; }
    LWindow* getBubble() const { return m_pBubble; }
    LImage* getArrow() const { return m_pArrow; }
    LRichText* getText() const { return m_pText; }
    const std::string& getArrowUpFile() const { return m_sArrowUp; }
    const std::string& getArrowDownFile() const { return m_sArrowDown; }

private:
    static int clampScreen(int screen) { return screen >= 0 && screen < SCENETYPE_COUNT ? screen : 0; }
    // One showPrompt; true when a hint shows.
    bool showOnce(int screen);
    void addConfig(std::vector<PromptConfig>& list, int tag, const std::string& detail);

    LWindow* m_pBubble = nullptr;
    LImage* m_pArrow = nullptr;
    LRichText* m_pText = nullptr;
    std::vector<PromptConfig> m_vList[SCENETYPE_COUNT];
    std::string m_sBubble;
    std::string m_sArrowUp;
    std::string m_sArrowDown;
    int m_nAskTick = 0;
    int m_nShowTime = kShowMs;
    int m_nCurTag = 0;
    int m_nLimit = kDailyLimit;
    bool m_bNewDay = false;
    std::string m_sShowCount;
    unsigned char m_ShowCount[kMaxTag + 1] = {};
};

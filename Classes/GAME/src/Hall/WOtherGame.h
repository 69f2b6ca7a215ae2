#pragma once
// The hall's list of the maker's other games: one icon per game, from the channel's
// configuration and a list downloaded at most once a day (cached in the writable directory).
// An installed game is launched with the player's account and the client quits; another one
// is offered for download through the host.
#include <string>
#include <vector>

#include "LWindow.h"
#include "LayoutReads.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}
class LImage;
class LListView;

struct OTHERGAMEINFO {
    int id = 0;
    std::string name;
    std::string downUrl;
    std::string package;
    std::string pic;
    std::string size;
    bool installed = false;
};

class WOtherGame : public LWindow {
public:
    static WOtherGame* create();
    ~WOtherGame() override;
    bool init() override;
    // Changes only when the visibility differs.
    void setVisible(bool visible) override;
    // While visible: the list loaded once, the grid rebuilt when marked or back from elsewhere.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the section again where changed says it changed: changed(nullptr, entry) for an
    // entry of the section (also when replaced whole), changed(nullptr, nullptr) for the
    // window's own fields.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void loadGames();
    // Replaces the list from the document's "game" elements; false without a root element.
    bool loadGameListFromXML(tinyxml2::XMLDocument* document);
    void showGames();
    void addRecommendGame(int gameId);
    void onBtnGmeClicked(LControl* sender, const engine::Vec2& point);
    void onMsgOpenApp(LControl* sender);
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // A picture name that stays inside the icon folder (no "..", no absolute path).
    static bool isIconName(const std::string& name);
    // The cache file of the list, and the settings key of its day.
    static std::string cachePath();
    static std::string dayKey();

    const std::vector<OTHERGAMEINFO*>& getGames() const { return m_vGames; }
    LListView* getList() const { return m_pList; }
    bool isLoaded() const { return m_bLoaded; }
    bool isShowNeeded() const { return m_bShowNeeded; }
    int getPendingGame() const { return m_nPending; }
    const std::string& getIconPath() const { return m_sIconPath; }
    // Tests: forget the run's load.
    void resetForTest() { m_bLoaded = false; }

private:
    // The controls and the icon setup of the section's entries, those changed names (all
    // without it).
    void readParts(engine::ValueMap* section, const LayoutReads::Changed& changed);
    template <class T>
    friend T* createHeld();
    WOtherGame();
    void clearGames();

    LWindow* m_pTitlebar = nullptr;
    LImage* m_pLeft = nullptr;
    LImage* m_pRight = nullptr;
    LImage* m_pDown = nullptr;
    LWindow* m_pContent = nullptr;
    LListView* m_pList = nullptr;
    std::vector<OTHERGAMEINFO*> m_vGames;
    std::string m_sIconPath;
    engine::Size m_iconSize;
    engine::Vec2 m_iconPos;
    engine::Vec2 m_recommendPos;
    int m_nPending = -1;
    bool m_bShowNeeded = true;
    bool m_bLoaded = false;
};

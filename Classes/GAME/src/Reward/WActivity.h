#pragma once
// The activity centre: the server's current activities from an XML feed fetched after login,
// one entry each with its picture; an open activity's button opens its page in the host's
// browser with the player signed in through a token in the address.
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}
class LButton;
class LLabelTTF;
class LListView;

struct ACTINFO {
    int id = 0;
    std::string title;
    std::string date;
    // Rich-text markup.
    std::string description;
    // 0 opens the page.
    int op = 0;
    std::string picture;
    // 1 open, other values finished.
    int status = 0;
    std::string page;
    int best = 0;
};

// Reads a feed body; false (list untouched) without a root element. loaded tells whether the
// root held any "act".
bool readActivityFeed(const char* data, size_t size, std::vector<ACTINFO>& list, bool* loaded);

class WActivity : public LWindow {
public:
    static WActivity* create() { return createHeld<WActivity>(); }
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Showing rebuilds the list first.
    void setVisible(bool visible) override;

    void onBtnClick(LControl* sender, const engine::Vec2& point);
    // Only operation 3 sends anything.
    void httpRequest(int operation, int showWaiting);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void loadGoodsListFromXML(tinyxml2::XMLDocument* doc);
    void showList();
    void onBtnActivityClick(LControl* sender, const engine::Vec2& point);
    // The page token of an account and the login credential.
    static std::string pageToken(const std::string& account, const std::string& credential);

    const std::vector<ACTINFO>& activities() const { return m_vActs; }
    int loaded() const { return m_nLoaded; }
    // Open activities of the last feed: the hall's activity badge shows them.
    int openCount() const { return m_nOpen; }
    LListView* getList() const { return m_pList; }
    LLabelTTF* getHint() const { return m_pLbHint; }

private:
    std::vector<ACTINFO> m_vActs;
    int m_nInFlight = 0;
    int m_nLoaded = 0;
    int m_nOpen = 0;
    LWindow* m_pBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LListView* m_pList = nullptr;
    std::string m_sXmlUrl;
    std::string m_sLoginUrl;
    LLabelTTF* m_pLbHint = nullptr;
    bool m_bLaidOut = false;
};

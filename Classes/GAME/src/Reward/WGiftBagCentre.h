#pragma once
// The reward centre: the gift bags the gift service offers this character (to pick, to buy, or
// a recommended game), then the fixed rows of the layout that lead to the other rewards. It
// also decides whether the hall shows its first-charge button (bag 10002).
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LButton;
class LListView;

struct GIFTBAG {
    int id = 0;
    std::string name;
    // Rich-text markup.
    std::string description;
    // 0 to pick, 1 to buy, 2 a recommended game.
    int state = 0;
    // The recommended game for state 2, else -1.
    int value = -1;
};

// One list reply: the bags of the "|"-joined entries ("0": none). verType 7 drops 10002.
// recommended receives the game of the last state-2 entry (unchanged without one).
std::vector<GIFTBAG> parseGiftBags(const std::vector<std::string>& entries, int verType, int* recommended);
// A pick's prizes "a-count-name#..." as "name x count", joined by ",".
std::string prizeListText(const std::string& field);

class WGiftBagCentre : public LWindow {
public:
    static WGiftBagCentre* create() { return createHeld<WGiftBagCentre>(); }
    bool init() override;
    // Draws only while visible.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // op 2 the list, op 1 a pick of giftId; other operations send nothing.
    void httpRequest(int op, int showWaiting, int giftId);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void splitForOPCode(int unused);
    void showGiftList();
    void hasShouChong();
    void updataHintPoint();
    void RequestHintPoint();
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);

    void onBtnEXgiftClick(LControl* sender, const engine::Vec2& point);
    void onBtnToShopClick(LControl* sender, const engine::Vec2& point);
    void onBtnReliefClick(LControl* sender, const engine::Vec2& point);
    void onBtnVIPClick(LControl* sender, const engine::Vec2& point);
    void onBtnToPlayClick(LControl* sender, const engine::Vec2& point);
    void onBtnWkgoldClick(LControl* sender, const engine::Vec2& point);
    void onBtnWingoldClick(LControl* sender, const engine::Vec2& point);
    void onBtnToTaskClick(LControl* sender, const engine::Vec2& point);
    void onBtnGuidelines(LControl* sender, const engine::Vec2& point);
    void onBtnLoginClick(LControl* sender, const engine::Vec2& point);
    void onBtnRecommendClick(LControl* sender, const engine::Vec2& point);
    void onMsgBoxResult(LControl* sender);

    LListView* getList() const { return m_pList; }
    LButton* getReliefButton() const { return m_pBtnRelief; }
    const std::vector<GIFTBAG>& giftBags() const { return m_vGiftBags; }
    int giftCount() const { return m_nGiftCount; }
    // The fixed row functions in list order ("bag" for a gift bag, "" for a filler).
    const std::vector<std::string>& rowKinds() const { return m_vRowKinds; }

    // Set by the mobile-data message once the bound phone number is known.
    uint8_t m_btMobileData = 0;
    int m_nPostLogin = 0;
    int m_nReliefAvailable = 0;
    int m_nFirstChargePick = -1;
    int m_nHasFirstCharge = 0;
    int m_nRecommendGame = -1;

private:
    void relief();
    void failed();
    void onPickReply(const std::vector<std::string>& fields);
    void onBtnBindClick(LControl* sender, const engine::Vec2& point);

    LListView* m_pList = nullptr;
    int m_nGiftCount = 0;
    std::vector<std::string> m_vRawEntries;
    std::vector<GIFTBAG> m_vGiftBags;
    // Looked up at each use: the layout dictionary may be loaded again (tests do).
    engine::ValueMap* sectionDict() const;
    LWindow* m_pBack = nullptr;
    LWindow* m_pListBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBtnRelief = nullptr;
    bool m_bLaidOut = false;
    std::vector<std::string> m_vRowKinds;
};

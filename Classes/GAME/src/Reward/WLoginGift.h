#pragma once
// The daily sign-in window: the month as day tiles with each day's reward, the signed days
// marked, today's reward taken by tapping today's tile, and four accumulated-days rewards taken
// with the pick button. The month state comes from the signed sign-in service; the gift list
// from an XML document cached on the device for the rest of the day.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "engine/Value.h"

namespace engine {
class Armature;
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}
class LButton;
class LImage;
class LLabelTTF;
class LListView;

// One reward of the gift list.
struct GOODS {
    int32_t inday = 0;
    int32_t goldtype = 0;
    int32_t num = 0;
    int32_t windex = 0;
};

class WLoginGift : public LWindow {
public:
    static WLoginGift* create() { return createHeld<WLoginGift>(); }
    WLoginGift();
    ~WLoginGift() override;
    // Hidden; the panels, then "CommonBox"/"wLoginGift".
    bool init() override;
    // Showing scrolls today into view; under the tutorial it hides again and asks the
    // tutorial to show it when it ends.
    void setVisible(bool visible) override;
    // Veil, then the window.
    void visit() override;
    // The first call builds the controls; later calls only remember the section.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // Operation 0 query, 1 pick (kind 0 today, 1 accumulated), 3 gift list.
    void httpRequest(int operation, int showWaiting, int pickKind);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    // Fills the rewards; 0 without a root element, else 1.
    int loadGoodsListFromXML(const tinyxml2::XMLDocument* doc);
    // A month state "<days>,<levels>"; false with fewer than two parts.
    bool analyzeState(const std::string& state);
    void showList();
    void showContinuous();
    void goToToday();
    void onBtnPickClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onPickComplete(LControl* sender);

    // The request text of an operation (empty when none is sent), for the given token parts.
    std::string requestText(int operation, int pickKind, const std::string& rndTime, int rnd) const;
    // The day's digit (0 when the state has none) and a level's digit (1, taken, when missing).
    int dayDigit(int dayIndex) const;
    int levelDigit(int level) const;

    int getDays() const { return m_nDays; }
    int getToday() const { return m_nToday; }
    int getLongestRun() const { return m_nMaxRun; }
    int getThreshold(int k) const { return k >= 0 && k < 4 ? m_nThresholds[k] : 0; }
    const std::vector<GOODS>& getGoods() const { return m_vGoods; }
    const std::vector<int>& getState() const { return m_vState; }
    bool isAccumAvailable() const { return m_bAccumAvailable; }
    LListView* getList() const { return m_pList; }
    LButton* getPickButton() const { return m_pBtnPick; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LLabelTTF* getContinuousLabel() const { return m_pLbContinuous; }
    LImage* getContinuousMark() const { return m_pMark; }
    engine::Armature* getBoxAnimation() const { return m_pAniBox; }
    engine::Armature* getTodayAnimation() const { return m_pTodayAni; }
    // The tile of a day index, or null.
    LWindow* tileAt(int dayIndex) const;
    // Name of the cache file in the writable directory and of its settings day.
    static std::string cacheKey();

    // Today's reward was taken (query reply or pick); cleared at each login.
    bool m_bPickedToday = false;
    // The gift list was shown once (cache or network).
    bool m_bListLoaded = false;

private:
    void sendGiftList();
    void onQueryReply(const std::vector<std::string>& fields);
    void onPickReply(const std::vector<std::string>& fields);
    void onListReply(const std::string& body);

    LWindow* m_pBack = nullptr;
    LWindow* m_pCover = nullptr;
    LWindow* m_pTop = nullptr;
    LWindow* m_pRight = nullptr;
    LWindow* m_pWinName = nullptr;
    LImage* m_pPerson = nullptr;
    LButton* m_pBtnClose = nullptr;
    LListView* m_pList = nullptr;
    LButton* m_pBtnPay = nullptr;
    LLabelTTF* m_pLbHint = nullptr;
    LButton* m_pBtnPick = nullptr;
    engine::Armature* m_pAniBox = nullptr;
    LImage* m_pMark = nullptr;
    LLabelTTF* m_pLbContinuous = nullptr;
    bool m_bBuilt = false;
    engine::ValueMap m_section;
    bool m_bHasSection = false;
    int m_nDays = 28;
    uint8_t m_nToday = 0;
    std::vector<GOODS> m_vGoods;
    std::vector<int> m_vState;
    int m_nMaxRun = 0;
    int m_nThresholds[4] = {7, 14, 24, 30};
    bool m_bAccumAvailable = false;
    engine::Armature* m_pTodayAni = nullptr;
};

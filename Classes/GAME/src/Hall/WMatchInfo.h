#pragma once
// The tournament details: name, entrants, start day and time, state and countdown, the
// tournament's scheduled match rooms, the fees it accepts, its prizes, and the one check box
// that signs up or, once the tournament runs, enters the chosen match room.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/PacketRecords.h"

class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;
class LListView;

class WMatchInfo : public LWindow {
public:
    static constexpr int kRoomListTag = 600;

    static WMatchInfo* create() { return createHeld<WMatchInfo>(); }
    ~WMatchInfo() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void showMatchInfo(uint16_t matchId, bool reset);
    uint16_t getMatchID() const { return static_cast<uint16_t>(m_nShownMatchId); }
    void showMatchRoomList(int count, const Packets::MATCHROOMINFO* records);
    void showMatchPrize(const std::vector<std::string>& lines);
    void doShowMatchInfo(uint16_t matchId);
    void loadUI();
    void showMatchRoomInfo();
    void updateMatchState();
    // "比赛时间:今天 hh:mm" and its kin for a start on the UTC+8 clock, now in UTC seconds.
    static std::string startTimeText(uint32_t start, long long nowUtc);
    // The countdown for a start on the UTC+8 clock in a state ("人满即开赛" when overdue).
    static std::string countdownText(uint32_t start, int state, long long nowUtc);

    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnEnterforClick(LControl* sender, const engine::Vec2& point);
    void onMatchRoomSelected(LControl* sender, const engine::Vec2& point);
    void onMatchFeeSelected(LControl* sender, const engine::Vec2& point);

    LCheckBox* getEnterBox() const { return m_pChkEnterfor; }
    LLabelTTF* getPlayersLabel() const { return m_pLbPlayers; }
    LLabelTTF* getStateLabel() const { return m_pLbMatchState; }
    LLabelTTF* getDownTimeLabel() const { return m_pLbMatchDownTime; }
    LLabelTTF* getTimeLabel() const { return m_pLbMatchTime; }
    LLabelTTF* getNameLabel() const { return m_pLbMatchName; }
    LListView* getRoomList() const { return m_pLvMatchRooms; }
    LListView* getFeeList() const { return m_pLvMatchFee; }
    LListView* getPrizeList() const { return m_pListJL; }
    const std::vector<Packets::MATCHROOMINFO>& getMatchRooms() const { return m_vMatchRooms; }
    int selectedRoom() const;
    // The caption of the row's label (the second sub-control), or empty.
    static std::string rowText(LListView* list, int row);
    bool isPendingShow() const { return m_btPendingShow != 0; }

private:
    template <class T>
    friend T* createHeld();
    WMatchInfo() = default;
    void selectOnly(LListView* list, int row);

    LImage* m_pBgTop = nullptr;
    LImage* m_pBgDown = nullptr;
    LWindow* m_pBox9Left = nullptr;
    LWindow* m_pBox9Right = nullptr;
    LWindow* m_pBox9JL = nullptr;
    LWindow* m_pBgRight = nullptr;
    LImage* m_pBgRightTitle = nullptr;
    LImage* m_pBgLeftTitle = nullptr;
    LButton* m_pBtnClose = nullptr;
    LCheckBox* m_pChkEnterfor = nullptr;
    LLabelTTF* m_pLbPlayers = nullptr;
    LLabelTTF* m_pLbMatchState = nullptr;
    LLabelTTF* m_pLbMatchDownTime = nullptr;
    LLabelTTF* m_pLbMatchTime = nullptr;
    LLabelTTF* m_pLbMatchName = nullptr;
    LListView* m_pListJL = nullptr;
    LListView* m_pLvMatchRooms = nullptr;
    LImage* m_pLbFee = nullptr;
    LListView* m_pLvMatchFee = nullptr;

    std::string m_sFileCheck, m_sFileUncheck, m_sRoomCheck, m_sRoomUncheck;
    engine::Vec2 m_ccpType{300, 15};
    engine::ValueMap m_rowLayout;
    int m_nShownMatchId = 0;
    uint8_t m_btPendingShow = 0;
    uint32_t m_nShownStartTime = 0;
    uint8_t m_btShownState = 0;
    std::vector<Packets::MATCHROOMINFO> m_vMatchRooms;
    bool m_bLoaded = false;
    uint32_t m_nCountdownTick = 0;
};

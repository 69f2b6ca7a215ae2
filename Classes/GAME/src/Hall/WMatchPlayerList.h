#pragma once
// The tournament ranking: the entrants' ranks and scores as the server keeps them (whole lists,
// single changes, deletions), the own rank captions of the room scene and the seat rank marks
// of the table, and the room's tables in play.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/PacketRecords.h"

class LCheckBox;
class LImage;
class LListView;
class LLabelTTF;

class WMatchPlayerList : public LWindow {
public:
    static constexpr uint32_t kRebuildMs = 1500;

    static WMatchPlayerList* create() { return createHeld<WMatchPlayerList>(); }
    ~WMatchPlayerList() override;
    bool init() override;
    // Places the window by the running scene and picks the list shown.
    void setVisible(bool visible) override;
    void visit() override;
    // The window itself closes on an outside touch, but not in the room scene.
    void onControlNeedClose(LControl* control) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The ranking entry with that nickname, or null.
    Packets::MATCHPLAYERORD* getMatchPlayer(const char* nickname) {
        if (!nickname) return nullptr;
        for (Packets::MATCHPLAYERORD& entry : m_vPlayers)
            if (std::strncmp(entry.nickname, nickname, sizeof entry.nickname) == 0) return &entry;
        return nullptr;
    }
    // One SCMatchPlayerList: own rank 0xFFFF deletes the first entry's player; no entries
    // empty the ranking; one is a change; more are a whole list.
    int matchPlayerListHandle(int count, uint16_t ownRank, uint16_t total, const Packets::MATCHPLAYERORD* entries);
    void addMatchPlayer(const char* nickname, const char* secondName, int rank, int score, uint8_t status);
    void delMatchPlayer(const char* nickname);
    // Rank order, the seated players first, the own entry at the very front.
    void sortMatchPlayer();
    // The own rank captions, the gold caption and the seat rank marks.
    void refreshTableOrd();
    // The room's tables in play, one row each ("%.3d", "进行中").
    void showTables();
    void onTableClicked(LControl* sender, const engine::Vec2& point);
    void onCbxOrdListClicked(LControl* sender, const engine::Vec2& point);
    void onCbxTableListClicked(LControl* sender, const engine::Vec2& point);
    LListView* getTableList() const { return m_pLvTables; }
    LListView* getPlayerList() const { return m_pLvPlayers; }
    LCheckBox* getOrdSwitch() const { return m_pCbxOrd; }
    LCheckBox* getTableSwitch() const { return m_pCbxTable; }
    // The room's tables changed: the table list is rebuilt.
    void setTalbeState(int16_t table, uint16_t state);
    // Rankings set aside while the room scene did not run: applied in arrival order when it
    // opens, dropped when the player goes back to the hall.
    void applyParked();
    void dropParked();
    void clearMatchPlayers();
    void clearNikenameCache();
    bool isRankingDirty() const { return m_btRankingDirty != 0; }
    bool isTablesDirty() const { return m_btTablesDirty != 0; }
    // The own rank caption for the room's tournament ("您的排名：%d/%d" and its kin).
    std::string ownRankText() const;

    // The ranking's entries.
    std::vector<Packets::MATCHPLAYERORD> m_vPlayers;

private:
    template <class T>
    friend T* createHeld();
    WMatchPlayerList() = default;
    void showMatchPlayerToListview();

    LWindow* m_pBack = nullptr;
    LListView* m_pLvPlayers = nullptr;
    LLabelTTF* m_pLbMyOrd = nullptr;
    LListView* m_pLvTables = nullptr;
    LCheckBox* m_pCbxOrd = nullptr;
    LCheckBox* m_pCbxTable = nullptr;
    LImage* m_pImgSplit = nullptr;
    LImage* m_pOrdTitle = nullptr;
    LImage* m_pTableTitle = nullptr;
    engine::ValueMap m_rowLayout;
    int m_nListHeight = 0, m_nListBottom = 0, m_nInGameHeight = 0, m_nInGameBottom = 0;
    engine::Vec2 m_playScenePos, m_roomScenePos;
    uint32_t m_nTablesTick = 0;
    uint8_t m_btRankingDirty = 0;
    uint8_t m_btTablesDirty = 0;
    uint32_t m_nRankingTick = 0;
};

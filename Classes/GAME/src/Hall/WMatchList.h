#pragma once
// The hall's tournament list: one record per tournament (merged from the full list and single
// updates) and the prize lines cached by match id.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "LayoutReads.h"
#include "Packets/RoomTaskPackets.h"
#include "engine/Types.h"

class LListView;

class WMatchList : public LWindow {
public:
    // One element of a tournament button.
    struct MATCHITEMSETUP {
        int left = 0;
        engine::Vec2 pos;
        engine::Size size;
        int fontSize = 0;
        engine::Color3B color{0, 0, 0};
        int align = 0;
    };
    struct MATCHLISTSETUP {
        std::string titleBar;
        std::string flags[4];
        std::string bar0;
        std::string btnEnterfor;
        MATCHITEMSETUP name, time, players, state;
    };

    static WMatchList* create() { return createHeld<WMatchList>(); }
    // The one list of the run, made on first use (the hall shows it as its tournament content).
    static WMatchList* shared();

    ~WMatchList() override;
    bool init() override;
    void setVisible(bool visible) override;
    // Rebuilds the grid while the redraw flag is set, then draws.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the section again where changed says it changed (changed(nullptr, "list") for the
    // list's entry, changed(nullptr, nullptr) for the window's own fields); the item setup
    // always.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void showMatchList();
    void addMatchItem(const Packets::TITLEMATCHINFO& record, int index);
    void onBtnMatchEnterforClick(LControl* sender, const engine::Vec2& point);
    bool needsRedraw() const { return m_btRedraw != 0; }
    LListView* getGrid() const { return m_pGrid; }
    // The button of a match id, or null.
    LControl* getMatchButton(int matchId) const;
    const MATCHLISTSETUP& getSetup() const { return m_setup; }

    // The stored record of that id, or null.
    const Packets::TITLEMATCHINFO* getTitleMatchInfo(uint16_t matchId) const;
    // The full list: records overwrite in place or append.
    void setMatchList(const Packets::TITLEMATCHINFO* records, int count);
    // One record: an empty name removes it.
    void updateMatchInfo(const Packets::TITLEMATCHINFO& record);
    const std::vector<Packets::TITLEMATCHINFO>& records() const { return m_vRecords; }

    // The first list cached for a match id stays.
    void addMatchPrize(uint16_t matchId, const std::vector<std::string>& lines);
    const std::vector<std::string>* getMatchPrize(uint16_t matchId) const;
    // No tournament and no prize stored, as before the first list; the buffers stay.
    void forgetMatches();

private:
    // The items' setup: the pictures, the flags, the labels' places.
    void readSetup(engine::ValueMap* section);
    template <class T>
    friend T* createHeld();
    WMatchList() { m_vRecords.reserve(10); }
    static void loadMatchListItemSetup(engine::ValueMap* dict, const char* key, MATCHITEMSETUP& out);
    std::string flagFile(int state) const { return state >= 0 && state <= 3 ? m_setup.flags[state] : std::string(); }

    MATCHLISTSETUP m_setup;
    LListView* m_pGrid = nullptr;
    uint8_t m_btRedraw = 0;

    std::vector<Packets::TITLEMATCHINFO> m_vRecords;
    std::map<uint16_t, std::vector<std::string>> m_prizes;
};

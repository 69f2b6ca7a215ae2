#pragma once
// The hall's tournament list: one record per tournament (merged from the full list and single
// updates) and the prize lines cached by match id.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/RoomTaskPackets.h"

class WMatchList : public LWindow {
public:
    static WMatchList* create() { return createHeld<WMatchList>(); }
    // The one list of the run, made on first use (the hall shows it as its tournament content).
    static WMatchList* shared();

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

private:
    template <class T>
    friend T* createHeld();
    WMatchList() { m_vRecords.reserve(10); }

    std::vector<Packets::TITLEMATCHINFO> m_vRecords;
    std::map<uint16_t, std::vector<std::string>> m_prizes;
};

#include "WMatchList.h"

WMatchList* WMatchList::shared() {
    static WMatchList* list = create();
    return list;
}

const Packets::TITLEMATCHINFO* WMatchList::getTitleMatchInfo(uint16_t matchId) const {
    for (const Packets::TITLEMATCHINFO& r : m_vRecords)
        if (static_cast<uint16_t>(r.matchId) == matchId) return &r;
    return nullptr;
}

void WMatchList::setMatchList(const Packets::TITLEMATCHINFO* records, int count) {
    for (int i = 0; records && i < count; ++i) {
        bool found = false;
        for (Packets::TITLEMATCHINFO& r : m_vRecords)
            if (r.matchId == records[i].matchId) {
                r = records[i];
                found = true;
                break;
            }
        if (!found) m_vRecords.push_back(records[i]);
    }
}

void WMatchList::updateMatchInfo(const Packets::TITLEMATCHINFO& record) {
    for (size_t i = 0; i < m_vRecords.size(); ++i)
        if (m_vRecords[i].matchId == record.matchId) {
            if (record.name[0] == '\0')
                m_vRecords.erase(m_vRecords.begin() + static_cast<long>(i));
            else
                m_vRecords[i] = record;
            return;
        }
    // A removal of a tournament never stored changes nothing.
    if (record.name[0] != '\0') m_vRecords.push_back(record);
}

void WMatchList::addMatchPrize(uint16_t matchId, const std::vector<std::string>& lines) {
    m_prizes.emplace(matchId, lines);
}

const std::vector<std::string>* WMatchList::getMatchPrize(uint16_t matchId) const {
    auto it = m_prizes.find(matchId);
    return it == m_prizes.end() ? nullptr : &it->second;
}

#pragma once
// A user the client knows: the own player or another user of the table. It keeps its copy of
// the server's user record, the table state (ready, playing, relative seat, cards), values later
// messages update (rank, love, tournament score, feature) and the paths of its head picture and
// voice files. Its virtual operations are the hooks through which handlers and the registry tell
// a player what happened; here nearly all do nothing, the table's seat class gives them their
// behaviour. Players are made by the registry only (GamePlayer::create) and the registry holds
// one reference; whatever keeps a player beyond one call holds its own.
#include <cstdint>
#include <string>
#include <vector>

#include "Packets/PacketRecords.h"
#include "engine/Ref.h"

class CardChecker;
class CardSprite;
class Packet;
namespace Packets {
class SCReconnect;
}

// Card combinations of the played-cards hook (no live code passes one).
enum CARDTYPE {
    CARDTYPE_NONE = 0,
};

class Player : public engine::Ref {
public:
    static constexpr int kMaxHand = 108;
    static constexpr int kMaxCheckedOrPlayed = 54;
    // Match rank of a player without a ranking entry.
    static constexpr int kNoMatchRank = 99999;

    explicit Player(const Packets::CLIENTUSER& user);
    ~Player() override;

    // ---- hooks, in slot order ----------------------------------------------------------------
    virtual bool init() { return true; }
    virtual void setUserData(const Packets::CLIENTUSER& user);
    virtual void showTimer(int seconds, bool, int, int) { (void)seconds; }
    virtual void showTimer(int seconds) { showTimer(seconds, true, 0, 0); }
    virtual void hideTimer() {}
    virtual void recalcCardPos() {}
    virtual void cancelCardCheck() {}
    virtual void getCheckCards() {}
    virtual CardSprite* createCardSprite(uint8_t card, bool) {
        (void)card;
        return nullptr;
    }
    virtual CardSprite* createCardSprite(uint8_t card) { return createCardSprite(card, false); }
    virtual void turnOff() {}
    // Releases the hold of the turn message.
    virtual void turnOutCard(uint8_t card);
    // Releases the hold of the deal message.
    virtual void outCards(const uint8_t* cards, int count, CARDTYPE type, uint8_t flag);
    virtual void delCards(const uint8_t*, int) {}
    virtual void makeCardSprites() {}
    virtual void makeOutCardSprites() {}
    virtual void recalcOutCardSprites() {}
    virtual void showCardCount() {}
    virtual void hideOutCards() {}
    virtual void sendOutCards() {}
    virtual void setDefaultFeature() {}
    virtual void addCards(const uint8_t*, int) {}
    virtual void sortCardSprites() {}
    virtual void hideCards() {}
    virtual void tableChanging() {}
    virtual void tableChanged() {}
    virtual void autoCheckCards(CardSprite*) {}
    // The table's turn replay with 0, then the reconnect message's hold released.
    virtual void reconnect(Packets::SCReconnect* message);
    virtual void run() {}
    virtual void heartBeat(unsigned) {}
    // Ready and playing, then the timer hides.
    virtual void doReady();
    // The own player goes back to the table scene and is no longer ready.
    virtual void returnTable(bool);
    virtual void refreshLove() {}
    virtual int virtualGold() { return 0; }
    virtual void creditChanged(int, int) {}
    virtual void levelUp() {}
    virtual void gameStart() {}
    // Not in a round, not ready, not playing.
    virtual void gameOver();
    // Forgets the hand's sprites.
    virtual void leaveTable();
    // The voice (a leading "/" plays the name as is) and, with a chat text, the seat's bubble.
    virtual void playSound(const char* name, const char* chat);
    virtual bool canShowInfo() { return true; }
    // The info card's rich text.
    virtual std::string getInfo();

    // ---- other operations --------------------------------------------------------------------
    void setFeature(const Packets::FEATURE& feature) { m_feature = feature; }
    // Parks a server message on the player (held by reference until the player goes).
    void sendMsg(Packet* message);
    // The file playSound plays for the name.
    std::string soundFileFor(const char* name) const;

    // ---- record and state ------------------------------------------------------------------
    Packets::CLIENTUSER& getUserInfo() { return m_User; }
    const Packets::CLIENTUSER& getUserInfo() const { return m_User; }
    const char* getAccount() const { return m_User.account; }
    int getUserId() const { return m_User.userId; }
    int getChrId() const { return static_cast<int>(m_nChrId); }
    void setChrId(int id) { m_nChrId = static_cast<uint32_t>(id); }
    int getVipLevel() const { return m_btVipLevel; }
    bool isFemale() const { return (m_User.flags & 1) != 0; }
    int getRelativeSeat() const { return m_nRelativeSeat; }
    void setRelativeSeat(int seat) { m_nRelativeSeat = seat; }
    int getMatchScore() const { return m_nMatchScore; }
    void setMatchScore(int score) { m_nMatchScore = score; }
    int getMatchRank() const { return m_nMatchRank; }
    void setMatchRank(int rank) { m_nMatchRank = rank; }
    const std::string& getHeadPath() const { return m_sHeadPath; }
    const std::string& getInfoHeadPath() const { return m_sInfoHeadPath; }
    // A head picture the player chose himself: both paths take it.
    void setHeadPaths(const std::string& path) { m_sHeadPath = m_sInfoHeadPath = path; }
    const std::string& getVoiceDir() const { return m_sVoiceDir; }
    const std::vector<Packet*>& getParkedMessages() const { return m_vMsgs; }
    // Hands the parked messages over, oldest first, with the references the player held; the
    // queue is empty afterwards.
    std::vector<Packet*> takeParkedMessages() {
        std::vector<Packet*> out;
        out.swap(m_vMsgs);
        return out;
    }
    CardChecker* getChecker() const { return m_pChecker; }

    uint8_t m_btReady = 0;
    uint8_t m_btPlaying = 0;
    int m_nHandCount = 0;
    uint8_t m_Hand[kMaxHand] = {};
    int m_nCheckedCount = 0;
    uint8_t m_Checked[kMaxCheckedOrPlayed] = {};
    int m_nPlayedCount = 0;
    uint8_t m_Played[kMaxCheckedOrPlayed] = {};
    uint8_t m_btCardsShown = 0;
    uint8_t m_btInRound = 0;
    std::string m_sBoundPhone;
    std::vector<CardSprite*> m_vHandSprites;
    std::vector<CardSprite*> m_vPlayedSprites;
    std::string m_sRankText;
    int m_nRank = 0;
    std::string m_sHonourTitle;
    // Love values of SCLove: its 16-bit value and its first, second and fourth 32-bit values;
    // the last is the player's love points.
    uint16_t m_wLove = 0;
    int32_t m_nLove1 = 0;
    int32_t m_nLove2 = 0;
    int32_t m_nLovePoints = 0;

protected:
    // A random head index of the player's kind (0 for an empty range).
    int randomHead() const;

    Packets::CLIENTUSER m_User{};
    uint32_t m_nChrId = 0;
    uint8_t m_btVipLevel = 0;
    int m_nRelativeSeat = -1;
    CardChecker* m_pChecker = nullptr;
    int m_nMatchScore = 0;
    int m_nMatchRank = 0;
    Packets::FEATURE m_feature{};
    std::string m_sHeadPath;
    std::string m_sInfoHeadPath;
    std::string m_sVoiceDir;
    std::vector<Packet*> m_vMsgs;
};

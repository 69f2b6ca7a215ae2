#pragma once
// A seat face: head picture and frame, nickname, gold (or tournament score), the VIP light
// sweep, the tournament rank and a chat bubble. The five-seat faces add the level, the seat
// light (the head frame lit for the player whose turn it is) and an optional radial ring.
#include <cstdint>

#include "LWindow.h"

class LImage;
class LLabelBMFont;
class LLabelTTF;
class MoveLight;
class Player;
namespace engine {
class ProgressTimer;
}

class WPlayerFace : public LWindow {
public:
    static constexpr int kChatShowMs = 5000;
    static constexpr float kChatFadeSeconds = 2.0f;
    // A face right of this x opens its bubble leftwards.
    static constexpr float kChatLeftFromX = 700.0f;

    static WPlayerFace* create();
    WPlayerFace();
    ~WPlayerFace() override;
    bool init() override;
    // Hiding also takes the chat down.
    void setVisible(bool visible) override;
    void visit() override;
    void doTouchEnd(const engine::Vec2&) override {}
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again only the child entry `child` of the face's entry, as readFromPlist() does;
    // false (nothing read) when it names none of them, e.g. one of the face's own keys.
    virtual bool readChild(engine::ValueMap* dict, const char* key, const char* child);
    // Reads again only the face's own entries of its layout entry (the window's keys, the
    // ready-flag point; the gold label let go without a "gold" entry) and the bubble placed from
    // them, as readFromPlist() does.
    virtual void readOwn(engine::ValueMap* dict, const char* key);

    virtual void setMatchOrd(int rank);
    // Fills the face from the player; null hides it.
    virtual void setPlayer(Player* player);

    // Shows the text in the bubble for 5 s, then fades it (nothing without a bubble).
    void showChat(const char* text);
    // The head picture from a file and the name as given (a seat filled by the table itself).
    void showHeadAndName(const char* headFile, const char* name);

    void setSeat(int seat) { m_nSeat = seat; }
    int getSeat() const { return m_nSeat; }
    void setOwnGold(bool own) { m_btOwnGold = own ? 1 : 0; }
    int getMatchOrd() const { return m_nMatchOrd; }
    uint16_t getMatchId() const { return m_wMatchId; }
    bool isChatShown() const { return m_btChatShown != 0; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LLabelTTF* getNameLabel() const { return m_pLbName; }
    LImage* getHeadFrame() const { return m_pHeadFrame; }
    LImage* getHeadPic() const { return m_pHeadPic; }
    LWindow* getRankWindow() const { return m_pWOrd; }
    LLabelTTF* getRankLabel() const { return m_pLbOrd; }
    LWindow* getChatBubble() const { return m_pWChatBack; }
    LLabelTTF* getChatLabel() const { return m_pLbChat; }
    MoveLight* getVipLight() const { return m_pVip; }
    const engine::Vec2& getReadyFlagPos() const { return m_readyFlagPos; }

protected:
    bool readChildren(engine::ValueMap* section, const char* child);
    void readReadyFlag(engine::ValueMap* section);

    int m_nMatchOrd = -1;
    LLabelTTF* m_pLbGold = nullptr;
    LLabelTTF* m_pLbName = nullptr;
    engine::Vec2 m_readyFlagPos;
    LImage* m_pHeadFrame = nullptr;
    LImage* m_pHeadPic = nullptr;
    LWindow* m_pWOrd = nullptr;
    LLabelTTF* m_pLbOrd = nullptr;
    MoveLight* m_pVip = nullptr;
    int m_nSeat = -1;
    uint16_t m_wMatchId = 0;
    uint8_t m_btOwnGold = 0;
    LWindow* m_pWChatBack = nullptr;
    LLabelTTF* m_pLbChat = nullptr;
    unsigned m_nChatTick = 0;
    uint8_t m_btChatShown = 0;
    // The bubble belongs to the face until a table's back window takes it.
    bool m_bChatAttached = false;
};

class WPKPlayerFace : public WPlayerFace {
public:
    static WPKPlayerFace* create();
    ~WPKPlayerFace() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // The level window and label ("wLevel", "levelFnt") too.
    bool readChild(engine::ValueMap* dict, const char* key, const char* child) override;
    // The timer ring ("timerFile") too.
    void readOwn(engine::ValueMap* dict, const char* key) override;
    // Null leaves the face as it is.
    void setPlayer(Player* player) override;
    // The seat light on or off; with a delay of 0 or more seconds it flips back after it.
    void setLight(bool on, int delay);

    engine::ProgressTimer* getRing() const { return m_pRing; }
    LLabelBMFont* getLevelLabel() const { return m_pLbLevel; }

private:
    void readLevel(engine::ValueMap* section);
    void readRing(engine::ValueMap* section);

    engine::ProgressTimer* m_pRing = nullptr;
    LWindow* m_pWLevel = nullptr;
    LLabelBMFont* m_pLbLevel = nullptr;
};

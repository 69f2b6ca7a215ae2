#pragma once
// The base of the table scenes: the members every table has (seat faces, ready button, back
// window, emotion button, the player whose turn it is) and the table hooks the registry, the
// handlers and the shared windows call without knowing which table runs. One scene per game
// type is made on first use and kept for the whole run.
#include <cstdint>

#include "GameScene.h"
#include "engine/Types.h"

class GamePlayer;
class LButton;
class LControl;
class LWindow;
class WPlayerFace;

class SceneGame : public GameScene {
public:
    static constexpr int kTypeCount = 8;
    static constexpr int kSeatCount = 5;

    // The scene of the current game type (the campaign's fight included), made on first use;
    // null when the type has none.
    static GameScene* singleton();
    // The same scene when it is a table (types 0 to 2), for the table hooks; else null.
    static SceneGame* tableScene();
    // Selects, and makes once, the scene of the current game type.
    static void ChangeGameType();
    // The current game type: the section of the hall's room list.
    static int currentGameType();
    // Destroys every sprite and empties every registered player's sprite lists, so no seat
    // keeps a destroyed card.
    static void killAllSprites();

    // Scenes by game type; filled at creation and kept.
    static GameScene* m_vecGameScene[kTypeCount];
    static GameScene* m_instance;

    SceneGame();
    ~SceneGame() override;

    void pauseSound() override;
    // Music and effects come back only with the music setting on.
    void resumeSound() override;

    // The seat face by index relative to the local player (0 the own seat), or null.
    WPlayerFace* getPlayerFace(int index);

    // ---- table hooks -------------------------------------------------------------------------
    virtual void playReConnectCurPlayTurnOutCard(uint8_t card);
    virtual void showPlayerFace(int seat, bool show);
    virtual void showReadyBtn(bool show);
    // Tells the server the own player is ready, then hides the button.
    virtual void onBtnReady(LControl* sender, const engine::Vec2& point);
    virtual void setSeatPlayer(int seat, GamePlayer* player);
    virtual void setSeatMatchOrd(int seat, int rank);
    virtual void showTableInfo();
    virtual void showMatchInfo();
    virtual void showMatchTableInfo();
    virtual void showRuleInfo() {}
    virtual void autoOutCardState(uint8_t state);
    virtual void showAutoOutCardBtn(bool) {}
    // The table's emotion button.
    virtual void setbtnEmotionEnable(bool enable);
    virtual void curPlayerTurnOff();

    // The player whose turn it is (held by a reference), or null.
    void setCurPlayer(GamePlayer* player);
    GamePlayer* getCurPlayer() const { return m_curPlayer; }
    LWindow* getBack() const { return m_wBack; }
    LButton* getReadyButton() const { return m_btnReady; }
    LButton* getEmotionButton() const { return m_btnEmotion; }

    uint8_t m_gameType = 0;
    // The 0-based number of the table the local player sits at.
    int16_t m_nTableNum = 0;

protected:
    GamePlayer* m_curPlayer = nullptr;
    LWindow* m_wBack = nullptr;
    LButton* m_btnReady = nullptr;
    WPlayerFace* m_playerFace[kSeatCount] = {};
    LButton* m_btnEmotion = nullptr;
};

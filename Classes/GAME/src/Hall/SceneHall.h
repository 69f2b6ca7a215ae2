#pragma once
// The hall scene. Stand-in until the hall is built: the field and operation the host natives
// reach, the sprite timers and the sound hooks.
#include <string>

#include "GameScene.h"
#include "engine/Types.h"

class LControl;
class LWindow;
class WRoomList;

class SceneHall : public GameScene {
public:
    static SceneHall* create();
    // The hall, made on first use; initialize() runs whenever it is not initialised.
    static SceneHall* singleton();
    ~SceneHall() override;

    void visit() override;
    // Base, then music and effects paused.
    void pauseSound() override;
    // Base, then music and effects resumed when the music setting is on.
    void resumeSound() override;
    // Puts the stored phone-binding code into the binding window's code box.
    void setBindAuthCode(LControl* sender);
    // The hall's back action (sender may be null).
    void onReLoginClick(LControl* sender, const engine::Vec2& point);
    // The small-games button: opens the small-games menu.
    void onbtnEntertainmentClick(LControl* sender, const engine::Vec2& point);
    // The back action's small-games step: with the menu shown, a running spin or round answers
    // "游戏进行中"; else an open game closes back to the menu, or the menu closes. false when
    // the menu is not shown (the back action goes on).
    bool backFromSmallGames();
    // The number of rooms in the room list.
    int roomCount();
    // The room list (made on first use).
    WRoomList* getRoomList();
    // The background window ("hall"/"back"), root of the hall's hints (made on first use).
    LWindow* getBack();
    // The gold and second-currency captions.
    void setGoldCaption(const char*) {}
    void setDiamondCaption(const char*) {}

    // Phone-binding SMS code, filled by the host natives.
    std::string m_sBindAuthCode;

private:
    WRoomList* m_pRoomList = nullptr;
    LWindow* m_pBack = nullptr;

    template <class T>
    friend T* createHeld();
    SceneHall();
};

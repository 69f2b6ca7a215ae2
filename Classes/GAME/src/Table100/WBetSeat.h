#pragma once
// One bet area of the hundred-player table: its picture, everybody's total and the player's
// own stake, lit while betting is open, flashing while the player holds a touch on it, one
// blinking frame when a bet lands, and the win mark while the round's results are shown.
// The five pictures and the win mark are not children: visit draws them first, at the area's
// screen position, so the labels (z 10000, 10001) and the stake's back always lie above.
#include <cstdint>

#include "LControl.h"

namespace engine {
class Sprite;
}
class LLabelBMFont;
class LWindow;

class WBetSeat : public LControl {
public:
    // An area (one reference for the caller), added to parent when one is given.
    static WBetSeat* create(LControl* parent = nullptr);

    WBetSeat();
    ~WBetSeat() override;
    // Labels and the stake's back as children; disabled; no pictures.
    bool init() override;
    void visit() override;
    // Base layout, "allBet", "myBet", "myBetBack" (hidden) and the pictures from "filename".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The own stake: shown with its back unless 0, which empties the label and hides the back.
    void setMyBetGold(int32_t gold);
    // Everybody's total, centred across the area; empty for 0.
    void setAllBetGold(int32_t gold);
    void addMyBetGold(int32_t gold) { setMyBetGold(myBet_ + gold); }
    // Adds to the total and blinks once.
    void addAllBetGold(int32_t gold);
    // Blinks the area at its next drawn frame (the arguments are not used).
    void addBetAction(float = 0, int = 0);
    // On: picture 3 for 500 ms, then pictures 2 and 3 in turn at every drawn frame.
    void setFlashing(int on);
    void setBoWin(int win) { win_ = win; }

    int32_t MyBetGold() const { return myBet_; }
    int32_t AllBetGold() const { return allBet_; }
    const engine::Size& getSize() const { return size_; }

    LLabelBMFont* getAllBetLabel() const { return allBetLabel_; }
    LLabelBMFont* getMyBetLabel() const { return myBetLabel_; }
    LWindow* getMyBetBack() const { return myBetBack_; }
    bool isFlashing() const { return flashing_ != 0; }
    int getFlashPicture() const { return flashPicture_; }

private:
    void drawPicture(engine::Sprite* picture, const engine::Vec2& at);
    void dropPictures();

    LLabelBMFont* allBetLabel_ = nullptr;
    LLabelBMFont* myBetLabel_ = nullptr;
    engine::Sprite* pictures_[5] = {};
    engine::Sprite* winPicture_ = nullptr;
    engine::Size size_;
    LWindow* myBetBack_ = nullptr;
    uint8_t blink_ = 0;
    int32_t win_ = 0;
    int32_t flashing_ = 0;
    int32_t flashStart_ = 0;
    int32_t flashPicture_ = 0;
    int32_t myBet_ = 0;
    int32_t allBet_ = 0;
};

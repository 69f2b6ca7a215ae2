#pragma once
// A campaign fight against a loopback server: hall data, a gate of a hero and four monsters,
// deals run to their end on the manual clock, and what the client sent read back as frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CampaignWire.h"
#include "FigureManager.h"
#include "LWindow.h"
#include "SceneSinggleGame.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "Table/PKCardSprite.h"

namespace fight_test {

using campaign_test::Bytes;
using campaign_test::Line;
using campaign_test::Monster;

enum : uint16_t { kCSCardData = 367, kCSSkillUsed = 370, kCSExitScreen = 376 };

inline SceneSinggleGame* fight() { return SceneSinggleGame::singleton(); }
inline SinggleDataControl* hub() { return SinggleDataControl::singeton(); }
inline SinggleFigure* seat(int ord) { return FigureManager::Singleton()->getPlayerByOrd(ord); }

class FightClient : public campaign_test::CampaignClient {
protected:
    explicit FightClient(int width = 960, int height = 540, bool pixels = false)
        : campaign_test::CampaignClient(width, height, pixels) {}
    void TearDown() override;

    // Hall data with the hero of that id owned (stars full) and current.
    void hallWithHero(uint8_t heroId);
    // Hero and four monsters (life 30 each, boss on seat 2), the opening run out.
    void fourMonsters(uint8_t gate = 1);
    // A deal of the given own type (monsters 5, 6, 7, 8) run to its end.
    void deal(uint8_t ownType = 3, uint8_t round = 1);
    // Runs frames until the deal queue is empty and no card flies.
    bool dealDone();
    // Client frames with that id, read until none comes for a short while.
    std::vector<LoopbackServer::Frame> sent(uint16_t id);
    // A tap (began, ended) on the background at a design point.
    void tap(float x, float y);
    // The screen point of card k of the player's hand.
    engine::Vec2 cardPoint(int k) const;
    // Sets the player's five cards (sprites and bytes).
    void setHand(const std::vector<uint8_t>& cards);
};

}  // namespace fight_test

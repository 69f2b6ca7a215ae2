/*
 * Puts a client into a known fight by way of server messages, plays touches on it and reads back
 * the frames it sent. The usual order is hall, gate, deal: setHand and cardPoint work on the
 * sprites a deal has made, so they come after it.
 */
#include "FightFixture.h"

#include "CommonLayout.h"
#include "NetManager.h"
#include "SceneManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"

namespace fight_test {

using namespace campaign_test;

void FightClient::TearDown() {
    // Leave the fight the way a player does, so nothing of it reaches the next test.
    if (SceneManager::scene() == fight()) {
        // A close during a round can bring up the leave question instead, so the flag is cleared
        // first.
        fight()->m_inRound = false;
        fight()->closeScene();
    }
    CampaignClient::TearDown();
}

void FightClient::hallWithHero(uint8_t heroId) {
    HallData d;
    d.bosses = {0, 0, 3, 0, 7};
    d.heroes = {{1, 3, 20, 1, 12, 1, 30}, {heroId, 3, 25, 3, 15, 2, 80}};
    d.owned = {heroId};
    d.prices = {{5, 20}, {6, 30}};
    UIConfig::writeInt("currPeopleID", heroId);
    ASSERT_TRUE(sendAndWait(kScreenInfo, screenInfo(d), "人物个数"));
}

void FightClient::fourMonsters(uint8_t gate) {
    // Qualified because the parameter hides the base method of the same name.
    campaign_test::CampaignClient::gate(gate, {{1, 30, 1, 1}, {2, 30, 1, 2}, {3, 30, 1, 3}, {4, 30, 1, 4}}, 2);
}

void FightClient::deal(uint8_t ownType, uint8_t round) {
    ASSERT_TRUE(sendAndWait(kCardData, cardData(round, ownType, {{5, 1, 0}, {6, 2, 0}, {7, 3, 0}, {8, 4, 0}}),
                            "SCCardDataHandle"));
    ASSERT_TRUE(dealDone());
}

bool FightClient::dealDone() {
    return until([] {
        // An empty queue alone is not the end: the last card is off it while still flying.
        if (!fight()->m_dealQueue.empty()) return false;
        for (SinggleFigure* f : FigureManager::Singleton()->m_players)
            for (PKCardSprite* s : f->m_cardSprites)
                if (s->getNumberOfRunningActions() > 0) return false;
        return true;
    }, 10);
}

std::vector<LoopbackServer::Frame> FightClient::sent(uint16_t id) {
    frame(10);
    std::vector<LoopbackServer::Frame> out;
    LoopbackServer::Frame f;
    // Frames with other ids are consumed too, so a later call cannot find them.
    while (server_.readFrame(f, 200))
        if (f.id == id) out.push_back(f);
    return out;
}

void FightClient::tap(float x, float y) {
    LWindow* back = fight()->getBack();
    back->onTouchBegan(engine::Vec2(x, y));
    back->onTouchEnd(engine::Vec2(x, y));
}

engine::Vec2 FightClient::cardPoint(int k) const {
    PKCardSprite* s = seat(0)->m_cardSprites.at(k);
    // Read from the sprite at call time, so the point follows a card that a check has raised.
    return s->getPosition() + engine::Vec2(10, 30);
}

void FightClient::setHand(const std::vector<uint8_t>& cards) {
    SinggleFigure* me = seat(0);
    // Bytes and sprites change together; cards beyond the sprites are dropped, so before a deal
    // nothing is set.
    for (size_t k = 0; k < cards.size() && k < me->m_cardSprites.size(); ++k) {
        me->m_cards[k] = cards[k];
        me->m_cardSprites[k]->setCard(cards[k]);
    }
}

}  // namespace fight_test

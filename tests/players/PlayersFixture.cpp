/*
 * Builds the player records and the clean surroundings that the player tests run in. The registry,
 * the rooms and the layout are shared singletons, so the constructor empties or saves them and the
 * destructor empties or restores them. The scene is shown only after that cleanup, and its
 * reference is dropped last. Tests make a record with user(), may set head counts with faces(),
 * and then pass the record to login().
 */
#include "PlayersFixture.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "GameScene.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "StringUtil.h"
#include "TestRooms.h"

using namespace packettest;

namespace players_test {

namespace {
// Adds nothing to GameScene except a way to create one whose reference the caller holds, which the
// fixture's destructor releases.
class TestScene : public GameScene {
public:
    static TestScene* create() { return createHeld<TestScene>(); }
};

// The other players go first, then the own one, then whatever is still registered. The loop asks
// for the front again each time because a deletion changes the list, and it ends only because
// delPlayer removes the entry.
void removeAll() {
    PlayerManager* registry = PlayerManager::Singleton();
    registry->clearOtherPlayer();
    if (Player* me = PlayerManager::Myself()) registry->delPlayer(me);
    while (!registry->getPlayers().empty()) registry->delPlayer(registry->getPlayers().front());
}
} // namespace

Packets::CLIENTUSER user(int id, const std::string& nickname, int seat, int gold, uint8_t flags) {
    // Zeroing first leaves the fields not set below, such as wins, losses and guild texts, at 0 or
    // empty.
    Packets::CLIENTUSER u{};
    u.userId = id;
    std::snprintf(u.account, sizeof u.account, "acc%d", id);
    std::snprintf(u.nickname, sizeof u.nickname, "%s", nickname.c_str());
    std::snprintf(u.region, sizeof u.region, "%s", "北京");
    u.flags = flags;
    u.gold = gold;
    u.diamonds = 7;
    u.level = 3;
    u.experience = 120;
    u.nextLevelExperience = 300;
    u.seat = static_cast<uint8_t>(seat);
    u.charm = 9;
    return u;
}

// The order is the wire order, so moving an entry shifts everything after it. Texts are converted
// to GBK, and the fields without a counterpart here are sent as zero.
Bytes userWire(const Packets::CLIENTUSER& u) {
    Bytes counts = cat({le32(u.level), le32(u.experience), le32(u.nextLevelExperience), le32(uint32_t(u.wins)),
                        le32(uint32_t(u.losses)), le32(uint32_t(u.thirdGameCount)), le32(uint32_t(u.fourthGameCount)),
                        le32(uint32_t(u.thirdCurrency))});
    return cat({le32(uint32_t(u.userId)), str(gbk(u.account)), str(gbk(u.nickname)), {u.flags}, le32(uint32_t(u.gold)),
                counts, le32(0), str(gbk(u.region)), {u.seat}, str(gbk(u.guildName)), str(gbk(u.guildPosition)),
                le32(uint32_t(u.charm)), le32(uint32_t(u.diamonds)), le16(0), {0}});
}

PlayersTest::PlayersTest(int width, int height, bool pixels) : ClientTest(width, height, pixels) {
    removeAll();
    support::TestRooms::reset();
    CommonLayout* layout = CommonLayout::singleton();
    savedFaces_ = layout->faceCount;
    savedVipFaces_ = layout->vipFaceCount;
    scene_ = TestScene::create();
    show(scene_);
}

PlayersTest::~PlayersTest() {
    removeAll();
    support::TestRooms::reset();
    CommonLayout* layout = CommonLayout::singleton();
    layout->faceCount = savedFaces_;
    layout->vipFaceCount = savedVipFaces_;
    scene_->release();
}

Player* PlayersTest::login(const Packets::CLIENTUSER& u) {
    // newPlayer takes a non-const pointer, so it gets a copy and the caller's record stays
    // untouched.
    Packets::CLIENTUSER copy = u;
    Player* me = PlayerManager::Singleton()->newPlayer(&copy);
    me->setChrId(PlayerManager::Singleton()->getChrId());
    return me;
}

void PlayersTest::faces(int count, int vipCount) {
    CommonLayout* layout = CommonLayout::singleton();
    layout->faceCount = count;
    layout->vipFaceCount = vipCount;
}

} // namespace players_test

// The room panels on the manual clock, pictures by id against a local HTTP server, and the room
// list and room scene drawn at three heights.
#include "RoomsFixture.h"

#include <atomic>
#include <fstream>

#include "CommonLayout.h"
#include "FileAPI.h"
#include "Hall/SceneHall.h"
#include "Hall/SceneRoom.h"
#include "Hall/WRoomAnimation.h"
#include "Hall/WRoomDesc.h"
#include "Hall/WRoomList.h"
#include "HttpServer.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "Packets/PacketCatalogue.h"
#include "Login/SceneLogin.h"
#include "SceneManager.h"
#include "Screenshot.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace rooms_test {
namespace {

// ---- prize lines -------------------------------------------------------------------------------

struct PrizeCase {
    const char* name;
    // Fields separated by '|': a rank first, then prize names and amounts in turn.
    std::vector<std::string> lines;
    // One expected pair per line, in the same order: the rank text, then the prize text.
    std::vector<std::pair<std::string, std::string>> rows;
};

class PrizeLines : public ::testing::TestWithParam<PrizeCase> {};

TEST_P(PrizeLines, RankRangesAndPrizePairs) {
    // Nothing here changes previous but the call itself, which carries the last rank from line to
    // line. With 1, 3 and 10 the ranges come out as 1, 2-3 and 4-10. A line that has a rank but no
    // prize leaves the value as it was, so after "5" the line for 7 still begins at 2.
    int previous = 1;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& line : GetParam().lines) {
        std::string number, content;
        prizeLineTexts(line, previous, number, content);
        rows.emplace_back(number, content);
    }
    EXPECT_EQ(rows, GetParam().rows);
}

// Besides the ranges, the cases fix two limits: a group of one rank is written without a dash, and
// a prize name whose amount is missing is dropped while the pairs before it stay.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrizeLines,
    ::testing::Values(
        PrizeCase{"Ranges", {"1|金币|100", "3|金币|50|话费|5", "10|金币|10"},
                  {{"第1名", "金币×100"}, {"第2-3名", "金币×50,话费×5"}, {"第4-10名", "金币×10"}}},
        PrizeCase{"OneRankNoRange", {"1|a|1", "2|b|2"}, {{"第1名", "a×1"}, {"第2名", "b×2"}}},
        PrizeCase{"OnlyARank", {"5", "7|x|1"}, {{"", ""}, {"第2-7名", "x×1"}}},
        PrizeCase{"LastFieldWithoutPartner", {"1|a|1|b"}, {{"第1名", "a×1"}}}),
    [](const ::testing::TestParamInfo<PrizeCase>& i) { return std::string(i.param.name); });

// ---- the panels on the clock ------------------------------------------------------------------

class Panels : public RoomsTest {};

TEST_F(Panels, PrizeRowsOfTheDescriptionPanel) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // The bare "9" still takes a row, with an empty rank text, so three lines give three rows.
    room_->showMatchPrize({"1|金币|100", "3|金币|50|话费|5", "9"});
    WRoomDesc* desc = room_->getRoomDesc();
    ASSERT_EQ(desc->getPrizeList()->getCount(), 3);
    EXPECT_EQ(desc->rowNumber(1), "第2-3名");
    EXPECT_EQ(desc->rowContent(1), "金币×50,话费×5");
    EXPECT_EQ(desc->rowNumber(2), "");
    // A second call replaces the rows instead of adding to them: the count goes from 3 to 1.
    room_->showMatchPrize({"2|a|1"});
    EXPECT_EQ(desc->getPrizeList()->getCount(), 1);
    EXPECT_EQ(desc->rowNumber(0), "第2名");
}

TEST_F(Panels, TheRunnerRunsToTheHouseThenTheLightsBlink) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    SceneManager::changeScene(room_);
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    WRoomAnimation* a = room_->getRoomAnimation();
    engine::Sprite* runner = a->getRunner();
    a->Runing(true);
    EXPECT_FLOAT_EQ(runner->getPositionX(), 50);
    // The exact number of steps these two frames give is left open. Only the movement is checked,
    // and x becomes the base for the exact checks below.
    frame(101);
    frame(101);
    float x = runner->getPositionX();
    EXPECT_GT(x, 50);
    // 100 ms is not more than 100.
    frame(100);
    EXPECT_FLOAT_EQ(runner->getPositionX(), x);
    // Time that was too short for a step is kept: 100 ms plus this 1 ms make 101, which is more
    // than 100, so one step of 2 follows.
    frame(1);
    EXPECT_FLOAT_EQ(runner->getPositionX(), x + 2);
    // Every step of 2 also moves on to the next of three pictures, so the picture index follows
    // from the distance covered.
    EXPECT_EQ(a->getFrameIndex(), 0 + (int((x + 2 - 50) / 2) % 3));
    // To the house: 175 steps in all.
    for (int i = 0; i < 200 && runner->getPositionX() < 400; ++i) frame(101);
    // 50 plus 175 steps of 2 is exactly 400. The loop's bound of 200 is above that, so a runner
    // that stalls ends in a failed check and not in an endless loop.
    EXPECT_FLOAT_EQ(runner->getPositionX(), 400);
    EXPECT_TRUE(a->getLitHouse()->isVisible());
    // From the house on, the interval is 400 ms and must be exceeded: 401 moves the runner away
    // and lights the house, another 401 darkens it, and the 400 further down changes nothing.
    frame(401);
    EXPECT_FLOAT_EQ(runner->getPositionX(), 1000);
    EXPECT_TRUE(a->isLit());
    frame(401);
    EXPECT_FALSE(a->isLit());
    EXPECT_FALSE(a->getLitHouse()->isVisible());
    EXPECT_TRUE(a->getDarkHouse()->isVisible());
    frame(400);
    EXPECT_FALSE(a->isLit());
    a->Runing(false);
    EXPECT_FALSE(runner->isVisible());
}

// The section is built by hand with frames of 40x80, so the 120x80 picture holds three of them.
// With this size the pictures change but the runner stays at its starting point.
TEST_F(Panels, AFrameOtherThanTheRunnersAnimatesInPlace) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    engine::ValueMap dict;
    engine::ValueMap section;
    engine::ValueMap run;
    run["pos"] = engine::Value("{50,20}");
    run["filename"] = engine::Value("pic/iphone/hall/runner_120x80.png");
    section["imgrun"] = engine::Value(run);
    section["animationSize"] = engine::Value("{40,80}");
    section["size"] = engine::Value("{600,200}");
    dict["anim"] = engine::Value(section);
    WRoomAnimation* a = WRoomAnimation::create();
    a->readFromPlist(&dict, "anim");
    a->Runing(true);
    // The panel is in no scene, so it is visited by hand. frame() only moves the clock here, and
    // each visit after 401 ms takes the index one further: 0, 1, 2.
    a->visit();
    frame(401);
    a->visit();
    frame(401);
    a->visit();
    EXPECT_EQ(a->getFrameIndex(), 2);
    EXPECT_FLOAT_EQ(a->getRunner()->getPositionX(), 50);
    EXPECT_FALSE(a->isLit());
    a->giveUpCreationReference();
}

// ---- pictures by id ----------------------------------------------------------------------------

TEST_F(Panels, PicturesByIdAreFetchedOnceAndStored) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    // A real PNG is served because it has to become a texture. The same bytes are compared with
    // the stored file afterwards.
    std::ifstream png(std::string(BULL_RESOURCES_DIR) + "/pic/iphone/hall/coin_30x30.png", std::ios::binary);
    std::string picture((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(picture.empty());
    // The handlers run on the server's threads, hence atomic counters. They and the picture are
    // declared before the server and so outlive it, which the captures by reference need.
    std::atomic<int> hits7{0}, hits8{0};
    support::HttpServer http;
    http.server().Get("/star/7.png", [&](const httplib::Request&, httplib::Response& res) {
        ++hits7;
        res.set_content(picture, "image/png");
    });
    http.server().Get("/star/8.png", [&](const httplib::Request&, httplib::Response& res) {
        ++hits8;
        res.status = 404;
    });
    ASSERT_GT(http.start(), 0);
    // The request is this prefix, the id and ".png", so id 7 asks for /star/7.png.
    list_->m_sAvatarPath = http.url("/star/");
    list_->m_sDefaultAvatar = "pic/iphone/hall/head_80x80.png";
    std::string stored = engine::FileUtils::getInstance()->getWritablePath() + "7.png";

    LImage* a = LImage::create();
    LImage* b = LImage::create();
    LImage* zero = LImage::create();
    list_->loadImg(a, 7, true);
    list_->loadImg(b, 8, true);
    list_->loadImg(zero, 0, true);
    // Three calls leave two pictures pending: id 0 means no picture and gets the default at once,
    // without a request.
    EXPECT_EQ(list_->pendingAvatarCount(), 2u);
    ASSERT_TRUE(until([&] { return hits7 == 1 && hits8 == 1 && FileAPI::fileExists(stored.c_str()); }));
    // The stored file alone does not show that the image has its new texture, so a few more frames
    // run before the checks.
    frames(5, 1);
    std::ifstream back(stored, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), picture);
    EXPECT_EQ(a->getSprite()->getTexture(), engine::TextureCache::getInstance()->getTextureForKey(stored));
    engine::Texture* avatar = engine::TextureCache::getInstance()->getTextureForKey(list_->m_sDefaultAvatar);
    EXPECT_EQ(b->getSprite()->getTexture(), avatar);
    EXPECT_EQ(zero->getSprite()->getTexture(), avatar);
    // The 404 leaves no file behind, and image b keeps the default picture.
    EXPECT_FALSE(FileAPI::fileExists((engine::FileUtils::getInstance()->getWritablePath() + "8.png").c_str()));

    // Stored once: no second request.
    LImage* again = LImage::create();
    list_->loadImg(again, 7, true);
    // Twenty frames give a mistaken second request time to reach the server before the counter is
    // read.
    frames(20, 1);
    EXPECT_EQ(hits7.load(), 1);
    EXPECT_EQ(again->getSprite()->getTexture(), engine::TextureCache::getInstance()->getTextureForKey(stored));
    list_->showRoomList();
    EXPECT_EQ(list_->pendingAvatarCount(), 0u);
    // The images were never added to a parent, so the reference from create() has to be given up
    // here.
    for (LImage* i : {a, b, zero, again}) i->giveUpCreationReference();
}

// ---- pictures ----------------------------------------------------------------------------------

class RoomShot : public RoomsTest, public ::testing::WithParamInterface<int> {
protected:
    // The height is part of the second name, so the three runs do not overwrite each other: "list"
    // at 640 becomes rooms_list_640.png.
    support::PngImage shot(const std::string& name) {
        return support::shoot(*director_, dir_.file(name + ".png"),
                              "rooms_" + name + "_" + std::to_string(GetParam()) + ".png");
    }
};

TEST_P(RoomShot, RoomListAndBothRoomLayouts) {
    const int H = GetParam();
    // A frame of this height drawn in pixels, and the layouts of that height.
    director_.reset();
    // The old director is destroyed first, since the assignment alone would build the new one
    // while the old one still lives.
    director_ = std::make_unique<support::HeadlessDirector>(960, H, 0, 0, engine::RenderKind::Software);
    // Dictionaries and scene singletons outlive a test. They are renewed after the new director
    // stands and before the hall is entered, so that nothing of another height is drawn.
    UIConfig::reloadDictionariesForTest();
    SceneHall::singleton()->finalize();
    SceneRoom::singleton()->finalize();
    show(scene_);
    ASSERT_NO_FATAL_FAILURE(enterHall());
    list_ = hall_->getRoomList();
    ASSERT_NO_FATAL_FAILURE(sendRooms());
    list_->setVisible(true);
    frames(30, 33);
    support::PngImage listPic = shot("list");
    LWindow* back = list_->getMainWindow();
    engine::Vec2 p = back->getWorldPosition();
    EXPECT_NEAR(p.y, 25, 0.5);  // the layouts keep the panel between the hall's bars
    EXPECT_EQ(listPic.height, H);

    serverSends(Id::SCEnterRoom, enterRoomBody(0, 1, {1, 1}, 0));
    ASSERT_TRUE(until([this] { return SceneManager::scene() == room_; }));
    serverSends(Id::SCQueue, {1});
    frames(30, 33);
    support::PngImage ordinary = shot("room");
    // The label is fixed to the top edge: at height 640 it lies at 578.
    EXPECT_NEAR(room_->getRoomNameLabel()->getWorldPosition().y, H - 62, 0.5);

    // The section name is changed first, then the room is left and opened again, so that it opens
    // with the tournament layout.
    room_->setSectionName("roomMatch");
    SceneManager::changeScene(hall_);
    frames(2, 33);
    // Opening the hall forgets the tournament: it is set on the way back to the room.
    room_->matchInfo.matchId = 120;
    room_->matchInfo.matchState = 1;
    SceneManager::changeScene(room_);
    frames(2, 33);
    room_->showMatchPrize({"1|金币|100", "3|金币|50|话费|5", "10|金币|10"});
    frames(30, 33);
    support::PngImage match = shot("match");
    EXPECT_TRUE(room_->getRoomDesc()->isVisible());
    EXPECT_FALSE(room_->getRoomRateLabel()->isVisible());
    // The same renewal as at the start, so that a later test does not meet the layouts of this
    // height.
    UIConfig::reloadDictionariesForTest();
    SceneHall::singleton()->finalize();
    SceneRoom::singleton()->finalize();
}

INSTANTIATE_TEST_SUITE_P(Heights, RoomShot, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace rooms_test

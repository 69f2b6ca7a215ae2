// The hall's game types, wheel, star rooms and other games: a real login against a loopback
// server, the wheel on the manual clock, the games list against a local HTTP server with a
// test host that answers installed or not.
#include "HallFixture.h"
#include "LoginFixture.h"

#include <cstring>
#include <tinyxml2.h>

#include "CommonLayout.h"
#include "GameApplication.h"
#include "Hall/SceneHall.h"
#include "Hall/WHallCircular.h"
#include "Hall/WHallContent.h"
#include "Hall/WOtherGame.h"
#include "Hall/WRoomList.h"
#include "HttpServer.h"
#include "Firefly.h"
#include "MoveLight.h"
#include "engine/Sprite.h"
#include "WRedPoint.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "Login/SceneLogin.h"
#include "Login/WLogin.h"
#include "Packets/PacketCatalogue.h"
#include "Player.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "Screenshot.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/Armature.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include <set>
#include <atomic>
#include <cmath>

using namespace packettest;
namespace Id = Packets::Id;

namespace hall_content_test {
namespace {

using login_test::LoginTest;

// Stands in for the platform side of the games list. Nothing is really started or downloaded: each
// call is written down as one string, its parts joined by "#", so a test compares a whole call
// with a single expectation.
class GamesHost : public login_test::TestHost {
public:
    // A null package counts as not installed, because && is settled before the ?: picks 1 or 0.
    // Tests change the answer by inserting a package name into installed before the click.
    int checkApp(const char* package) override { return package && installed.count(package) ? 1 : 0; }
    // The middle argument is dropped. A null package or params becomes an empty string, so a call
    // with neither would be recorded as "#" instead of building a std::string from null.
    bool startOtherApp(const char* package, const char*, const char* params) override {
        started.push_back(std::string(package ? package : "") + "#" + (params ? params : ""));
        return true;
    }
    bool startDownLoad(const char*, const char* text, const char* address) override {
        downloads.push_back(std::string(text ? text : "") + "#" + (address ? address : ""));
        return true;
    }
    std::set<std::string> installed;
    std::vector<std::string> started;
    std::vector<std::string> downloads;
};

// The destructor body calls leaveHall() while host_ still exists, since members are destroyed
// after the body has run. Keep the call here: from a base destructor it would run with host_
// already gone.
class HallContent : public hall_fixture::HallFixture {
protected:
    // host_ is a member, so it is fully built before this body runs and its address can be handed
    // over. The host is in place before enterHall() is called by a test or a SetUp.
    HallContent() { HostBridge::install(&host_); }
    ~HallContent() override { leaveHall(); }
    engine::ValueMap* hallDict() { return LControl::getSectionByKey(UIConfig::sharedDict(), "hall"); }

    GamesHost host_;
};

// The file a sprite shows ("" without one).
std::string picture(engine::Sprite* sprite) {
    // Both steps are checked, so a null sprite and a sprite without a texture give the empty
    // string, which then matches no picture name in endsWith().
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}
// The size test must come first: the sizes are unsigned, and with a shorter s the subtraction
// would wrap to a huge offset, for which compare() throws.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// ---- content layer ------------------------------------------------------------------------------

struct ParallaxCase {
    const char* name;
    float scroll;
    float length;
    float expected;
};

// The cases show a range of 0 to length - 960. A scroll of 900 over 1600 stops at 1600 - 960 =
// 640. The upper limit wins over the lower one: for a length of 800 it is 800 - 960 = -160, and
// the result is -160 even though the scroll is 0.
class Parallax : public ::testing::TestWithParam<ParallaxCase> {};

TEST_P(Parallax, ScrollIsClampedToTheContent) {
    EXPECT_FLOAT_EQ(WHallContent::parallaxScroll(GetParam().scroll, GetParam().length), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Hall, Parallax,
                         ::testing::Values(ParallaxCase{"BelowZero", -20, 1600, 0},
                                           ParallaxCase{"Inside", 100, 1600, 100},
                                           ParallaxCase{"BeyondTheEnd", 900, 1600, 640},
                                           ParallaxCase{"ShortContentGoesNegative", 0, 800, -160}),
                         [](const ::testing::TestParamInfo<ParallaxCase>& i) { return i.param.name; });

// A null gameid leaves the key out of the entry, while an empty string writes the key with an
// empty value. contentSection() uses the second form for its button 1.
engine::ValueMap button(const char* gameid) {
    engine::ValueMap b;
    b["pos"] = engine::Value("{10,10}");
    b["size"] = engine::Value("{100,100}");
    if (gameid) b["gameid"] = engine::Value(gameid);
    return b;
}

engine::ValueMap animation() {
    engine::ValueMap a;
    a["sName"] = engine::Value("figure");
    a["pos"] = engine::Value("{5,5}");
    return a;
}

// A section of n buttons (gametype0 … and one more after a gap), scrolling or not.
engine::ValueMap contentSection(int buttons, bool scroll, float layerWidth, int animations) {
    // Builds the smallest section the content layer can read, under the key "c". With buttons = 3
    // it holds gametype0, gametype1 and gametype2, then gametype4, so index 3 is the gap. The
    // list's ItemHeight of 400 sets the length of the content: four buttons make 4 x 400 = 1600,
    // the figure the tile counts below start from.
    engine::ValueMap types;
    engine::ValueMap list;
    list["size"] = engine::Value("{960,300}");
    list["ItemHeight"] = engine::Value("400");
    types["list"] = engine::Value(list);
    // Each button carries its own index as gameid, except number 1, whose gameid is empty. The
    // temporary string behind c_str() lives until the end of the whole statement, so button() can
    // still read it.
    for (int k = 0; k < buttons; ++k) types["gametype" + std::to_string(k)] = engine::Value(button(k == 1 ? "" : std::to_string(k).c_str()));
    // Written at buttons + 1, not at buttons, which leaves one index free. A reader that went
    // through the keys instead of counting up would find this entry and produce one button too
    // many.
    types["gametype" + std::to_string(buttons + 1)] = engine::Value(button("7"));
    engine::ValueMap sec;
    sec["size"] = engine::Value("{960,300}");
    sec["gameTypes"] = engine::Value(types);
    if (scroll) {
        engine::ValueMap layers;
        for (int i = 0; i < 3; ++i) {
            engine::ValueMap layer;
            // The layers share one width, so a test can work out the tile count from layerWidth
            // alone. Their speeds are 0.5, 1.0 and 1.5, which lets a scroll position show by the
            // layer offsets which speed was used.
            layer["size"] = engine::Value("{" + std::to_string(int(layerWidth)) + ",50}");
            layers["layer" + std::to_string(i)] = engine::Value(layer);
            layers["speed" + std::to_string(i)] = engine::Value(0.5 * (i + 1));
        }
        for (int j = 0; j < 2; ++j) {
            engine::ValueMap cloud;
            cloud["pos"] = engine::Value("{0," + std::to_string(200 + 10 * j) + "}");
            cloud["size"] = engine::Value("{100,40}");
            layers["cloud" + std::to_string(j)] = engine::Value(cloud);
        }
        // With no figures the "animation" key is absent altogether rather than present and empty.
        // The reread tests depend on that difference between a scroll layer with figures and one
        // without.
        if (animations) {
            engine::ValueMap anims;
            for (int k = 0; k < animations; ++k) anims[std::to_string(k)] = engine::Value(animation());
            layers["animation"] = engine::Value(anims);
        }
        sec["ScrollLayer"] = engine::Value(layers);
    }
    engine::ValueMap top;
    top["c"] = engine::Value(sec);
    return top;
}

class ContentLayout : public startup_test::ClientTest {};

// The tags come from gameid, not from the position: entry 1 has an empty gameid and gets -1, while
// entries 0 and 2 get their numbers. Reading counts up from gametype0 and ends at the first index
// not found, so gametype4 adds no button.
TEST_F(ContentLayout, ButtonsStopAtTheFirstMissingEntryAndCarryTheirKind) {
    engine::ValueMap dict = contentSection(3, false, 320, 0);
    WHallContent* content = WHallContent::create();
    content->readFromPlist(&dict, "c");
    ASSERT_EQ(content->getButtons().size(), 3u) << "the entry after the gap is never read";
    EXPECT_EQ(content->getButtons()[0]->getTag(), 0);
    EXPECT_EQ(content->getButtons()[1]->getTag(), -1) << "an empty gameid";
    EXPECT_EQ(content->getButtons()[2]->getTag(), 2);
    EXPECT_EQ(content->getButtons()[0]->getParent(), content) << "without scrolling the window holds them";
    EXPECT_EQ(content->getLayer(0), nullptr);
    content->giveUpCreationReference();
}

TEST_F(ContentLayout, ScrollingTilesTheLayersAndMovesThemWithTheList) {
    engine::ValueMap dict = contentSection(4, true, 320, 3);
    WHallContent* content = WHallContent::create();
    content->readFromPlist(&dict, "c");
    ASSERT_TRUE(content->isScrolling());
    EXPECT_FLOAT_EQ(content->getContentLength(), 1600);
    // ceil(1600 / 320) tiles each, one step of w - 2 apart.
    ASSERT_NE(content->getLayer(0), nullptr);
    EXPECT_EQ(content->getLayer(0)->getChildrenCount(), 5u);
    // For a width of 320 the step is 318. The tile with index 1 stands at two steps, 636, not at
    // one.
    EXPECT_FLOAT_EQ(content->getLayer(0)->getChildren()[1]->getPositionX(), 2 * 318);
    EXPECT_FLOAT_EQ(content->getSpeed(0), 0.5f);
    // Three figures for four buttons: the fourth has none.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(content->getAnimation(k)->getParent(), content->getButtons()[size_t(k)]);
    EXPECT_EQ(content->getAnimation(3), nullptr);
    // The clouds drift: 200 s and 250 s to x = -360.
    EXPECT_GT(content->getCloud(0)->getNumberOfRunningActions(), 0u);
    // Moving the list does not move the layers at once; visit() is what brings them along. The
    // scroll of 100 lies inside 0 to 640, so it is used unclamped: layer 0 goes to -100 x 0.5 =
    // -50 and layer 2 to -100 x 1.5 = -150.
    content->getList()->setScrollPos(100);
    content->visit();
    EXPECT_FLOAT_EQ(content->getLayer(0)->getPositionX(), -50);
    EXPECT_FLOAT_EQ(content->getLayer(2)->getPositionX(), -150);
    content->giveUpCreationReference();
}

// A width of 2 makes the step w - 2 zero, so no number of tiles could cover the content; each of
// the three layers stays empty and logs it once. Of the six figures the first four are kept, even
// though there are just two buttons, and one line reports the rest.
TEST_F(ContentLayout, ANarrowLayerGetsNoTilesAndExtraFiguresAreIgnored) {
    engine::ValueMap dict = contentSection(2, true, 2, 6);
    WHallContent* content = WHallContent::create();
    content->readFromPlist(&dict, "c");
    EXPECT_EQ(content->getLayer(1)->getChildrenCount(), 0u);
    EXPECT_EQ(log_.countContaining("no tiles"), 3u);
    EXPECT_EQ(log_.countContaining("animation 4 and later ignored"), 1u);
    EXPECT_NE(content->getAnimation(3), nullptr);
    content->giveUpCreationReference();
}

TEST_F(ContentLayout, AListFarLongerThanTheScreenLaysAtMostSixtyFourTilesALayer) {
    engine::ValueMap dict = contentSection(4, true, 320, 0);
    // A reference into dict, so the change below reaches the map that readFromPlist() gets. Four
    // buttons of 100000000 make a length of 400000000, which at 320 a tile would ask for 1250000
    // tiles in each layer; the limit holds it to 64.
    engine::ValueMap& list = dict["c"].asValueMap()["gameTypes"].asValueMap()["list"].asValueMap();
    list["ItemHeight"] = engine::Value("100000000");
    WHallContent* content = WHallContent::create();
    content->readFromPlist(&dict, "c");
    for (int i = 0; i < WHallContent::kLayers; ++i) EXPECT_EQ(content->getLayer(i)->getChildrenCount(), 64u);
    EXPECT_EQ(log_.countContaining("tiles, 64 laid"), 3u);
    content->giveUpCreationReference();
}

// What rereadLayout is told changed: "sub/key" entries of the section ("" sub: its own entry key).
LayoutReads::Changed changedOnly(std::vector<std::pair<std::string, std::string>> entries) {
    // The entries are captured by copy, so the predicate stays valid after this function has
    // returned. A null sub is compared as "", and a null key asks whether anything in that sub
    // changed. With {"", "gameTypes"} and {"gameTypes", "gametype2"}, the question ("gameTypes",
    // null) is true and ("gameTypes", "gametype3") is false.
    return [entries](const char* sub, const char* key) {
        for (const auto& [s, k] : entries)
            if (s == (sub ? sub : "") && (!key || k == key)) return true;
        return false;
    };
}

// Three rereads of the same window, from the smallest change to the largest. The predicate has to
// name both the section's own entry and the field below it, as each call here does; the dictionary
// is edited before the call because rereadLayout() takes the new values from it.
TEST_F(ContentLayout, ReadingAgainKeepsTheButtonsAndLaysOnlyWhatChanged) {
    engine::ValueMap dict = contentSection(4, true, 320, 0);
    WHallContent* content = WHallContent::create();
    content->readFromPlist(&dict, "c");
    // A copy of the vector, not a reference: comparing it later with getButtons() compares
    // pointers, which proves that the same button objects are still in use and not equal-looking
    // new ones.
    const std::vector<LButton*> buttons = content->getButtons();
    ASSERT_EQ(buttons.size(), 4u);
    engine::ValueMap& sec = dict["c"].asValueMap();
    engine::ValueMap& types = sec["gameTypes"].asValueMap();
    // A game type's own fields: that button only, the same one, its kind from its entry.
    types["gametype2"].asValueMap()["pos"] = engine::Value("{70,20}");
    types["gametype2"].asValueMap()["gameid"] = engine::Value("9");
    content->rereadLayout(&dict, "c", changedOnly({{"", "gameTypes"}, {"gameTypes", "gametype2"}}));
    EXPECT_EQ(content->getButtons(), buttons);
    EXPECT_EQ(buttons[2]->getPosition(), engine::Vec2(70, 20));
    EXPECT_EQ(buttons[2]->getTag(), 9);
    // A wider layer: its tiles are laid again, ceil(1600 / 800) of them.
    sec["ScrollLayer"].asValueMap()["layer1"].asValueMap()["size"] = engine::Value("{800,50}");
    // Only layer1 is named as changed. It drops from 5 tiles to 1600 / 800 = 2, while layer 0 must
    // still have its 5, which shows that the other layers were left alone.
    content->rereadLayout(&dict, "c", changedOnly({{"", "ScrollLayer"}, {"ScrollLayer", "layer1"}}));
    EXPECT_EQ(content->getButtons(), buttons);
    EXPECT_EQ(content->getLayer(1)->getChildrenCount(), 2u);
    EXPECT_EQ(content->getLayer(0)->getChildrenCount(), 5u);
    // A game type that goes: the whole window, three buttons now.
    types.erase("gametype3");
    // With gametype3 gone, counting up ends there. The spare entry contentSection() wrote for four
    // buttons is gametype5, so it stays out of reach and three buttons remain.
    content->rereadLayout(&dict, "c", changedOnly({{"", "gameTypes"}, {"gameTypes", "gametype3"}}));
    EXPECT_EQ(content->getButtons().size(), 3u);
    content->giveUpCreationReference();
}

// A scroll layer replaced as a whole: without figures before or after, only the layers and
// clouds are laid again from it; with figures the whole window is read (they sit on buttons).
TEST_F(ContentLayout, AScrollLayerReplacedWithoutFiguresKeepsTheButtons) {
    // Answers yes for the ScrollLayer entry, for any field inside it and for the question whether
    // the section changed at all, where both arguments are null. Everything else, such as the game
    // types, is reported as unchanged.
    auto wholeScroll = [](const char* sub, const char* key) {
        return sub ? std::string(sub) == "ScrollLayer" : !key || std::string(key) == "ScrollLayer";
    };
    struct Case {
        int figuresBefore, figuresAfter;
        bool sameButtons;
    };
    // The three cases are none to none, two to none and none to two. Figures on either side are
    // enough to replace the buttons, because a figure is a child of its button.
    for (const Case& c : {Case{0, 0, true}, Case{2, 0, false}, Case{0, 2, false}}) {
        engine::ValueMap dict = contentSection(4, true, 320, c.figuresBefore);
        WHallContent* content = WHallContent::create();
        content->readFromPlist(&dict, "c");
        const std::vector<LButton*> buttons = content->getButtons();
        engine::ValueMap wider = contentSection(4, true, 800, c.figuresAfter);
        // Just the scroll part is taken over from the second section; the game types in dict stay
        // as they were read. The new layers are 800 wide, so the tile count of 2 below can come
        // from the new section alone, the old one giving 5.
        dict["c"].asValueMap()["ScrollLayer"] = wider["c"].asValueMap()["ScrollLayer"];
        content->rereadLayout(&dict, "c", wholeScroll);
        EXPECT_EQ(content->getButtons() == buttons, c.sameButtons) << c.figuresBefore << " to " << c.figuresAfter;
        // As a window read from the new section: ceil(1600 / 800) tiles, its figures.
        EXPECT_EQ(content->getLayer(0)->getChildrenCount(), 2u) << c.figuresBefore << " to " << c.figuresAfter;
        EXPECT_EQ(content->getAnimation(0) != nullptr, c.figuresAfter > 0) << c.figuresBefore << " to " << c.figuresAfter;
        content->giveUpCreationReference();
    }
}

// While singgleReady is false, a click on the button with tag 3 sends a request with a single zero
// byte and stays where it is. The section is already noted in the room list, but neither the scene
// nor the wheel moves, even after three more frames.
TEST_F(HallContent, TheCampaignAsksForItsHallAndChangesNoSceneYet) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    CommonLayout::singleton()->singgleReady = false;
    LButton* campaign = hall_->getHallContent()->getButtons().at(3);
    ASSERT_EQ(campaign->getTag(), 3);
    hall_->getHallContent()->onbtnGameTypeClick(campaign, engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSGetScreen, body));
    EXPECT_EQ(body, (Bytes{0}));
    frames(3, 33);
    EXPECT_EQ(SceneManager::scene(), hall_);
    EXPECT_EQ(hall_->getRoomList()->m_btSection, 3);
    EXPECT_FALSE(hall_->getCircular()->isTurning());
    // The room list belongs to the hall, not to this test, so the section is put back by hand, as
    // Stars::TearDown() does as well.
    hall_->getRoomList()->m_btSection = 0;
}

// ---- wheel ------------------------------------------------------------------------------------------

TEST_F(HallContent, TheWheelTurnsToTheRoomsThenTheGamesThenBack) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    frames(40, 33);
    WHallCircular* wheel = hall_->getCircular();
    WRoomList* rooms = hall_->getRoomList();
    const float H = engine::Director::getInstance()->getFrameSize().height;
    // A game type turns the wheel to the rooms.
    LButton* hundred = hall_->getHallContent()->getButtons().at(1);
    hall_->getHallContent()->onbtnGameTypeClick(hundred, engine::Vec2());
    EXPECT_EQ(rooms->m_btSection, 1);
    ASSERT_TRUE(wheel->isTurning());
    // getAngle() gives the angle being turned to as soon as the turn starts. The incoming picture
    // is put at the top, rotated by 180, so that the wheel's own 180 brings it to 360, upright,
    // when it arrives.
    EXPECT_EQ(wheel->getAngle(), 180);
    EXPECT_EQ(wheel->getContentPicture(2)->getPosition(), wheel->getPointTop());
    EXPECT_FLOAT_EQ(wheel->getContentPicture(2)->getRotation(), 180);
    EXPECT_EQ(rooms->getPosition(), engine::Vec2(0, H - 75));
    EXPECT_TRUE(rooms->isVisible());
    EXPECT_FALSE(hall_->getButton("btnGift")->isVisible());
    // A second call within the second is ignored.
    wheel->setRotationIndex(3, false);
    // The request for content 3 came while the turn to content 2 was running, so the target must
    // still be 2. Requests made during a turn are not queued: the index reached below is 2 as
    // well.
    EXPECT_EQ(wheel->getTargetIndex(), 2);
    frames(35, 33);
    EXPECT_FALSE(wheel->isTurning());
    EXPECT_EQ(wheel->getCurrentIndex(), 2);
    EXPECT_NEAR(rooms->getPositionY(), 75, 0.5);
    EXPECT_FALSE(hall_->getHallContent()->isVisible());
    EXPECT_TRUE(wheel->getDownMark()->isVisible());
    EXPECT_TRUE(wheel->getTitleButton(2)->isVisible());
    // The list: the current content's button on "pos3".
    wheel->showBtnList();
    // The positions depend on what is current. With content 2 showing, button 2 sits on position
    // 3, button 1 on position 2 and button 3 on position 1, so a button's place cannot be taken
    // from its index.
    EXPECT_EQ(wheel->getListButton(2)->getPosition(), wheel->getListPos(3));
    EXPECT_EQ(wheel->getListButton(1)->getPosition(), wheel->getListPos(2));
    EXPECT_EQ(wheel->getListButton(3)->getPosition(), wheel->getListPos(1));
    EXPECT_TRUE(wheel->getUpMark()->isVisible());
    // Its third button turns to the other games, which land at the bottom.
    wheel->onbtnListClick(wheel->getListButton(3), engine::Vec2());
    EXPECT_FALSE(wheel->getListWindow()->isVisible());
    // The second half turn adds to the first: 180 + 180 = 360. The picture needs no rotation of
    // its own this time, since a full turn is upright again. When the turn ends, the angle is
    // reduced to the remainder, 360 to 0.
    EXPECT_EQ(wheel->getAngle(), 360);
    EXPECT_EQ(wheel->getContentPicture(3)->getPosition(), wheel->getPointDown());
    EXPECT_FLOAT_EQ(wheel->getContentPicture(3)->getRotation(), 0);
    EXPECT_FALSE(wheel->getTitleButton(2)->isVisible());
    frames(35, 33);
    EXPECT_EQ(wheel->getAngle(), 0);
    EXPECT_EQ(wheel->getCurrentIndex(), 3);
    EXPECT_NEAR(hall_->getOtherGame()->getPositionY(), 0, 0.5);
    EXPECT_FALSE(rooms->isVisible());
    // Back turns to the game types: the games slide up and hide.
    hall_->onReLoginClick(nullptr, engine::Vec2());
    // Going back turns the other way, from 0 to -180. The remainder of -180 by 360 is -180, not
    // 180, so code that compares angles after a turn has to expect negative values.
    EXPECT_EQ(wheel->getAngle(), -180);
    EXPECT_FALSE(wheel->getDownMark()->isVisible());
    EXPECT_TRUE(hall_->getHallContent()->isVisible());
    frames(35, 33);
    EXPECT_EQ(wheel->getCurrentIndex(), 0);
    EXPECT_EQ(wheel->getAngle(), -180) << "the remainder keeps the sign";
    EXPECT_NEAR(hall_->getOtherGame()->getPositionY(), H - 75, 0.5);
    EXPECT_FALSE(hall_->getOtherGame()->isVisible());
    EXPECT_FALSE(wheel->getTitleButton(3)->isVisible());
    EXPECT_EQ(SceneManager::scene(), hall_);
}

// ---- stars -------------------------------------------------------------------------------------------

Bytes f64(double v) {
    // memcpy copies the bit pattern without breaking the aliasing rules, and le64() then fixes the
    // byte order. A plain conversion to uint64_t would send the rounded number instead of its
    // bits.
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le64(bits);
}

// Builds one star record field by field, in the order the packet is read; a field added, dropped
// or resized shifts those after it. The name is a length byte followed by a fixed 32 bytes padded
// with zeros. The default score of 12.7 has a fraction so that a test can see it cut to 12.
Bytes starRecord(int64_t id, const std::string& name, int16_t room, int32_t fans, double score = 12.7) {
    Bytes name32(32, 0);
    std::memcpy(name32.data(), name.data(), std::min<size_t>(name.size(), 32));
    Bytes motto80(80, 0);
    return cat({le64(uint64_t(id)), Bytes{uint8_t(name.size())}, name32, le32(0), le32(0), f64(score), Bytes(8, 0),
                le32(uint32_t(fans)), le32(0), Bytes{1}, le32(100), le32(200), Bytes{0}, motto80,
                le16(uint16_t(room)), le32(0)});
}

// The number of records comes first as four bytes, then the records follow back to back with no
// padding, so the count has to agree with what follows.
Bytes starList(std::initializer_list<Bytes> records) {
    Bytes body = le32(uint32_t(records.size()));
    for (const Bytes& r : records) body = cat({body, r});
    return body;
}

// Gives the hall's room list a star list view of its own with three columns. Tests fill m_vRooms,
// send a star list through the server and look at the items that come out; the order in TearDown()
// takes the view away again.
class Stars : public HallContent {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterHall());
        rooms_ = hall_->getRoomList();
        // The room list can still hold what an earlier step or test put there. Emptying the
        // records and both ids gives each test the state before a first star list, on which the
        // flower request in the first test below depends.
        rooms_->starRecords.clear();
        rooms_->flowerRecords.clear();
        rooms_->myFstId = 0;
        rooms_->selStarId = 0;
        list_ = LListView::create();
        list_->setColumnCount(3);
        rooms_->addChild(list_);
        rooms_->m_pStarListView = list_;
        rooms_->setVisible(true);
        rooms_->m_btSection = 2;
    }
    void TearDown() override {
        // The pointer is cleared first, so the room list no longer refers to the view while it is
        // being dismantled. The donate armatures go before the view is removed, and the creation
        // reference from SetUp() is given up last, because list_ is still used until then.
        rooms_->m_pStarListView = nullptr;
        rooms_->clearDonateArmatures();
        list_->removeFromParent();
        list_->giveUpCreationReference();
        rooms_->m_vRooms.clear();
        rooms_->m_btSection = 0;
        rooms_->setVisible(false);
        rooms_->getStarPanel()->setVisible(false);
    }
    // The braces set all fields to zero, so just the id and the flag differ from an empty room.
    // Flag 2 goes with the section 2 that SetUp() selects.
    Packets::ROOMINFO room(int16_t id) {
        Packets::ROOMINFO r{};
        r.roomId = id;
        r.m_btRoomFlag = 2;
        return r;
    }
    // The item's control of the given tag among the items of the list.
    LButton* itemButton(int itemIndex, const char* pictureEnd) {
        // Items are laid out row by row: with three columns item 4 is in row 4 / 3 = 1 at column 4
        // % 3 = 1. Rows are found by tag, not by child order. The button is then known by the end
        // of its picture path, and a missing row, item or picture gives null.
        int columns = list_->getColumnCount();
        auto* row = dynamic_cast<LListItem*>(list_->getChildByTag(itemIndex / columns));
        if (!row) return nullptr;
        LControl* item = row->getSubitem(itemIndex % columns);
        if (!item) return nullptr;
        for (engine::Node* c : item->getChildren())
            if (auto* b = dynamic_cast<LButton*>(c))
                if (endsWith(picture(b->getImage()), pictureEnd)) return b;
        return nullptr;
    }
    WRoomList* rooms_ = nullptr;
    LListView* list_ = nullptr;
};

// Star 11 sits in room 4, which is not in the list, while 22 and 33 both claim room 5. The first
// match wins, so room 5 shows index 1, star 22. The flower request carries two zero numbers and
// goes out for the first list but not for the second.
TEST_F(Stars, TheFirstListAsksForFlowersOnceAndAnItemShowsTheFirstMatchingStar) {
    rooms_->m_vRooms = {room(5), room(6)};
    send(server_, Id::SCFSTList,
         starList({starRecord(11, "A", 4, 1), starRecord(22, "B", 5, 2), starRecord(33, "C", 5, 3)}));
    Bytes body;
    ASSERT_TRUE(sent(Id::CSBuyFlower, body));
    EXPECT_EQ(body, cat({le32(0), le64(0)}));
    ASSERT_EQ(rooms_->starRecords.size(), 3u);
    EXPECT_EQ(rooms_->starRecords[1].weekScore, 12);
    EXPECT_EQ(rooms_->starIndexOfRoom(5), 1);
    // The list was rebuilt: two rooms and the star without a room.
    EXPECT_EQ(list_->getCount(), 1);
    EXPECT_EQ(log_.countContaining("show --FSTID-22"), 1u);
    send(server_, Id::SCFSTList, starList({starRecord(22, "B", 5, 2)}));
    EXPECT_FALSE(sent(Id::CSBuyFlower, body, 200));
    // A new list replaces the records instead of adding to them: one is left after three.
    ASSERT_EQ(rooms_->starRecords.size(), 1u);
}

TEST_F(Stars, AStarIdBeyond32BitsJoinsWhole) {
    // The value is 8589934597. Its low 32 bits are 5, so anything that kept the id in an int would
    // lose the upper part and ask to join star 5.
    const int64_t big = (int64_t(1) << 33) + 5;
    rooms_->m_vRooms = {room(7)};
    send(server_, Id::SCFSTList, starList({starRecord(44, "X", 3, 1), starRecord(big, "Big", 7, 9)}));
    ASSERT_TRUE(until([this] { return rooms_->starRecords.size() == 2; }));
    LButton* star = itemButton(0, "iconstar0.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getTag(), 5) << "the tag holds the low 32 bits";
    // The button's tag is only 5, yet the click has to find the full id, which must then survive
    // through the panel and into the eight bytes of the join request. The other star comes first
    // in the list, so simply taking record 0 would be noticed.
    rooms_->onBtnStarInfoClick(star, engine::Vec2());
    EXPECT_EQ(rooms_->selStarId, big);
    EXPECT_TRUE(rooms_->getStarPanel()->isVisible());
    EXPECT_STREQ(rooms_->getStarLabel("lbStarName")->getCaption(), "Big");
    rooms_->onStarInfoClick(rooms_->getStarButton("btnJoin"), engine::Vec2());
    Bytes body;
    ASSERT_TRUE(sent(Id::CSAddFst, body));
    EXPECT_EQ(body, le64(uint64_t(big)));
    // The item without a star: grey picture, no touches, its enter button disabled.
    LButton* none = itemButton(1, "iconstar1.png");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isCanTouch());
}

TEST_F(Stars, ADonateButtonSelectsItsOwnStar) {
    rooms_->m_vRooms = {room(3), room(4)};
    send(server_, Id::SCFSTList, starList({starRecord(30, "P", 3, 1), starRecord(40, "Q", 4, 1)}));
    ASSERT_TRUE(until([this] { return rooms_->starRecords.size() == 2; }));
    // Another star is selected beforehand, so the change to 40 can only come from the clicked
    // item. The panel's own button is tried afterwards and must leave that selection as it is.
    rooms_->selStarId = 30;
    LButton* donate = itemButton(1, "wRoombar_btnDonate.png");
    ASSERT_NE(donate, nullptr);
    rooms_->onBtnDonateClick(donate, engine::Vec2());
    EXPECT_EQ(rooms_->selStarId, 40);
    rooms_->onBtnDonateClick(rooms_->getStarButton("btnToDonate"), engine::Vec2());
    EXPECT_EQ(rooms_->selStarId, 40) << "the panel's button gives to the selected star";
    // The flower window hangs on the shared CommonLayout and may have been opened by the clicks,
    // so it is hidden here before the next test can meet it.
    if (LWindow* w = reinterpret_cast<LWindow*>(CommonLayout::singleton()->m_pDonateFlower)) w->setVisible(false);
}

// The club packet is an id followed by two doubles. 7.9 is shown as "7", cut and not rounded.
// SetUp() emptied the star records, so none has the id 22 and the name label holds a single blank.
TEST_F(Stars, LeavingAsksFirstAndOnlyOkSendsZero) {
    send(server_, Id::SCFSInfo, cat({le64(22), f64(7.9), f64(349)}));
    ASSERT_TRUE(until([this] { return rooms_->myFstId == 22; }));
    EXPECT_STREQ(rooms_->getStarLabel("lbCSPoint")->getCaption(), "7");
    EXPECT_STREQ(rooms_->getStarLabel("lbMyFstName")->getCaption(), " ");
    EXPECT_TRUE(rooms_->getStarButton("btnReturn")->isVisible());
    EXPECT_FALSE(rooms_->getStarButton("btnJoin")->isEnabled());
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    // Cancel is tried before OK, because the first round must send nothing and a request from the
    // OK round would blur that. The button is clicked again in each round, since the box closes
    // with its answer. Leaving uses the same request as joining, with the id 0.
    for (bool ok : {false, true}) {
        rooms_->onStarInfoClick(rooms_->getStarButton("btnReturn"), engine::Vec2());
        ASSERT_TRUE(box->isVisible());
        LButton* answer = ok ? box->getOKButton() : box->getCancelButton();
        box->onButton(answer, engine::Vec2());
        Bytes body;
        EXPECT_EQ(sent(Id::CSAddFst, body, 200), ok);
        if (ok) {
            EXPECT_EQ(body, le64(0));
        }
    }
    // No club: "无", joining possible.
    send(server_, Id::SCFSInfo, cat({le64(0), f64(0), f64(std::nan(""))}));
    // Id 0 means no club, and the buttons swap roles: leaving disappears and joining is enabled.
    // The packet's last number is NaN here, and the id must be taken over all the same.
    ASSERT_TRUE(until([this] { return rooms_->myFstId == 0; }));
    EXPECT_STREQ(rooms_->getStarLabel("lbMyFst")->getCaption(), "无");
    EXPECT_FALSE(rooms_->getStarButton("btnReturn")->isVisible());
    EXPECT_TRUE(rooms_->getStarButton("btnJoin")->isEnabled());
}

// The marks are the digits of intimacy / 50 in base five, highest first, so levels 3, 2 and 1 are
// worth 1250, 250 and 50. 349 gives 6, which is one 250 and one 50: {2, 1}. 2450 gives 49 = 25 + 4
// x 5 + 4, hence one, four and four marks.
struct MarkCase {
    const char* name;
    int intimacy;
    int perRow;
    bool more;
    std::vector<int> levels;  // picture level of each mark, in order
    bool moreMark;
    int rows;
};

class MXMarks : public Stars, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MXMarks, DrawTheBaseFiveDigits) {
    const MarkCase& c = GetParam();
    LWindow* target = LWindow::create();
    // At most ten marks are drawn. 6200 / 50 = 124 would need four of each level, twelve in all,
    // so the last two of level 1 are missing. The "more" picture then appears if the flag asks for
    // it and is not part of the returned count.
    int drawn = rooms_->addMXPoint(target, c.intimacy, c.perRow, c.more);
    EXPECT_EQ(drawn, int(c.levels.size()));
    // Rows are counted by their distinct heights: ten marks at five a row give two values. The
    // "more" picture is skipped before its height is taken, so it cannot add a row.
    std::set<float> ys;
    size_t marks = 0;
    bool more = false;
    const std::string icons = rooms_->getStarSetup().iconPath;
    for (engine::Node* n : target->getChildren()) {
        auto* img = dynamic_cast<LImage*>(n);
        ASSERT_NE(img, nullptr);
        if (endsWith(picture(img->getSprite()), icons + "more.png")) {
            more = true;
            continue;
        }
        // Stops the test before levels[marks] is read past its end when more marks are drawn than
        // the case lists.
        ASSERT_LT(marks, c.levels.size());
        EXPECT_TRUE(endsWith(picture(img->getSprite()), icons + std::to_string(c.levels[marks]) + ".png")) << "mark " << marks;
        ys.insert(img->getPositionY());
        ++marks;
    }
    EXPECT_EQ(more, c.moreMark);
    EXPECT_EQ(int(ys.size()), c.levels.empty() ? 0 : c.rows);
    target->giveUpCreationReference();
}

INSTANTIATE_TEST_SUITE_P(
    Hall, MXMarks,
    ::testing::Values(MarkCase{"I349", 349, 10, false, {2, 1}, false, 1},
                      MarkCase{"I1250", 1250, 10, false, {3}, false, 1},
                      MarkCase{"I2450OneRowOfNine", 2450, 20, true, {3, 2, 2, 2, 2, 1, 1, 1, 1}, false, 1},
                      MarkCase{"I2500", 2500, 20, true, {3, 3}, false, 1},
                      MarkCase{"V124TenMarksAndMore", 6200, 20, true, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1}, true, 1},
                      MarkCase{"V124TwoRowsOfFive", 6200, 5, false, {3, 3, 3, 3, 2, 2, 2, 2, 1, 1}, false, 2},
                      MarkCase{"Below50", 49, 10, true, {}, false, 0}),
    [](const ::testing::TestParamInfo<MarkCase>& i) { return i.param.name; });

// ---- other games ---------------------------------------------------------------------------------------

class OtherGames : public HallContent {
protected:
    OtherGames() {
        // The route is set before the server starts. The handler reads status_ and xml_ when a
        // request arrives, so a test can still change them after construction, but has to do so
        // before open(). It runs on a thread of the server, which is why hits_ is atomic.
        web_.server().Get("/games.xml", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = status_;
            res.set_content(xml_, "text/xml");
        });
        web_.start();
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterHall());
        // The address is changed in the shared configuration that the game list reads, so the list
        // asks the local server without any hook of its own. The change would outlive the test,
        // which is why TearDown() reloads the dictionaries.
        engine::ValueMap* update = LControl::getSectionByKey(UIConfig::sharedConfig(), "update");
        engine::ValueMap* other = LControl::getSectionByKey(LControl::getSectionByKey(update, "68tqv"), "otherGame");
        ASSERT_NE(other, nullptr);
        (*other)["url"] = engine::Value(web_.url("/games.xml"));
        games_ = hall_->getOtherGame();
        // Clears what the list object remembers; the next line removes the cache file. The saved
        // day is a third piece of state that neither touches, so each test sets it itself.
        games_->resetForTest();
        std::remove(WOtherGame::cachePath().c_str());
    }
    void TearDown() override {
        games_->setVisible(false);
        UIConfig::reloadDictionariesForTest();
    }
    // Shows the list and waits for the reply (or for none).
    void open(int expectHits) {
        // Showing the list is what makes it look at the cache and, if needed, send the request.
        // expectHits is a running total for the fixture, not the number of new requests. With 0
        // there is no event to wait for, so five frames are given in which an unwanted request
        // would show up.
        games_->setVisible(true);
        frame(1);
        if (expectHits) {
            ASSERT_TRUE(until([&] { return hits_ >= expectHits && games_->isShowNeeded() == false && replied(); }));
        } else {
            frames(5, 10);
        }
        frame(1);
    }
    // Blocks for a limited time and then looks at the pending count. open() asks this last, after
    // the server has counted the hit, because the hit is counted before the reply has reached the
    // client.
    bool replied() {
        engine::HttpClient::getInstance()->waitForResponses(5);
        return engine::HttpClient::getInstance()->getPendingCount() == 0;
    }
    std::vector<int> ids() {
        std::vector<int> out;
        for (OTHERGAMEINFO* g : games_->getGames()) out.push_back(g->id);
        return out;
    }
    // A cache counts through two things together, the file and the day saved beside it. Both are
    // written here so that a test can spoil just one of them.
    void writeCache(const std::string& text, int day) {
        engine::FileUtils::getInstance()->writeFileAtomic(WOtherGame::cachePath(), text.data(), text.size());
        UIConfig::writeInt(WOtherGame::dayKey().c_str(), day);
    }

    support::HttpServer web_;
    std::atomic<int> hits_{0};
    int status_ = 200;
    std::string xml_ =
        "<list><game id=\"5\"><name>五</name><downurl>http://x/5.apk</downurl><package>p.five</package>"
        "<pic>5.png</pic><size>3M</size></game><other id=\"6\"><name>六</name></other></list>";
    WOtherGame* games_ = nullptr;
};

// The cached game has id 9, which the server never offers, so the result shows where the list came
// from. The hit count of 0 shows that no request was made on the side.
TEST_F(OtherGames, TodaysCacheIsReadWithoutARequest) {
    int today = TimeManager::singleton()->GetDayTime();
    writeCache("<l><game id=\"9\"><name>九</name></game></l>", today);
    open(0);
    EXPECT_EQ(hits_, 0);
    EXPECT_EQ(ids(), (std::vector<int>{9}));
}

// An empty xml keeps the fixture's default reply. dayOffset is added to today for the saved day
// and has no effect without a cache file. stamped tells whether the saved day must be today
// afterwards.
struct DownloadCase {
    const char* name;
    const char* cache;  // null: no file
    int dayOffset;
    int status;
    std::string xml;
    std::vector<int> ids;
    bool stamped;
};

class GamesDownload : public OtherGames, public ::testing::WithParamInterface<DownloadCase> {};

// The default reply gives 5 and 6, so an element named other is taken when it follows a game. A
// reply without any game element leaves the configured games 0 and 1 but still marks the day as
// done, while a 404 leaves both the games and the old day.
TEST_P(GamesDownload, TheListComesFromTheServerWhenTheCacheDoesNotCount) {
    const DownloadCase& c = GetParam();
    // Read once, so the cache stamp and the final comparison are based on the same day number.
    int today = TimeManager::singleton()->GetDayTime();
    if (c.cache) writeCache(c.cache, today + c.dayOffset);
    else UIConfig::writeInt(WOtherGame::dayKey().c_str(), today - 1);
    status_ = c.status;
    if (!c.xml.empty()) xml_ = c.xml;
    open(1);
    EXPECT_EQ(hits_, 1);
    EXPECT_EQ(ids(), c.ids);
    EXPECT_EQ(UIConfig::readInt(WOtherGame::dayKey().c_str(), 0) == today, c.stamped);
}

INSTANTIATE_TEST_SUITE_P(
    Hall, GamesDownload,
    ::testing::Values(DownloadCase{"YesterdaysCache", "<l><game id=\"9\"/></l>", -1, 200, "", {5, 6}, true},
                      DownloadCase{"UnreadableCache", "<l><game", 0, 200, "", {5, 6}, true},
                      DownloadCase{"NoGameElementKeepsTheConfigured", nullptr, 0, 200, "<l><x id=\"3\"/></l>", {0, 1}, true},
                      DownloadCase{"NotFound", nullptr, 0, 404, "", {0, 1}, false}),
    [](const ::testing::TestParamInfo<DownloadCase>& i) { return i.param.name; });

// Game 6 is the second in the reply and so sits on the button with tag 1; the mark itself has the
// game id as its tag. The three nested loops go through rows, buttons and their children, and a
// total of 1 proves that no other button got a mark.
TEST_F(OtherGames, TheRecommendMarkFollowsTheGameId) {
    // Day 0 is not today, so the list is fetched from the local server and holds the games 5 and
    // 6.
    UIConfig::writeInt(WOtherGame::dayKey().c_str(), 0);
    open(1);
    games_->addRecommendGame(6);
    int shown = 0;
    for (engine::Node* row : games_->getList()->getChildren())
        for (engine::Node* button : row->getChildren())
            for (engine::Node* child : button->getChildren())
                if (child->isVisible() && child->getTag() == 6) {
                    ++shown;
                    EXPECT_EQ(button->getTag(), 1) << "the second button holds game 6";
                }
    EXPECT_EQ(shown, 1);
}

// The parameters are eight fields separated by "|" and must match exactly, including their order.
// The test compares the number of log lines with the second field before and after the click, so
// starting a game must not write it to the log. Afterwards the hall is left, the director has
// ended and the server sees the connection close.
TEST_F(OtherGames, AnInstalledGameGetsTheEightFieldsAndTheClientQuits) {
    host_.installed.insert("p.five");
    UIConfig::writeInt(WOtherGame::dayKey().c_str(), 0);
    open(1);
    ASSERT_TRUE(games_->getGames()[0]->installed);
    size_t before = log_.countContaining("secret");
    games_->onBtnGmeClicked(dynamic_cast<LControl*>(games_->getList()->getChildren()[0]->getChildren()[0]), engine::Vec2());
    ASSERT_EQ(host_.started.size(), 1u);
    EXPECT_EQ(host_.started[0], "p.five#acc1001|secret|小明|0|5000|0|1|0");
    EXPECT_EQ(log_.countContaining("secret"), before);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(SceneManager::scene(), scene_);
    EXPECT_TRUE(server_.waitClientClosed());
}

// The question is put together from the name and size in the reply. Nothing reaches the host until
// OK is pressed; then the name and the address go to startDownLoad(), and startOtherApp() stays
// unused.
TEST_F(OtherGames, AGameNotInstalledIsOfferedAndOkDownloadsIt) {
    UIConfig::writeInt(WOtherGame::dayKey().c_str(), 0);
    open(1);
    LControl* first = dynamic_cast<LControl*>(games_->getList()->getChildren()[0]->getChildren()[0]);
    games_->onBtnGmeClicked(first, engine::Vec2());
    WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(boxText(), "您还未安装“五”，是否立即下载并安装(大小：3M)？");
    box->onButton(box->getOKButton(), engine::Vec2());
    ASSERT_EQ(host_.downloads.size(), 1u);
    EXPECT_EQ(host_.downloads[0], "五#http://x/5.apk");
    EXPECT_TRUE(host_.started.empty());
}

// An ftp address is treated like a game without a release: the player gets the notice instead of
// the offer, and no download is recorded. The reply is replaced before open(), because the handler
// reads it when the request arrives.
TEST_F(OtherGames, AnAddressOfAnotherSchemeIsNotReleased) {
    xml_ = "<l><game id=\"1\"><name>远</name><downurl>ftp://x/1.apk</downurl><package>p.far</package></game></l>";
    UIConfig::writeInt(WOtherGame::dayKey().c_str(), 0);
    open(1);
    LControl* first = dynamic_cast<LControl*>(games_->getList()->getChildren()[0]->getChildren()[0]);
    games_->onBtnGmeClicked(first, engine::Vec2());
    EXPECT_EQ(boxText(), "亲！【远】还没有正式发布，我们正在努力开发中，敬请期待。");
    EXPECT_TRUE(host_.downloads.empty());
    CommonLayout::singleton()->m_pMsgBox->setVisible(false);
}

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

// Pictures at three heights: the wheel on the rooms, the star panel, the games grid.
class ContentShot : public startup_test::ClientTest, public ::testing::WithParamInterface<int> {
protected:
    // The hall is finalized after the dictionaries are read again, so that singleton() lays it out
    // from them for the height of this case. functionPrompt is switched off for the pictures and
    // set back to true in the destructor, as it lives in a shared object.
    ContentShot() : ClientTest(960, GetParam(), true) {
        UIConfig::reloadDictionariesForTest();
        UIConfig::singeton()->functionPrompt = false;
        SceneHall::singleton()->finalize();
        hall_ = SceneHall::singleton();
        show(hall_);
    }
    ~ContentShot() override {
        UIConfig::singeton()->functionPrompt = true;
        hall_->getOtherGame()->setVisible(false);
        hall_->getRoomList()->getStarPanel()->setVisible(false);
        hall_->getRoomList()->setVisible(false);
        hall_->finalize();
    }
    support::PngImage shot(const std::string& name) {
        // The file in the test's directory has the plain name, while the second name also carries
        // the height, such as hall_wheel_540.png, so that the three heights do not share one name.
        return support::shoot(*director_, dir_.file(name + ".png"), "hall_" + name + "_" + std::to_string(GetParam()) + ".png");
    }
    // A screen pixel (y from the top) at a node's world point plus an offset.
    ::testing::AssertionResult near(const support::PngImage& pic, engine::Node* node, float dx, float dy, const engine::Color4B& colour) {
        engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(0, 0));
        // World coordinates count y from the bottom and the picture counts rows from the top,
        // hence the subtraction from the height. A node at y = 100 with dy = 20 at height 640 is
        // looked up in row 520. Each colour may be off by 16, which leaves room for blending.
        return support::pixelNear(pic, int(p.x + dx), int(float(GetParam()) - (p.y + dy)), colour, 16);
    }
    SceneHall* hall_ = nullptr;
};

// One pixel is compared for each view, at a fixed offset from a node, so the check moves with the
// layout when the height changes. 40 frames of 33 ms are more than the second a turn needs, so
// each picture is taken with the wheel at rest.
TEST_P(ContentShot, WheelOnRoomsStarPanelAndGamesGrid) {
    frames(60, 33);
    WHallCircular* wheel = hall_->getCircular();
    wheel->setRotationIndex(kContentRooms, false);
    frames(40, 33);
    ASSERT_EQ(wheel->getCurrentIndex(), kContentRooms);
    support::PngImage rooms = shot("wheel");
    EXPECT_TRUE(near(rooms, wheel->getTitleButton(2), 10, 10, {151, 65, 31, 255})) << "the rooms' title";

    WRoomList* list = hall_->getRoomList();
    list->getStarPanel()->setVisible(true);
    list->showStarInfo();
    frames(2, 33);
    support::PngImage panel = shot("star");
    EXPECT_TRUE(near(panel, list->getStarPanel(), 20, 20, {43, 52, 65, 255})) << "the star panel";
    list->getStarPanel()->setVisible(false);

    wheel->setRotationIndex(kContentOtherGames, false);
    frames(40, 33);
    ASSERT_TRUE(hall_->getOtherGame()->isVisible());
    support::PngImage games = shot("games");
    ASSERT_GE(hall_->getOtherGame()->getGames().size(), 2u);
    EXPECT_TRUE(near(games, hall_->getOtherGame(), 140, 120, {43, 52, 66, 255})) << "the games window";
    engine::Node* icon = hall_->getOtherGame()->getList()->getChildren()[0]->getChildren()[0];
    // The opposite check: the pixel must not have the icon's full colour. It would if the game
    // counted as installed, so it also depends on the host's answer.
    EXPECT_FALSE(near(games, icon, 50, 50, {210, 120, 40, 255})) << "a game not installed is drawn grey";
}

INSTANTIATE_TEST_SUITE_P(Hall, ContentShot, ::testing::Values(540, 640, 720),
                         [](const ::testing::TestParamInfo<int>& i) { return "H" + std::to_string(i.param); });

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

// The hall without a wheel: the game types show the rooms directly, and back walks the
// contents home one by one.
class NoWheel : public HallContent {
protected:
    void SetUp() override {
        (*hallDict())["boNoCircular"] = engine::Value(1);
        // The flag is written into the dictionary first and the hall finalized after it, because
        // the layout is read when the hall is built. In the other order enterHall() would show a
        // hall that still has its wheel.
        SceneHall::singleton()->finalize();
        ASSERT_NO_FATAL_FAILURE(enterHall());
        PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    }
};

// Without a wheel nothing turns: one click swaps the game types for the rooms at once. Each back
// then closes just one thing, the star panel, then the room list, then the other games, and with
// nothing left to close it leaves the hall for scene_.
TEST_F(NoWheel, AGameTypeShowsTheRoomsAndBackHidesThem) {
    ASSERT_TRUE(hall_->isNoCircular());
    WHallCircular* wheel = hall_->getCircular();
    ASSERT_NE(wheel->getImage("imgGameTitle"), nullptr);
    EXPECT_TRUE(wheel->getImage("imgGameTitle")->isVisible());
    EXPECT_FALSE(wheel->getImage("imgOrdinaryName")->isVisible());
    hall_->getHallContent()->onbtnOrdinaryClick(nullptr, engine::Vec2());
    EXPECT_EQ(hall_->getRoomList()->m_btSection, 0);
    EXPECT_TRUE(hall_->getRoomList()->isVisible());
    EXPECT_FALSE(hall_->getHallContent()->isVisible());
    EXPECT_FALSE(wheel->isTurning());
    EXPECT_FALSE(wheel->getImage("imgGameTitle")->isVisible());
    // The star panel closes before the list, the list before leaving.
    hall_->getRoomList()->getStarPanel()->setVisible(true);
    hall_->onReLoginClick(nullptr, engine::Vec2());
    EXPECT_FALSE(hall_->getRoomList()->getStarPanel()->isVisible());
    EXPECT_TRUE(hall_->getRoomList()->isVisible());
    hall_->onReLoginClick(nullptr, engine::Vec2());
    EXPECT_FALSE(hall_->getRoomList()->isVisible());
    EXPECT_TRUE(hall_->getHallContent()->isVisible());
    EXPECT_TRUE(wheel->getImage("imgGameTitle")->isVisible());
    EXPECT_EQ(SceneManager::scene(), hall_);
    hall_->getOtherGame()->setVisible(true);
    hall_->onReLoginClick(nullptr, engine::Vec2());
    EXPECT_FALSE(hall_->getOtherGame()->isVisible());
    hall_->onReLoginClick(nullptr, engine::Vec2());
    EXPECT_EQ(SceneManager::scene(), scene_);
}

// ---- the decorations and badges of the hall --------------------------------------------------------

TEST_F(HallContent, TheAnimalsRunTwentySevenSecondsACycle) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    engine::Node* right = hall_->getRunR();
    engine::Node* left = hall_->getRunL();
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    const engine::Vec2 home = hall_->getAniBackHome();
    frame(1);
    EXPECT_TRUE(right->isVisible());
    EXPECT_FALSE(left->isVisible());
    // 5 s of running to the right, 10 s of waiting, then the other one runs back.
    for (int i = 0; i < 50; ++i) frame(100);
    EXPECT_NEAR(hall_->getAniBack()->getPositionX(), home.x + 1200, 30);
    for (int i = 0; i < 110; ++i) frame(100);
    EXPECT_FALSE(right->isVisible());
    EXPECT_TRUE(left->isVisible());
    for (int i = 0; i < 110; ++i) frame(100);
    EXPECT_NEAR(hall_->getAniBack()->getPositionX(), home.x, 30);
    EXPECT_TRUE(right->isVisible()) << "a new cycle after 27 s";
}

// Leaf i has the tag i, and a running action shows that it is really falling and not just placed.
// The quick start animation has to be a child of its button, so that it moves and hides together
// with it.
TEST_F(HallContent, LeavesFallFromTheLoginWindowsStepAndFirefliesFly) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    for (int i = 0; i < 3; ++i) ASSERT_NE(hall_->getLeaf(i), nullptr);
    EXPECT_EQ(hall_->getLeaf(1)->getLocalZOrder(), 1100);
    EXPECT_EQ(hall_->getLeaf(1)->getTag(), 1);
    EXPECT_GT(hall_->getLeaf(0)->getNumberOfRunningActions(), 0u);
    ASSERT_NE(hall_->getFirefly(), nullptr);
    EXPECT_EQ(hall_->getFirefly()->getLocalZOrder(), 1000);
    EXPECT_FALSE(hall_->getFirefly()->getLights().empty());
    EXPECT_NE(hall_->getQuickStartHallAnimation(), nullptr);
    EXPECT_EQ(hall_->getQuickStartHallAnimation()->getParent(), hall_->getButton("btnquickstarthall"));
}

// Opening a window hides the badge of its button. The menu badge is a sum: it stands at 5, the
// activities account for 2, and after the click 3 remain. It is set after the task click, so the
// task count of 3 cannot get into that sum.
TEST_F(HallContent, TheBadgesFollowTheirButtons) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    WRedPoint* task = hall_->getTaskBadge();
    WRedPoint* activity = hall_->getActivityBadge();
    WRedPoint* menu = hall_->getMenuBadge();
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->getParent(), hall_->getButton("btnTask"));
    task->show(3);
    hall_->onbtnTaskClick(hall_->getButton("btnTask"), engine::Vec2());
    EXPECT_FALSE(task->isVisible());
    EXPECT_TRUE(reinterpret_cast<LWindow*>(CommonLayout::singleton()->m_pTask)->isVisible());
    reinterpret_cast<LWindow*>(CommonLayout::singleton()->m_pTask)->setVisible(false);
    menu->show(5);
    activity->show(2);
    hall_->onbtnActivityClick(hall_->getButton("btnActivity"), engine::Vec2());
    EXPECT_EQ(menu->getCount(), 3);
    EXPECT_FALSE(activity->isVisible());
    reinterpret_cast<LWindow*>(CommonLayout::singleton()->m_pActivity)->setVisible(false);
    menu->hide();
}

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

// The setting goes into the configuration before the hall is finalized, since it is read while the
// hall is built. The wheel object still exists and can be asked, but its points are zero and its
// list buttons have no width, so code using it must cope with an empty layout.
TEST_F(HallContent, WithTournamentsConfiguredTheRoomsAreTheContentAndTheWheelHasNoLayout) {
    engine::ValueMap* other = LControl::getSectionByKey(UIConfig::sharedConfig(), "other");
    ASSERT_NE(other, nullptr);
    (*other)["haveMatch"] = engine::Value(1);
    SceneHall::singleton()->finalize();
    ASSERT_NO_FATAL_FAILURE(enterHall());
    EXPECT_FALSE(hall_->getHallContent()->isVisible());
    EXPECT_TRUE(hall_->getRoomList()->isVisible());
    WHallCircular* wheel = hall_->getCircular();
    EXPECT_EQ(wheel->getPointTop(), engine::Vec2());
    EXPECT_EQ(wheel->getListButton(1)->getContentSize().width, 0);
    // Back does not bring the game types back.
    PlayerManager::Myself()->m_sBoundPhone = "13800138000";
    hall_->onReLoginClick(nullptr, engine::Vec2());
    EXPECT_FALSE(hall_->getHallContent()->isVisible());
}

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

class IconNames : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(IconNames, StayInsideTheIconFolder) { EXPECT_EQ(WOtherGame::isIconName(GetParam().first), GetParam().second); }

INSTANTIATE_TEST_SUITE_P(Hall, IconNames,
                         ::testing::Values(std::make_pair("game0.png", true), std::make_pair("sub/g.png", true),
                                           std::make_pair("a..b.png", true), std::make_pair("../x.png", false),
                                           std::make_pair("a/../../x.png", false), std::make_pair("/etc/x.png", false),
                                           std::make_pair("a\\..\\x.png", false), std::make_pair("..", false),
                                           std::make_pair("", false)));

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

// Goes the whole way of a touch, from the screen position to the click, where the other wheel test
// calls the handler directly. The 60 frames let the hall come to rest first, and the 75 in both
// directions moves the tap from the button's position into its area.
TEST_F(HallContent, ATapOnAGameTypeTurnsTheWheel) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    frames(60, 33);
    LButton* hundred = hall_->getHallContent()->getButtons().at(1);
    engine::Vec2 at = hundred->getWorldPosition();
    tap(at.x + 75, at.y + 75);
    frames(2, 33);
    EXPECT_TRUE(hall_->getCircular()->isTurning()) << at.x << "," << at.y;
}

} // namespace
} // namespace hall_content_test

namespace hall_content_test {
namespace {

// Runs once for level 0 and once for level 3, so both the hidden and the running light are covered
// with the same steps.
class VipSweep : public HallContent, public ::testing::WithParamInterface<int> {};

TEST_P(VipSweep, RunsOnlyForAVipPlayer) {
    ASSERT_NO_FATAL_FAILURE(enterHall());
    Player* me = PlayerManager::Myself();
    Packets::CLIENTUSER user = me->getUserInfo();
    // The level sits in the flags from bit 3 up: level 3 becomes 24. The lower bits are set to
    // zero by this, which is fine for a test that looks at the level alone. The assertion on
    // getVipLevel() confirms the position before anything is drawn from it.
    user.flags = static_cast<uint8_t>(GetParam() << 3);
    me->setUserData(user);
    ASSERT_EQ(me->getVipLevel(), GetParam());
    // The hall was entered with the old user data, so it is left and entered again, with a frame
    // after each change, to make the light follow the new level.
    SceneManager::changeScene(scene_);
    frame(1);
    SceneManager::changeScene(hall_);
    frame(1);
    MoveLight* vip = hall_->getVipLight();
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->isVisible(), GetParam() != 0);
    // Being visible is not enough: the spark inside must have an action running for a VIP player,
    // and none may be left running on a hidden light.
    EXPECT_EQ(vip->getSpark()->getNumberOfRunningActions() > 0, GetParam() != 0);
}

INSTANTIATE_TEST_SUITE_P(Hall, VipSweep, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) { return "Vip" + std::to_string(i.param); });

} // namespace
} // namespace hall_content_test

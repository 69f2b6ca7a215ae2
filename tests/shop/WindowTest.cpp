// The recharge shop window at the local HTTP server: goods feeds, their failures and copies,
// the goods grid, the channel boxes by touch, the back steps, the bonus marks and the usage
// record.
#include "ShopFixture.h"

#include <algorithm>
#include <fstream>

#include "CommonLayout.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LLabelTTF.h"
#include "LListView.h"
#include "LRichText.h"
#include "Shop/WMall.h"
#include "Shop/WShop.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"

namespace corewin_test {
// Defined in ShopFixture.cpp and in no header this file includes, so the declaration is repeated
// here and must match it.
std::string shownText(LRichText* text);
}

namespace shop_test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
// The leading spaces belong to the caption; rows() compares the whole text.
const std::string kLoading = "           正在获取商品列表...";

// Gives the tests short ways to the shop's list and boxes. Both are fetched anew on each use,
// because showing the shop makes new boxes and a stored pointer would go stale.
class ShopWindow : public ShopTest {
protected:
    // The shop shown as the mall's recharge tab shows it.
    void open() { mall()->show(WMall::kRecharge); }
    LListView* list() { return shop()->getGoodsList(); }
    // at() throws for a box that does not exist, so a wrong index fails the test instead of
    // reading past the end.
    LCheckBox* box(int i) { return shop()->getChannelBoxes().at(static_cast<size_t>(i)); }
    bool listIs(const Rows& expected) {
        // For rows that depend on a reply: frames run until they match, up to the limit of
        // until(). Rows that must be there at once are compared directly.
        return until([&] { return rows(list()) == expected; });
    }
};

TEST_F(ShopWindow, AFeedReplacesTheLoadingRowAndIsCopied) {
    setFeed("web", feed({"1:一:100:1", "2:二:250:1"}));
    useChannels({"web", "conf"});
    open();
    ASSERT_TRUE(shop()->isVisible());
    EXPECT_EQ(shop()->getDepth(), 2);
    // No frame has run since open(), so the reply cannot have been handled yet. A frame added
    // before this line could already replace the loading row.
    EXPECT_EQ(rows(list()), (Rows{{kLoading}}));
    // 2 is the state while a request is under way and 1 the state once its goods are stored. The
    // tests below also meet 3 after a failed request and 0 after a reply without goods.
    EXPECT_EQ(channel("web")->loadState, 2);
    ASSERT_TRUE(listIs(Rows{{"一", "二"}}));
    EXPECT_EQ(channel("web")->loadState, 1);
    EXPECT_EQ(hits("/feed/web"), 1);
    // The copy and its day.
    std::string path = engine::FileUtils::getInstance()->getWritablePath() + "web_53.dat";
    std::ifstream copy(path);
    ASSERT_TRUE(copy.good()) << path;
    std::string body((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_NE(body.find("<name>二</name>"), std::string::npos);
    // The day is stored under the file's name without its ending and is compared with the current
    // game day.
    EXPECT_EQ(UIConfig::readInt("web_53", -1), TimeManager::singleton()->GetDayTime());
    EXPECT_EQ(log_.countContaining("商品列表已保存：" + path), 1u);
    // Opened again: the goods are there, nothing is asked.
    shop()->setVisible(false);
    open();
    EXPECT_EQ(rows(list()), (Rows{{"一", "二"}}));
    // A few frames give an unwanted second request the chance to go out before the count is read.
    frames(3);
    EXPECT_EQ(hits("/feed/web"), 1);
}

TEST_F(ShopWindow, AFailedFeedShowsItsRowAndBoxAndIsAskedAgainNextTime) {
    // "gone" has an address but is given no feed body, so the server answers 404.
    useChannels({"gone", "conf"});
    open();
    ASSERT_TRUE(listIs(Rows{{"           （网络不给力，获取商品列表失败，请稍候再试。）"}}));
    EXPECT_EQ(channel("gone")->loadState, 3);
    ASSERT_TRUE(layout()->m_pMsgBox->isVisible());
    EXPECT_EQ(corewin_test::shownText(layout()->m_pMsgBox->getMsg()),
              "尊敬的玩家：       您目前的网络信号不佳，获取商品列表失败，请设置好网络后再次尝试。");
    EXPECT_EQ(log_.countContaining("获取gone商品列表失败，错误码：404"), 1u);
    layout()->m_pMsgBox->setVisible(false);
    shop()->setVisible(false);
    open();
    // The failure is not remembered as a result: opening again goes back to the loading row and
    // sends a new request.
    EXPECT_EQ(rows(list()), (Rows{{kLoading}}));
    // Both conditions are needed. The server counts the hit before its reply has been handled by a
    // frame, so the count alone could end the wait while the state is still 2.
    ASSERT_TRUE(until([&] { return hits("/feed/gone") == 2 && channel("gone")->loadState == 3; }));
}

TEST_F(ShopWindow, AFeedWithoutGoodsShowsTheFailureRow) {
    // The reply is a successful 200, so this is not the network failure above: the row has a
    // different text, the state returns to 0 and no copy is written to disk.
    setFeed("web", "<shop><note>none</note></shop>");
    useChannels({"web", "conf"});
    open();
    ASSERT_TRUE(listIs(Rows{{"（获取商品列表失败，请稍候再试）"}}));
    EXPECT_EQ(channel("web")->loadState, 0);
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(engine::FileUtils::getInstance()->getWritablePath() +
                                                                "web_53.dat"));
}

TEST_F(ShopWindow, AReplyForAChannelOffScreenStoresItsGoodsOnly) {
    setFeed("web2", feed({"7:七:700:1"}));
    useChannels({"conf", "web2"});
    // Shown directly, the shop opens channel 0, which is "conf". The call after it asks for the
    // goods of "web2" without selecting that channel.
    shop()->setVisible(true);
    shop()->loadChanelsGoodsForUrl();
    EXPECT_EQ(channel("web2")->loadState, 2);
    ASSERT_TRUE(until([&] { return channel("web2")->loadState == 1; }));
    // The reply for "web2" must leave the visible list alone, so the rows are still the five
    // configured goods of "conf", three to a row.
    EXPECT_EQ(rows(list()), (Rows{{"a", "b", "c"}, {"d", "e"}}));
    EXPECT_EQ(channel("web2")->goods.size(), 1u);
    // Loaded channels are not asked again.
    shop()->loadChanelsGoodsForUrl();
    frames(3);
    EXPECT_EQ(hits("/feed/web2"), 1);
}

TEST_F(ShopWindow, AReplyWhoseTagNamesNoChannelIsDropped) {
    useChannels({"conf"});
    shop()->setVisible(true);
    // The reply is built by hand and given straight to the callback, so no server is involved. The
    // request's tag ties a reply to its channel, and this one matches none.
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag("nochannel");
    engine::HttpResponse* response = new engine::HttpResponse(request);
    response->setResponseCode(200);
    response->setSucceeded(true);
    std::string body = feed({"1:x:1:1"});
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    shop()->onHttpRequestCompleted(nullptr, response);
    // Gives up the reference that came with new; the response must not be used after this.
    response->release();
    EXPECT_EQ(log_.countContaining("商品渠道编码不正确：nochannel"), 1u);
    EXPECT_EQ(rows(list()), (Rows{{"a", "b", "c"}, {"d", "e"}}));
}

TEST_F(ShopWindow, HiddenGoodsKeepTheirIndexAndRowsCountTheShownOnes) {
    // The last field is the show flag, so g1 at index 1 is hidden.
    setFeed("web", feed({"1:g0:100:1", "2:g1:100:0", "3:g2:100:1", "4:g3:100:1", "5:g4:100:1"}));
    useChannels({"web", "conf"});
    open();
    // The four shown goods close up to rows of three and one, while the tags keep the positions in
    // the full list: 0, 2, 3 and then 4, with 1 missing. Numbering the buttons by what is visible
    // would make a tap buy the wrong goods.
    ASSERT_TRUE(listIs(Rows{{"g0", "g2", "g3"}, {"g4"}}));
    EXPECT_EQ(tags(list()), (std::vector<std::vector<int>>{{0, 2, 3}, {4}}));
    // A tap on the third button buys goods 3 of the full list.
    LControl* third = static_cast<LControl*>(list()->getChildren()[0]->getChildren()[2]);
    frame();
    tapControl(third);
    EXPECT_EQ(shop()->m_sSelChannelKey, "web");
    // The selection holds the id from the feed, not the tag: the third button has tag 3, and the
    // goods at index 3 is "4:g3:100:1" with id 4.
    EXPECT_EQ(shop()->m_nSelGoodsId, 4);
}

TEST_F(ShopWindow, AChannelWithOnlyHiddenGoodsShowsTheLoadingRow) {
    setFeed("web", feed({"1:g0:100:0"}));
    useChannels({"web", "card"});
    open();
    // The row stays the loading row from beginning to end here, so the state is the sign that the
    // reply has been handled.
    ASSERT_TRUE(until([&] { return channel("web")->loadState == 1; }));
    frame();
    EXPECT_EQ(rows(list()), (Rows{{kLoading}}));
    // Opening it again asks again, although the goods are loaded.
    tapControl(box(1));
    tapControl(box(0));
    // With no visible goods the channel counts as still to be fetched, so coming back from box 1
    // to box 0 sends a second request despite state 1.
    ASSERT_TRUE(until([&] { return hits("/feed/web") == 2; }));
}

TEST_F(ShopWindow, ChannelBoxesByTouch) {
    useChannels({"conf", "one", "card"});
    open();
    ASSERT_EQ(shop()->getChannelBoxes().size(), 3u);
    frame();
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_EQ(rows(list()), (Rows{{"a", "b", "c"}, {"d", "e"}}));
    // Side by side from "ccpTable".
    EXPECT_LT(box(0)->getPositionX(), box(1)->getPositionX());
    EXPECT_FLOAT_EQ(box(0)->getPositionY(), box(1)->getPositionY());
    tapControl(box(1));
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_FALSE(box(0)->isChecked());
    // The index is the position in the useChannels list, so "one" is 1.
    EXPECT_EQ(shop()->getSelectedChannelIdx(), 1);
    EXPECT_EQ(rows(list()), (Rows{{"solo"}}));
    // The open channel tapped again stays open.
    tapControl(box(1));
    EXPECT_TRUE(box(1)->isChecked());
    EXPECT_EQ(shop()->getDepth(), 2);
    EXPECT_EQ(rows(list()), (Rows{{"solo"}}));
    // A channel without goods and without an address: no rows, no channel background.
    tapControl(box(2));
    EXPECT_TRUE(rows(list()).empty());
    EXPECT_FALSE(shop()->getChannelBack()->isVisible());
    // Close: channel choice, then hidden.
    shop()->onBtnCloseClick(nullptr, engine::Vec2());
    // Depth 2 is an open goods list and depth 1 the bare choice of channels. The first close steps
    // from 2 to 1 and clears the selection to -1; the second hides the shop.
    EXPECT_EQ(shop()->getDepth(), 1);
    EXPECT_TRUE(shop()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(shop()->getSelectedChannelIdx(), -1);
    shop()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(shop()->isVisible());
}

TEST_F(ShopWindow, WithOneChannelTheFirstBackStepHidesTheShop) {
    useChannels({"conf"});
    open();
    frame();
    // The depth is 2 as with several channels, but with a single one there is no choice to go back
    // to, so the first close hides the shop at once.
    EXPECT_EQ(shop()->getDepth(), 2);
    tapControl(shop()->getCloseButton());
    EXPECT_FALSE(shop()->isVisible());
}

TEST_F(ShopWindow, TheCarrierPanelClosesFirstAndQuickModeEndsWithTheHide) {
    useChannels({"conf", "one"});
    open();
    // With the panel open, a close hides just the panel and the depth stays 2; it would take
    // another close to leave the goods list.
    shop()->getCMCCPanel()->setVisible(true);
    shop()->onBtnCloseClick(nullptr, engine::Vec2());
    EXPECT_FALSE(shop()->getCMCCPanel()->isVisible());
    EXPECT_EQ(shop()->getDepth(), 2);
    // A payment that suggests another way: OK goes one level back, Cancel stays.
    layout()->m_pMsgBox->showMsg("x", true, true, shop(), &WShop::doChangePayChannel);
    frames(8);
    tapControl(layout()->m_pMsgBox->getCancelButton());
    EXPECT_EQ(shop()->getDepth(), 2);
    layout()->m_pMsgBox->showMsg("x", true, true, shop(), &WShop::doChangePayChannel);
    frames(8);
    tapControl(layout()->m_pMsgBox->getOKButton());
    EXPECT_EQ(shop()->getDepth(), 1);
    // Quick mode: the back panel comes back with the hide.
    shop()->m_bQuickMode = true;
    // Hidden by hand to set up the state that leaving quick mode has to undo; the hide below must
    // bring the panel back and clear the flag.
    shop()->getBackPanel()->setVisible(false);
    shop()->setVisible(false);
    EXPECT_TRUE(shop()->getBackPanel()->isVisible());
    EXPECT_FALSE(shop()->m_bQuickMode);
    // Shown twice in a row: the boxes are made again and channel 0 opens.
    open();
    tapControl(shop()->getChannelBoxes().at(1));
    // Kept for the comparison of addresses alone; after the second show this box may be gone and
    // must not be used.
    LCheckBox* before = shop()->getChannelBoxes().at(0);
    // The shop is already visible at this point, yet the call starts over: new boxes, channel 0
    // selected instead of 1, and the goods of "conf" again.
    shop()->setVisible(true);
    EXPECT_EQ(shop()->getChannelBoxes().size(), 2u);
    EXPECT_NE(shop()->getChannelBoxes().at(0), before);
    EXPECT_EQ(shop()->getSelectedChannelIdx(), 0);
    EXPECT_EQ(rows(list()), (Rows{{"a", "b", "c"}, {"d", "e"}}));
}

TEST_F(ShopWindow, HallTopPutsThePanelsAboveTheBackPanelsControls) {
    // Set before useChannels, which writes it into the configuration.
    hallTop_ = "1";
    useChannels({"conf"});
    open();
    const auto& children = shop()->getBackPanel()->getChildren();
    // Gives a control's position among the back panel's children. One that is not there gives the
    // number of children, which would pass a "greater than" check, so the channel background is
    // first asserted to be present.
    auto at = [&](engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    ASSERT_LT(at(shop()->getChannelBack()), static_cast<long>(children.size()));
    // Moved behind every control made before them, in their order.
    EXPECT_GT(at(list()), at(shop()->getCloseButton()));
    EXPECT_EQ(at(shop()->getChannelBack()), at(list()) + 1);
    // The channel boxes come after them.
    EXPECT_GT(at(shop()->getChannelBoxes().at(0)), at(shop()->getChannelBack()));
}

TEST_F(ShopWindow, BonusMarksLeaveOutTheUsedBonuses) {
    setFeed("zfb", feed({"1:a:100:1", "3:c:300:1", "5:e:500:1", "6:f:600:1"}));
    // The reply lists the ids of the goods whose bonus is used up, separated by commas.
    setState("3,5");
    useChannels({"zfb", "conf"});
    UIConfig::singeton()->payList.clear();
    // The placeholders take, in order, the kind passed to the call, a number, the channel key and
    // the player's id.
    std::string format = web_.url("/state") + "?kind=%d&gid=%d&key=%s&chrid=%d";
    // The layout's format points at the test server.
    engine::ValueMap* section = LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "shop");
    // The section is looked up after useChannels, whose reload could replace the dictionaries, and
    // the address is put in before the shop opens.
    ASSERT_NE(section, nullptr);
    (*section)["stateUrl"] = engine::Value(format);
    open();
    ASSERT_TRUE(until([&] { return channel("zfb")->loadState == 1; }));
    // Collects the labels two levels below a cell, that is on a part of the button. The goods'
    // names sit directly on the button and are therefore left out.
    auto marks = [&] {
        std::vector<std::string> marked;
        for (engine::Node* row : list()->getChildren())
            for (engine::Node* cell : row->getChildren())
                for (engine::Node* part : cell->getChildren())
                    for (engine::Node* inner : part->getChildren())
                        if (auto* label = dynamic_cast<LLabelTTF*>(inner)) marked.push_back(label->getCaption());
        return marked;
    };
    // Before any state reply every goods of the bonus channel is marked.
    EXPECT_EQ(marks().size(), 4u);
    // The waiting display is put up by the test, so that the check below shows the state reply
    // taking it down.
    layout()->showWaiting("x", false);
    shop()->httpRequestForBuyState(1, "zfb");
    ASSERT_TRUE(until([&] { return shop()->getUsedBonusIds().size() == 2; }));
    EXPECT_FALSE(layout()->isWaiting());
    EXPECT_EQ(shop()->getUsedBonusIds(), (std::vector<int>{3, 5}));
    EXPECT_EQ(log_.countContaining("httpRequestForBuyState url  ==  " + web_.url("/state") +
                                   "?kind=1&gid=53&key=zfb&chrid=7001"),
              1u);
    // Opens the channel again through its click handler, so that the rows are built with the ids
    // now known. Of the goods 1, 3, 5 and 6, the ids 3 and 5 are used up, which leaves the marks
    // of a and f.
    shop()->onCbxChannelClick(box(0), engine::Vec2());
    EXPECT_EQ(marks(), (std::vector<std::string>{"另赠a，仅限一次", "另赠f，仅限一次"}));
    // Another channel carries no marks.
    tapControl(box(1));
    EXPECT_TRUE(marks().empty());
}

TEST_F(ShopWindow, AStateFormatThatDoesNotFitSendsNothing) {
    useChannels({"conf"});
    engine::ValueMap* section = LControl::getSectionByKey(LControl::getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "shop");
    (*section)["stateUrl"] = engine::Value(web_.url("/state") + "?kind=%s&gid=%d&key=%s&chrid=%d");
    open();
    // The kind is a number but the format has %s in its place. The mismatch is noticed before
    // anything is sent: one log line and no hit on the server.
    shop()->httpRequestForBuyState(1, "zfb");
    frames(5);
    EXPECT_EQ(hits("/state"), 0);
    EXPECT_EQ(log_.countContaining("format of stateUrl does not fit its values"), 1u);
}

TEST_F(ShopWindow, HidingAVisibleShopSendsItsUsageRecord) {
    useChannels({"conf", "one"});
    // Starts from a hidden shop, so the time measured begins with the open() below.
    shop()->setVisible(false);
    open();
    // This advance is what the record reports as "4" in field 7: 4200 ms give 4 seconds.
    advance(4200);
    shop()->setVisible(false);
    // The second hide finds the shop hidden already and must not send another record.
    shop()->setVisible(false);
    ASSERT_TRUE(until([&] { return !records().empty(); }));
    // The wait ends with the first record; the extra frames let a wrongly sent second one arrive
    // before the count is checked.
    frames(5);
    std::vector<std::string> got = records();
    ASSERT_EQ(got.size(), 1u);
    std::vector<std::string> fields;
    split(got[0], "|", fields);
    // Asserted, because the lines below index the fields up to 8.
    ASSERT_EQ(fields.size(), 9u) << got[0];
    EXPECT_EQ(fields[0], "10008");
    EXPECT_EQ(fields[1], "53");
    EXPECT_EQ(fields[3], "7001");
    EXPECT_EQ(fields[4], "0");
    EXPECT_EQ(fields[5].substr(fields[5].size() - 4), "7001");
    EXPECT_EQ(fields[6].substr(fields[6].size() - 2), "-0");
    EXPECT_EQ(fields[7], "4");
    EXPECT_EQ(fields[8], "1");
}

} // namespace
} // namespace shop_test

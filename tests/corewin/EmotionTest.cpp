// The voice-emotion picker: the phrase file read from the application's files (a missing
// entry ends its class), sound files fetched one at a time from a local web server, the class
// boxes as radio buttons, the value on the wire, the relay from a loopback game server, and the
// picker in place at the three layout heights.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "CommonLayout.h"
#include "GameScene.h"
#include "Packets/PacketCatalogue.h"
#include "CoreWindowsFixture.h"
#include "HttpServer.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LListItem.h"
#include "LListView.h"
#include "LSpriteEngine.h"
#include "Table/SceneGame.h"
#include "Table/WPlayerFace.h"
#include "LUIManager.h"
#include "Player.h"
#include "TempDir.h"
#include "WEmotion.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"

using namespace packettest;
namespace Id = Packets::Id;

namespace corewin_test {
namespace {

std::string entry(int n, int id, const std::string& desc, const std::string& sound) {
    return "<key>" + std::to_string(n) + "</key><dict><key>ID</key><integer>" + std::to_string(id) +
           "</integer><key>desc</key><string>" + desc + "</string><key>sound</key><string>" + sound +
           "</string><key>time</key><integer>3</integer></dict>";
}

// Class 0 of the boys: entries 0, 1 and 3 (3 is never read), an id 0 entry in class 1.
std::string phraseFile(const std::string& url) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>downloadUrl</key><string>" + url + "</string>"
           "<key>sex0</key><dict>"
           "<key>class0</key><dict>" + entry(0, 1, "快点吧", "bundled") + entry(1, 2, "你好", "cached") +
           entry(3, 4, "不该读到", "never") + "</dict>"
           "<key>class1</key><dict>" + entry(0, 0, "无号", "zero") + entry(1, 3, "厉害", "missing404") + "</dict>"
           "<key>class2</key><dict>" + entry(0, 7, "男七", "cut") + "</dict>"
           "</dict>"
           "<key>sex1</key><dict>"
           "<key>class2</key><dict>" + entry(0, 7, "女七", "fetched") + "</dict>"
           "</dict></dict></plist>";
}

// The application's files in a folder of their own while alive.
class AppFiles {
public:
    AppFiles() : previous_(engine::FileUtils::getInstance()->getResourceRoot()) {}
    ~AppFiles() { engine::FileUtils::getInstance()->setResourceRoot(previous_); }
    void use() { engine::FileUtils::getInstance()->setResourceRoot(dir_.path()); }
    bool write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir_.file(name)).parent_path());
        return dir_.write(name, bytes);
    }

private:
    support::TempDir dir_;
    std::string previous_;
};

class Emotions : public CoreWindowsTest {
protected:
    void SetUp() override {
        CoreWindowsTest::SetUp();
        web_.server().Get(R"(/voice/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                asked_.push_back(req.matches[1]);
            }
            std::string name = req.matches[1];
            if (name.find("missing404") != std::string::npos) {
                res.status = 404;
            } else if (name.find("cut") != std::string::npos) {
                // Headers promise more than ever comes.
                res.set_content_provider(1000, "audio/ogg", [](size_t, size_t, httplib::DataSink& sink) {
                    sink.write("OggSpart", 8);
                    return false;
                });
            } else {
                res.set_content("OggS:" + name, "audio/ogg");
            }
        });
        ASSERT_GT(web_.start(), 0);
    }
    ~Emotions() override {
        // A pending request holds the picker; let the chain end while the server still answers.
        if (picker_) drainDownloads();
        web_.stop();
        // The emotion button's rest timer calls the picker: it ends before the picker goes.
        LSpriteEngine::singleton()->deadAll(false);
        if (picker_) {
            if (scene()->getUIManager()->hasControl(picker_)) scene()->getUIManager()->delControl(picker_);
            picker_->release();
        }
    }
    // A picker made from the test's phrase file.
    WEmotion* makePicker(const std::string& url) {
        app_.write("emotion.plist", phraseFile(url));
        app_.write("sound/0/boy/bundled.ogg", "OggS");
        std::filesystem::create_directories(dir_.file("sound/0/boy"));
        dir_.write("sound/0/boy/cached.ogg", "OggS");
        app_.use();
        picker_ = WEmotion::create();
        // Hidden as the holder keeps it.
        picker_->setVisible(false);
        return picker_;
    }
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }
    // Frames until the chain is done; false when more than one request was ever in flight.
    bool drainDownloads() {
        bool oneAtATime = true;
        until([&] {
            oneAtATime = oneAtATime && engine::HttpClient::getInstance()->getPendingCount() <= 1;
            return picker_->getDownloadList().empty() && engine::HttpClient::getInstance()->getPendingCount() == 0;
        });
        return oneAtATime;
    }

    support::HttpServer web_;
    AppFiles app_;
    WEmotion* picker_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> asked_;
};

TEST_F(Emotions, ThePhraseFileEndsAClassAtItsFirstMissingEntry) {
    WEmotion* picker = makePicker(web_.url("/voice/"));
    const std::vector<VOICEEMOTION>& all = picker->getEmotions();
    ASSERT_EQ(all.size(), 5u);
    std::vector<std::string> texts;
    for (const VOICEEMOTION& e : all) texts.push_back(e.description);
    EXPECT_EQ(texts, (std::vector<std::string>{"快点吧", "你好", "厉害", "男七", "女七"}));
    // Found in the application, found in the writable directory, to be fetched.
    EXPECT_EQ(all[0].sound, engine::FileUtils::getInstance()->fullPathForFilename("sound/0/boy/bundled.ogg"));
    EXPECT_EQ(all[1].sound, dir_.file("sound/0/boy/cached.ogg"));
    EXPECT_EQ(all[4].sound, dir_.file("sound/0/girl/fetched.ogg"));
    EXPECT_EQ(all[4].sex, 1);
    EXPECT_EQ(all[3].emotionClass, 2);
    EXPECT_EQ(all[3].time, 3);
    // Whatever the sex, the first with that id and class.
    ASSERT_NE(picker->getEmotion(7, 2), nullptr);
    EXPECT_EQ(picker->getEmotion(7, 2)->description, "男七");
    EXPECT_EQ(picker->getEmotion(4, 0), nullptr);
    EXPECT_EQ(picker->getEmotion(0, 1), nullptr);
}

TEST_F(Emotions, SoundsArriveOneAtATimeAndOnlyWhole) {
    WEmotion* picker = makePicker(web_.url("/voice/"));
    EXPECT_TRUE(drainDownloads());
    EXPECT_EQ(asked(), (std::vector<std::string>{"sound/0/boy/missing404.ogg", "sound/0/boy/cut.ogg",
                                                 "sound/0/girl/fetched.ogg"}));
    // Folders made below the writable directory; the 404 and the cut transfer leave no file.
    EXPECT_EQ(dir_.read("sound/0/girl/fetched.ogg"), "OggS:sound/0/girl/fetched.ogg");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("sound/0/boy/missing404.ogg")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("sound/0/boy/cut.ogg")));
    EXPECT_EQ(log_.countContaining("下载资源失败，错误码：404，文件：sound/0/boy/missing404.ogg"), 1u);
    EXPECT_EQ(log_.countContaining("资源文件已下载："), 1u);

    // The next start fetches only what is still missing.
    picker->release();
    asked_.clear();
    picker_ = WEmotion::create();
    EXPECT_TRUE(drainDownloads());
    EXPECT_EQ(asked(), (std::vector<std::string>{"sound/0/boy/missing404.ogg", "sound/0/boy/cut.ogg"}));
}

TEST_F(Emotions, WithoutAnAddressTheNamesStayBare) {
    WEmotion* picker = makePicker("");
    EXPECT_TRUE(picker->getDownloadList().empty());
    EXPECT_EQ(picker->getEmotions()[2].sound, "missing404");
    frames(3);
    EXPECT_TRUE(asked().empty());
}

// The rows' buttons of the list, top-down.
std::vector<LButton*> rowButtons(LListView* list) {
    std::vector<LButton*> out;
    for (engine::Node* row : list->getChildren()) {
        auto* item = dynamic_cast<LListItem*>(row);
        LControl* sub = item ? item->getSubitem(0) : nullptr;
        if (!sub) continue;
        for (engine::Node* child : sub->getChildren())
            if (auto* b = dynamic_cast<LButton*>(child)) out.push_back(b);
    }
    return out;
}

TEST_F(Emotions, ClassBoxesActAsRadioButtonsAndTheChoiceGoesOnTheWire) {
    login(5, "女玩家", true);
    WEmotion* picker = makePicker("");
    // The table behind the picker, which takes a tap outside it.
    LWindow* table = LWindow::create();
    table->setContentSize(engine::Size(960, height_));
    scene()->getUIManager()->addControl(table);
    table->release();
    scene()->getUIManager()->addControl(picker);
    picker->setVisible(true);
    frames(2);
    EXPECT_TRUE(picker->getClassBox(0)->isChecked());
    EXPECT_EQ(picker->getListSex(), 1);
    EXPECT_EQ(picker->getList()->getCount(), 0);

    tapControl(picker->getClassBox(2));
    frames(2);
    EXPECT_TRUE(picker->getClassBox(2)->isChecked());
    EXPECT_FALSE(picker->getClassBox(0)->isChecked());
    ASSERT_EQ(picker->getList()->getCount(), 1);
    // Tapping the checked box keeps it and the list.
    LListItem* row = dynamic_cast<LListItem*>(picker->getList()->getChildren()[0]);
    tapControl(picker->getClassBox(2));
    frames(2);
    EXPECT_TRUE(picker->getClassBox(2)->isChecked());
    ASSERT_EQ(picker->getList()->getCount(), 1);
    EXPECT_EQ(picker->getList()->getChildren()[0], row);

    std::vector<LButton*> buttons = rowButtons(picker->getList());
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getTag(), 1794);
    EXPECT_EQ(buttons[0]->getParent()->getTag(), 1794);
    tapControl(buttons[0]);
    LoopbackServer::Frame f;
    ASSERT_TRUE(nextFrame(f));
    EXPECT_EQ(f.id, Id::CSVoiceEmotion);
    // Id 7 of class 2: 1794, then an empty text.
    EXPECT_EQ(f.body, (Bytes{0x02, 0x07, 0x00}));
    EXPECT_FALSE(picker->isVisible());

    // Opened again for the same sex: the chosen class stays.
    picker->setVisible(true);
    EXPECT_TRUE(picker->getClassBox(2)->isChecked());
    // A tap outside closes it.
    tap(100, height_ / 2);
    frames(2);
    EXPECT_FALSE(picker->isVisible());
    scene()->getUIManager()->delControl(table);
}

TEST_F(Emotions, TheRelayPlaysAtTheSendersSeat) {
    Player* me = login(5, "我", false);
    me->setRelativeSeat(0);
    // Class 1, id 2 of the shipped phrases; then an id nobody has, then a stranger.
    // The five-seat table is the current table: its own face shows the phrase.
    SceneGame* table = SceneGame::tableScene();
    ASSERT_NE(table, nullptr);
    WPlayerFace* face = table->getPlayerFace(0);
    ASSERT_NE(face, nullptr);
    send(Id::SCVoiceEmotion, cat({le16(2 * 256 + 1), le32(5), str(std::string())}));
    sync();
    EXPECT_TRUE(face->isChatShown());
    face->setVisible(false);
    face->setVisible(true);
    send(Id::SCVoiceEmotion, cat({le16(9 * 256 + 1), le32(5), str(std::string())}));
    send(Id::SCVoiceEmotion, cat({le16(2 * 256 + 1), le32(77), str(std::string())}));
    sync();
    EXPECT_FALSE(face->isChatShown());
}

// The picker in place, at the right, over a half-dark veil.
class EmotionOnScreen : public CoreWindowsTest, public ::testing::WithParamInterface<int> {
protected:
    EmotionOnScreen() : CoreWindowsTest(GetParam(), true) {}
};

TEST_P(EmotionOnScreen, ThePickerSitsAtTheRight) {
    const float H = height_;
    login(5, "我", false);
    WEmotion* picker = layout()->m_pEmotion;
    picker->setVisible(true);
    frames(3);
    support::PngImage image = shot("emotion-" + std::to_string(GetParam()));
    const float bottom = (H - 400) / 2;
    EXPECT_TRUE(backdropAt(image, 20, 20, 0.5f));
    EXPECT_TRUE(backdropAt(image, 400, H / 2, 0.5f));
    EXPECT_TRUE(backdropAt(image, 700, bottom - 10, 0.5f));
    EXPECT_TRUE(backdropAt(image, 700, bottom + 410, 0.5f));
    EXPECT_FALSE(backdropAt(image, 425, bottom + 5, 0.5f));
    EXPECT_FALSE(backdropAt(image, 935, bottom + 395, 0.5f));
    // Class tabs above the list, rows of 480 x 60.
    LListView* list = picker->getList();
    ASSERT_GT(list->getCount(), 0);
    for (int i = 0; i < WEmotion::kClassCount; ++i)
        EXPECT_GE(picker->getClassBox(i)->getPositionY(), list->getPositionY() + list->getContentSize().height);
    EXPECT_FLOAT_EQ(list->getItemHeight(), 60);
    EXPECT_EQ(list->getColumn(0)->Width, 480);
    picker->setVisible(false);
}

INSTANTIATE_TEST_SUITE_P(Heights, EmotionOnScreen, ::testing::Values(540, 640, 720),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace corewin_test

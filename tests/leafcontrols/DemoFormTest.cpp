// A demo form with every control of the list family, built from a layout section, driven by
// scripted touches in a headless run and checked in a screenshot: the texts stand where the
// layout puts them and the list clips its rows.
#include <string>

#include "LButton.h"
#include "LComboBox.h"
#include "LImage.h"
#include "LLabelBMFont.h"
#include "LLabelTTF.h"
#include "LListBox.h"
#include "LListItem.h"
#include "LListView.h"
#include "LTrackBar.h"
#include "LeafFixture.h"
#include "Screenshot.h"
#include "engine/Label.h"
#include "engine/LabelBMFont.h"

using namespace leaf_test;
using engine::Size;
using engine::Value;
using engine::ValueMap;
using engine::Vec2;

namespace {

ValueMap keys(std::initializer_list<std::pair<const char*, std::string>> list) {
    ValueMap m;
    for (const auto& k : list) m[k.first] = Value(k.second);
    return m;
}

// The form: a title, a combo box, a volume track bar with its value, a list of players with
// an icon per row and a bitmap-font counter. Controls are made in init and placed by the
// layout section, as every window of the client is.
class DemoForm : public LWindow {
public:
    static DemoForm* create(ValueMap* dict, const std::string& rowIcon) {
        auto* f = new DemoForm();
        f->rowIcon_ = rowIcon;
        f->dict_ = dict;
        if (!f->init()) {
            delete f;
            return nullptr;
        }
        f->autorelease();
        f->retain();
        f->recordCreationReference();
        return f;
    }
    bool init() override {
        if (!LWindow::init()) return false;
        title = LLabelTTF::create();
        addChild(title);
        combo = LComboBox::create();
        combo->setOnSelect(this, &DemoForm::onCombo);
        addChild(combo);
        volume = LTrackBar::create();
        volume->setOnChange(this, &DemoForm::onVolume);
        addChild(volume);
        volumeText = LLabelTTF::create();
        addChild(volumeText);
        players = LListView::create();
        addChild(players);
        counter = LLabelBMFont::create();
        addChild(counter);
        readFromPlist(dict_, "wDemo");
        for (const char* t : {"一倍", "两倍", "三倍"}) combo->addItem(t);
        title->setCaption("牛牛设置");
        volumeText->setIntCaption(0);
        counter->setCaption("AB");
        for (int i = 0; i < 10; ++i) {
            LListItem* row = LListItem::create();
            players->addChild(row);
            LLabelTTF* name = LLabelTTF::create(("玩家" + std::to_string(i + 1)).c_str(), "sans", 24);
            row->addSubitem(name, 0);
            LImage* icon = LImage::create();
            icon->loadImage(rowIcon_.c_str());
            row->addSubitem(icon, 1);
        }
        return true;
    }
    void readFromPlist(ValueMap* dict, const char* key) override {
        ValueMap* section = getSectionByKey(dict, key);
        if (!section) return;
        LWindow::readFromPlist(dict, key);
        title->readFromPlist(section, "txtTitle");
        combo->readFromPlist(section, "cmbRate");
        volume->readFromPlist(section, "trkVolume");
        volumeText->readFromPlist(section, "txtVolume");
        players->readFromPlist(section, "lstPlayers");
        counter->readFromPlist(section, "bmfCounter");
    }
    void onCombo(LControl*) { comboEvents.push_back(combo->getOnComboType()); }
    void onVolume(LControl*) { volumeText->setIntCaption(static_cast<int>(volume->getValue())); }

    LLabelTTF* title = nullptr;
    LComboBox* combo = nullptr;
    LTrackBar* volume = nullptr;
    LLabelTTF* volumeText = nullptr;
    LListView* players = nullptr;
    LLabelBMFont* counter = nullptr;
    std::vector<int> comboEvents;

private:
    ValueMap* dict_ = nullptr;
    std::string rowIcon_;
};

bool isBright(const engine::Color4B& c) { return c.r > 150 && c.g > 150 && c.b > 150; }
bool isGreen(const engine::Color4B& c) { return c.g > 150 && c.r < 80 && c.b < 80; }

}  // namespace

class DemoFormTest : public LeafTest {
protected:
    int count(float x0, float y0, float x1, float y1, bool (*match)(const engine::Color4B&)) {
        int n = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1)
                if (match(shot.atDesign(x + 0.5f, y + 0.5f, 960, 540))) ++n;
        return n;
    }
    void snap(const char* name) {
        frame();
        std::string path = dir_->file(name);
        ASSERT_TRUE(director_->screenshot(path));
        ASSERT_TRUE(shot.load(path));
    }
    support::PngImage shot;
};

TEST_F(DemoFormTest, ScriptedTouchesDriveTheFormAndTheScreenshotShowsTheTexts) {
    engine::LabelBMFont::purgeCachedData();
    std::vector<uint8_t> page(16 * 8 * 4, 255);
    ASSERT_TRUE(engine::savePNG(dir_->file("f.png"), page.data(), 16, 8));
    ASSERT_TRUE(dir_->write("f.fnt",
                            "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\n"
                            "page id=0 file=\"f.png\"\n"
                            "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0\n"
                            "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=10 page=0\n"));
    const std::string icon = solidImage("icon.png", 30, 30, engine::Color4B(0, 220, 0, 255));
    const std::string drop = solidImage("drop.png", 40, 40, engine::Color4B(120, 0, 0, 255));
    const std::string thumb = solidImage("thumb.png", 20, 30, engine::Color4B(0, 0, 200, 255));
    const std::string track = solidImage("track.png", 300, 30, engine::Color4B(60, 60, 60, 255));
    const std::string back = solidImage("back.png", 30, 30, engine::Color4B(40, 40, 90, 255));

    ValueMap section;
    section["pos"] = Value("{0,0}");
    section["size"] = Value("{960,540}");
    section["txtTitle"] = Value(keys({{"pos", "{40,480}"}, {"size", "{880,40}"}, {"align", "1"},
                                      {"fontsize", "28"}, {"fontcolor", "{255,255,255}"}}));
    ValueMap cmb = keys({{"pos", "{40,400}"}, {"size", "{240,40}"}});
    cmb["button"] = Value(keys({{"filename", drop}, {"pos", "{200,0}"}}));
    ValueMap listSec = keys({{"size", "{240,100}"}});
    listSec["back"] = Value(keys({{"filename", back}, {"fontcolor", "16777215"}}));
    cmb["list"] = Value(listSec);
    cmb["txtCurrent"] = Value(keys({{"fontcolor", "{255,255,255}"}}));
    section["cmbRate"] = Value(cmb);
    section["trkVolume"] = Value(keys({{"pos", "{40,100}"}, {"barfile", thumb}, {"backfile", track}}));
    section["txtVolume"] = Value(keys({{"pos", "{40,140}"}, {"size", "{300,30}"}, {"align", "2"},
                                       {"fontcolor", "{255,255,255}"}}));
    ValueMap lst = keys({{"pos", "{500,100}"}, {"size", "{400,300}"}, {"ItemHeight", "60"}, {"columns", "2"}});
    lst["column0"] = Value(keys({{"Width", "300"}, {"HorzAlign", "0"}, {"VertAlign", "1"}}));
    lst["column1"] = Value(keys({{"Width", "100"}, {"HorzAlign", "1"}, {"VertAlign", "1"}}));
    section["lstPlayers"] = Value(lst);
    section["bmfCounter"] = Value(keys({{"pos", "{700,40}"}, {"size", "{200,10}"}, {"align", "2"},
                                        {"fontname", dir_->file("f.fnt")}}));
    ValueMap dict;
    dict["wDemo"] = Value(section);

    DemoForm* form = keep(DemoForm::create(&dict, icon));
    ASSERT_NE(form, nullptr);
    manager()->addControl(form);
    snap("form0.png");

    // Title: centred in its 880-wide box at y 480..520.
    EXPECT_GT(count(300, 480, 660, 520, isBright), 50);
    EXPECT_EQ(count(40, 480, 300, 520, isBright), 0);
    EXPECT_EQ(count(660, 480, 920, 520, isBright), 0);
    // Volume value "0" stands against the right edge of its box (40..340).
    EXPECT_GT(count(310, 140, 340, 170, isBright), 3);
    EXPECT_EQ(count(40, 140, 300, 170, isBright), 0);
    // The list shows rows 0..4 (60 high from the top at y 400): names at the left, icons in
    // the second column (x 835..865), nothing above the list.
    for (int i = 0; i < 5; ++i) {
        const float top = 400 - 60.f * i;
        EXPECT_GT(count(500, top - 60, 640, top, isBright), 20) << "row " << i;
        EXPECT_GT(count(836, top - 44, 864, top - 16, isGreen), 600) << "row " << i;
    }
    EXPECT_EQ(count(500, 401, 900, 470, isBright) + count(500, 401, 900, 470, isGreen), 0);
    // The bitmap counter "AB" (20 wide) stands right-aligned in its 200-wide box.
    EXPECT_GT(count(880, 40, 900, 50, isBright), 80);
    EXPECT_EQ(count(700, 40, 878, 50, isBright), 0);

    // Open the combo box and choose the second item.
    tap(260, 420);
    EXPECT_TRUE(form->combo->getList()->isVisible());
    snap("form1.png");
    LListBox* drop_ = form->combo->getList();
    const float h = drop_->getItemLabel(0)->getContentSize().height;
    const float listTop = 400;  // the combo box's bottom edge
    EXPECT_EQ(drop_->getContentSize().height, 3 * h + 10);
    // The list's items are drawn below the combo box.
    EXPECT_GT(count(40, listTop - 3 * h - 10, 280, listTop, isBright), 50);
    tap(100, listTop - (h + 5) - (h + 5) / 2);
    EXPECT_FALSE(form->combo->getList()->isVisible());
    EXPECT_STREQ(form->combo->getLabel()->getCaption(), "两倍");
    EXPECT_EQ(form->comboEvents, (std::vector<int>{1, 2}));

    // Drag the list up by two rows and let it coast to a stop.
    down(700, 200);
    move(700, 210);
    move(700, 240);
    move(700, 260);  // last step 20
    up(700, 260);
    frame(30);
    EXPECT_EQ(form->players->getScrollPos(), 60 + 135);

    // Drag the volume thumb to the middle of the track: value 50.
    down(50, 115);
    move(50 + 140, 115);
    up(50 + 140, 115);
    EXPECT_FLOAT_EQ(form->volume->getValue(), 50);
    EXPECT_STREQ(form->volumeText->getCaption(), "50");
    snap("form2.png");

    // The chosen text shows in the combo box (x 40..240, y 400..440); the list is closed.
    EXPECT_GT(count(40, 400, 200, 440, isBright), 30);
    EXPECT_EQ(count(40, 300, 280, 395, isBright), 0);
    // The value now reads "50", wider than "0", still against the right edge.
    EXPECT_GT(count(300, 140, 340, 170, isBright), 10);
    // Scrolled by 195: row 3's top is at 400 + 195 - 180 = 415 (cut by the clip at 400).
    EXPECT_EQ(count(500, 401, 900, 470, isBright) + count(500, 401, 900, 470, isGreen), 0);
    const float row4Top = 400 + 195 - 240;  // 355
    EXPECT_GT(count(836, row4Top - 44, 864, row4Top - 16, isGreen), 600);
    engine::LabelBMFont::purgeCachedData();
}

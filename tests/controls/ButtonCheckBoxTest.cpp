// Buttons and check boxes driven by real touches through the window manager.
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "engine/Sprite.h"

using namespace controls_test;
using engine::Color3B;
using engine::Size;
using engine::Vec2;

namespace {

const Color3B kPressed(192, 192, 192);
const Color3B kWhite(255, 255, 255);

struct Clicks {
    std::vector<std::string> log;
    void onClick(LControl* sender, const Vec2& p) {
        log.push_back("click" + std::to_string(sender->getQVTag()) + fmtPoint(p));
    }
    void onChanged(LControl* sender, const Vec2&) {
        log.push_back(std::string("changed") + std::to_string(sender->getQVTag()) + ":" +
                      (static_cast<LCheckBox*>(sender)->isChecked() ? "1" : "0"));
    }
};

// One window at (100,100) 500x300 holding the controls of a test.
class ButtonCheckBoxTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        window = addWindow("W", Vec2(100, 100), Size(500, 300));
        normal = solidImage("n.png", 80, 40, {0, 180, 0, 255});
        pressed = solidImage("p.png", 90, 44, {0, 60, 0, 255});
        upImg = solidImage("u.png", 30, 30, {200, 200, 200, 255});
        downImg = solidImage("d.png", 32, 32, {0, 0, 200, 255});
        LControl::setClickSound("sound/click");
        LControl::setClickSoundPlayer([this](const std::string& file) { sounds.push_back(file); });
    }
    LButton* button(int tag, const Vec2& pos) {
        LButton* b = LButton::create(&clicks, &Clicks::onClick);
        b->setQVTag(tag);
        b->setFileName(normal.c_str());
        b->setPosition(pos);
        window->addChild(b);
        return b;
    }
    LCheckBox* box(int tag, const Vec2& pos, LControl* parent = nullptr) {
        LCheckBox* c = LCheckBox::create(&clicks, &Clicks::onChanged);
        c->setQVTag(tag);
        c->setUpFileName(upImg.c_str());
        c->setDownFileName(downImg.c_str());
        c->setPosition(pos);
        (parent ? parent : window)->addChild(c);
        return c;
    }
    TraceWindow* window = nullptr;
    std::string normal, pressed, upImg, downImg;
    Clicks clicks;
    std::vector<std::string> sounds;
};

}  // namespace

TEST_F(ButtonCheckBoxTest, ButtonClicksOnlyOnAReleaseInside) {
    LButton* b = button(1, Vec2(10, 10));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    b->setColor(Color3B(250, 200, 100));

    down(120, 120);
    EXPECT_TRUE(b->isDown());
    EXPECT_EQ(b->getImage()->getColor(), kPressed);
    // Out and back in: the pressed look stays as it is.
    move(400, 400);
    move(120, 120);
    EXPECT_TRUE(b->isDown());
    up(120, 120);
    EXPECT_FALSE(b->isDown());
    EXPECT_EQ(b->getImage()->getColor(), Color3B(250, 200, 100));
    EXPECT_EQ(clicks.log, std::vector<std::string>{"click1(10,10)"});
    EXPECT_EQ(sounds, std::vector<std::string>{"sound/click.ogg"});

    // Released outside: no click, no sound, no pressed look.
    down(120, 120);
    up(300, 300);
    EXPECT_FALSE(b->isDown());
    EXPECT_EQ(clicks.log.size(), 1u);
    EXPECT_EQ(sounds.size(), 1u);

    // Cancelled: the pressed look goes, no click.
    down(120, 120);
    cancel(120, 120);
    EXPECT_FALSE(b->isDown());
    EXPECT_EQ(b->getImage()->getColor(), Color3B(250, 200, 100));
    EXPECT_EQ(clicks.log.size(), 1u);
}

TEST_F(ButtonCheckBoxTest, SilentClicksStillCallBack) {
    LButton* b = button(1, Vec2(10, 10));
    struct Row {
        const char* what;
        bool globalSwitch;
        bool buttonFlag;
        const char* name;
        bool sound;
    } rows[] = {
        {"all on", true, true, "sound/click", true},
        {"switch off", false, true, "sound/click", false},
        {"button off", true, false, "sound/click", false},
        {"no sound name", true, true, "", false},
    };
    for (const Row& row : rows) {
        LControl::setEnableClickSound(row.globalSwitch);
        b->setPlayClickSound(row.buttonFlag);
        LControl::setClickSound(row.name);
        sounds.clear();
        clicks.log.clear();
        tap(120, 120);
        EXPECT_EQ(clicks.log.size(), 1u) << row.what;
        EXPECT_EQ(sounds.size(), row.sound ? 1u : 0u) << row.what;
    }
}

TEST_F(ButtonCheckBoxTest, DisabledButtonIsGreyAndTakesNoTouch) {
    LButton* b = button(1, Vec2(10, 10));
    b->setEnabled(false);
    EXPECT_TRUE(b->isGrayScale());
    b->setGrayScale(false);
    EXPECT_TRUE(b->isGrayScale());  // still disabled
    tap(120, 120);
    EXPECT_TRUE(clicks.log.empty());
    b->setEnabled(true);
    EXPECT_FALSE(b->isGrayScale());
    tap(120, 120);
    EXPECT_EQ(clicks.log.size(), 1u);
    b->setGrayScale(true);
    EXPECT_TRUE(b->isGrayScale());
}

TEST_F(ButtonCheckBoxTest, PressedImageAndSizes) {
    LButton* b = LButton::create();
    window->addChild(b);
    // The pressed image sizes a button that has no normal image; the normal image resizes it.
    EXPECT_TRUE(b->setDownFileName(pressed.c_str()));
    EXPECT_EQ(b->getContentSize(), Size(90, 44));
    EXPECT_TRUE(b->setFileName(normal.c_str()));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    EXPECT_TRUE(b->setDownFileName(pressed.c_str()));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));

    // A file that does not load: false, the size stays, and the stand-in is drawn instead.
    EXPECT_FALSE(b->setFileName(dir_->file("missing.png").c_str()));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    ASSERT_NE(b->getImage(), nullptr);
    EXPECT_TRUE(b->getImage()->isPlaceholder());
    EXPECT_EQ(b->getImage()->getContentSize(), Size(80, 40));

    // Images from a texture and from a rectangle of it.
    engine::Sprite* src = engine::Sprite::create(normal);
    EXPECT_TRUE(b->setFileWithTexture(src->getTexture(), engine::Rect(0, 0, 20, 10)));
    EXPECT_EQ(b->getContentSize(), Size(20, 10));
    EXPECT_TRUE(b->setFileWithTexture(src->getTexture()));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    EXPECT_FALSE(b->setFileWithTexture(nullptr));
}

TEST_F(ButtonCheckBoxTest, CheckBoxTogglesOnAClick) {
    LCheckBox* c = box(7, Vec2(10, 10));
    EXPECT_EQ(c->getContentSize(), Size(32, 32));  // the later image wins
    tap(115, 115);
    EXPECT_TRUE(c->isChecked());
    tap(115, 115);
    EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(clicks.log, (std::vector<std::string>{"changed7:1", "changed7:0"}));
    EXPECT_EQ(sounds.size(), 2u);
    // Released outside: neither toggle nor callback.
    down(115, 115);
    up(300, 300);
    EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(clicks.log.size(), 2u);
    // setChecked calls nothing.
    c->setChecked(true);
    EXPECT_EQ(clicks.log.size(), 2u);
}

TEST_F(ButtonCheckBoxTest, CheckBoxLooks) {
    LCheckBox* c = box(7, Vec2(10, 10));
    c->setColor(Color3B(10, 20, 30));
    down(115, 115);
    EXPECT_EQ(c->getUpImage()->getColor(), kPressed);
    up(115, 115);
    // After the toggle the checked image shows; the released look is white, not the box colour.
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(c->getUpImage()->getColor(), kWhite);
    down(115, 115);
    EXPECT_EQ(c->getDownImage()->getColor(), kPressed);
    up(115, 115);

    c->setEnabled(false);
    c->setChecked(true);
    EXPECT_TRUE(c->getUpImage()->isGrayScale());
    EXPECT_TRUE(c->getDownImage()->isGrayScale());
    c->setGrayScale(false);
    EXPECT_TRUE(c->isGrayScale());
    c->setEnabled(true);
    EXPECT_FALSE(c->getUpImage()->isGrayScale());
    EXPECT_FALSE(c->getDownImage()->isGrayScale());
    c->dark(true);
    EXPECT_EQ(c->getDownImage()->getColor(), kPressed);
    c->dark(false);
    EXPECT_EQ(c->getDownImage()->getColor(), Color3B(10, 20, 30));
}

TEST_F(ButtonCheckBoxTest, RadioBoxUnchecksItsSiblingsWhenPressed) {
    class DerivedBox : public LCheckBox {};
    LControl* group = LControl::create();
    group->setContentSize(Size(400, 100));
    window->addChild(group);
    LCheckBox* a = box(1, Vec2(0, 0), group);
    LCheckBox* b = box(2, Vec2(50, 0), group);
    LCheckBox* c = box(3, Vec2(100, 0), group);
    auto* derived = new DerivedBox();
    derived->init();
    derived->recordCreationReference();
    derived->setChecked(true);
    group->addChild(derived);  // the group takes our reference
    for (LCheckBox* x : {a, b, c}) {
        x->setRadio(true);
        x->setChecked(true);
    }
    // Pressing a (checked, radio) unchecks the other boxes of exactly its class.
    down(105, 105);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(derived->isChecked());
    // The release toggles a itself.
    up(105, 105);
    EXPECT_FALSE(a->isChecked());

    // A tap that checks b unchecks nothing at once; the next press of b does.
    c->setChecked(true);
    tap(155, 105);
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(c->isChecked());
    down(155, 105);
    EXPECT_FALSE(c->isChecked());
    up(155, 105);

    // Without a parent nothing is unchecked (and nothing breaks).
    LCheckBox* lone = keep(LCheckBox::create());
    lone->setRadio(true);
    lone->setChecked(true);
    lone->setDown(true);
    EXPECT_TRUE(lone->isChecked());
}

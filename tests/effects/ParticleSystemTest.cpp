/*
 * Steps particle emitters through known times and checks how many particles live, what is read
 * from the settings, which texture is used and where particles appear on screen. Tests start from
 * one plain emitter map and change a few keys, then either write it as a plist for
 * ParticleSystem::create or pass it through readParticleConfig to createWithConfig. Counting tests
 * call update by hand without a scene; drawing tests add the emitter to an EffectsStage, whose
 * director steps it. Lives have no variance, so the expected counts can be worked out from rate,
 * life and time.
 */
#include <gtest/gtest.h>

#include "EffectsStage.h"
#include "Fixtures.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"

using namespace engine;
using effects_test::EffectsStage;
using effects_test::near;

namespace {

// A plain emitter: no spread, no motion, one-second lives.
ValueMap baseEmitter() {
    // The steady count is rate x life = 20 x 1 = 20, well under maxParticles, so the cap plays no
    // part unless a test lowers it.
    ValueMap d;
    d["maxParticles"] = Value(100);
    d["particleLifespan"] = Value(1.0);
    d["particleLifespanVariance"] = Value(0.0);
    d["emissionRate"] = Value(20.0);
    // A negative duration means no end: the count test still sees the full rate after 4 s.
    d["duration"] = Value(-1.0);
    d["emitterType"] = Value(0);
    d["startParticleSize"] = Value(6.0);
    d["finishParticleSize"] = Value(6.0);
    d["startColorRed"] = Value(1.0);
    d["startColorGreen"] = Value(1.0);
    d["startColorBlue"] = Value(1.0);
    d["startColorAlpha"] = Value(1.0);
    d["finishColorRed"] = Value(1.0);
    d["finishColorGreen"] = Value(1.0);
    d["finishColorBlue"] = Value(1.0);
    d["finishColorAlpha"] = Value(1.0);
    d["blendFuncSource"] = Value(770);
    d["blendFuncDestination"] = Value(771);
    return d;
}

std::string writeEmitter(const support::TempDir& dir, const std::string& name, const ValueMap& d) {
    std::string path = dir.file(name);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(writePlistXml(Value(d), path));
    return path;
}

// Steps an emitter by hand: n frames of dt.
void run(ParticleSystem* ps, int frames, float dt = 0.05f) {
    // At the default 0.05 s and 20 births a second, one frame brings one particle.
    for (int i = 0; i < frames; ++i) ps->update(dt);
}

} // namespace

TEST(ParticleSystem, CountFollowsRateAndLife) {
    support::TempDir dir;
    ParticleSystem* ps = ParticleSystem::create(writeEmitter(dir, "p.plist", baseEmitter()));
    ASSERT_FALSE(ps->isEmpty());
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getConfig().maxParticles, 100);
    EXPECT_FLOAT_EQ(ps->getConfig().emissionRate, 20);

    run(ps, 10);  // 0.5 s at 20 a second
    // The slack of 1 allows for a birth or death that falls right on a frame boundary.
    EXPECT_NEAR(double(ps->getParticleCount()), 10, 1);
    run(ps, 30);  // 2 s: births and deaths balance at rate x life
    EXPECT_NEAR(double(ps->getParticleCount()), 20, 1);
    run(ps, 40);
    EXPECT_NEAR(double(ps->getParticleCount()), 20, 1);

    // Restart drops the living particles and sets the clock to zero, so the next 0.5 s must count
    // up to 10 again.
    ps->restart();
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getElapsed(), 0);
    run(ps, 10);
    EXPECT_NEAR(double(ps->getParticleCount()), 10, 1);

    ps->stop();
    EXPECT_FALSE(ps->isActive());
    size_t before = ps->getParticleCount();
    run(ps, 1);
    EXPECT_LE(ps->getParticleCount(), before);  // no new births
    // 21 frames are 1.05 s, just more than the one-second life of the youngest particle.
    run(ps, 21);  // every life has run out
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST(ParticleSystem, DurationMaxParticlesAndDefaultRate) {
    support::TempDir dir;
    ValueMap d = baseEmitter();
    // Emission ends after 0.5 s x 20 = 10 births. At 0.6 s none of them has reached its one-second
    // life, so all 10 should still be there while the emitter is already inactive.
    d["duration"] = Value(0.5);
    ParticleSystem* timed = ParticleSystem::create(writeEmitter(dir, "timed.plist", d));
    run(timed, 12);  // 0.6 s
    EXPECT_FALSE(timed->isActive());
    EXPECT_NEAR(double(timed->getParticleCount()), 10, 1);
    run(timed, 21);
    EXPECT_EQ(timed->getParticleCount(), 0u);
    timed->restart();  // a finished emitter starts again
    EXPECT_TRUE(timed->isActive());
    run(timed, 4);
    EXPECT_GT(timed->getParticleCount(), 0u);

    d = baseEmitter();
    d["maxParticles"] = Value(5);
    // 1000 a second is 50 births in a 0.05 s frame against 5 places. The cap is checked after each
    // update, so a passing overshoot would show too.
    d["emissionRate"] = Value(1000.0);
    ParticleSystem* full = ParticleSystem::create(writeEmitter(dir, "full.plist", d));
    for (int i = 0; i < 30; ++i) {
        full->update(0.05f);
        ASSERT_LE(full->getParticleCount(), 5u);
    }
    EXPECT_EQ(full->getParticleCount(), 5u);

    // Without "emissionRate" the emitter fills up over one life: max / life.
    d = baseEmitter();
    d.erase("emissionRate");
    d["maxParticles"] = Value(30);
    d["particleLifespan"] = Value(2.0);
    ParticleSystem* implied = ParticleSystem::create(writeEmitter(dir, "implied.plist", d));
    // 30 particles / 2 s = 15 a second.
    EXPECT_FLOAT_EQ(implied->getConfig().emissionRate, 15);
    // A huge frame does not flood the emitter past its maximum.
    implied->update(100.0f);
    // 100 s at 15 a second would be 1500 births; the cap of 30 must hold within one update.
    EXPECT_LE(implied->getParticleCount(), 30u);
}

TEST(ParticleSystem, MissingOrBrokenFilesGiveAnEmptyEmitter) {
    support::TempDir dir;
    // One file is cut off in the middle of its XML; the other is a well-formed plist with no
    // emitter keys. Both have to end in the same message.
    ASSERT_TRUE(dir.write("broken.plist", "<plist><dict><key>maxParticles</key>"));
    ASSERT_TRUE(dir.write("other.plist",
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integer>1</integer>"
                          "</dict></plist>"));
    struct Case {
        std::string file;
        const char* logText;
    } cases[] = {{dir.file("missing.plist"), "not found"},
                 {dir.file("broken.plist"), "not a particle file"},
                 {dir.file("other.plist"), "not a particle file"}};
    for (const Case& c : cases) {
        // Set up before create, since the message is logged while the file is being loaded. A new
        // capture for each case keeps earlier messages out of the count.
        support::LogCapture logs;
        ParticleSystem* ps = ParticleSystem::create(c.file);
        // A bad file still yields an object, so a caller tests isEmpty and not the pointer.
        ASSERT_NE(ps, nullptr) << c.file;
        EXPECT_TRUE(ps->isEmpty());
        EXPECT_FALSE(ps->isActive());
        EXPECT_GE(logs.countContaining(c.logText), 1u) << c.file;
        // An empty emitter has to accept update and restart, and restart must not start it
        // emitting.
        run(ps, 20);
        ps->restart();
        run(ps, 20);
        EXPECT_EQ(ps->getParticleCount(), 0u);
    }
}

TEST(ParticleSystem, TextureFromFileOrEmbeddedData) {
    support::TempDir dir;
    std::vector<uint8_t> png = effects_test::pngBytes(dir.file("scratch.png"), 4, 2, Color4B(10, 200, 30, 255));
    ASSERT_FALSE(png.empty());

    // A file next to the plist wins.
    ASSERT_TRUE(dir.write("spark.png", std::string(png.begin(), png.end())));
    ValueMap d = baseEmitter();
    // The bare name is found in the folder of the plist, where spark.png was written above.
    d["textureFileName"] = Value("spark.png");
    ParticleSystem* fromFile = ParticleSystem::create(writeEmitter(dir, "file.plist", d));
    ASSERT_NE(fromFile->getTexture(), nullptr);
    EXPECT_EQ(fromFile->getTexture()->getPixelsWide(), 4);

    // The embedded image may be gzip, zlib or plain PNG bytes, each as base64. The last two rows
    // fail at different stages: "%%%" isn't base64, while fifty bytes of 7 unpack well but are no
    // image.
    struct Case {
        const char* name;
        std::string data;
        bool decodes;
    } cases[] = {
        {"gzip", effects_test::base64(effects_test::compress(png, true)), true},
        {"zlib", effects_test::base64(effects_test::compress(png, false)), true},
        {"plain", effects_test::base64(png), true},
        {"notBase64", "%%%", false},
        {"notAnImage", effects_test::base64(effects_test::compress(std::vector<uint8_t>(50, 7), true)), false},
    };
    for (const Case& c : cases) {
        support::LogCapture logs;
        ValueMap e = baseEmitter();
        // No such file exists, so the loader has to turn to the embedded data.
        e["textureFileName"] = Value(std::string("absent_") + c.name + ".png");
        e["textureImageData"] = Value(c.data);
        ParticleSystem* ps = ParticleSystem::create(writeEmitter(dir, std::string(c.name) + ".plist", e));
        // A texture that can't be decoded doesn't spoil the emitter: its settings stay, getTexture
        // returns null and the reason is logged.
        EXPECT_FALSE(ps->isEmpty()) << c.name;
        if (c.decodes) {
            ASSERT_NE(ps->getTexture(), nullptr) << c.name;
            EXPECT_EQ(ps->getTexture()->getPixelsWide(), 4);
            // The colour is checked as well as the width, to show that the pixels came through the
            // decoding unchanged.
            EXPECT_EQ(ps->getTexture()->getPixel(1, 1), Color4B(10, 200, 30, 255));
        } else {
            EXPECT_EQ(ps->getTexture(), nullptr) << c.name;
            EXPECT_GE(logs.countContaining("particle:"), 1u) << c.name;
        }
    }
}

TEST(ParticleSystem, ParticlesDrawWhereTheModesPutThem) {
    EffectsStage stage;
    // One long-lived particle per emitter, flying right at 40 points a second (gravity mode)
    // or sitting on a 30-point circle at 90 degrees (radius mode).
    ValueMap g = baseEmitter();
    // A cap of one with a high rate gives a birth in the first frame (100 / 60 is more than one),
    // and the ten-second life keeps that particle for the whole test. Its age is then the stage
    // time to within a frame.
    g["maxParticles"] = Value(1);
    g["particleLifespan"] = Value(10.0);
    g["emissionRate"] = Value(100.0);
    g["speed"] = Value(40.0);
    g["angle"] = Value(0.0);
    ParticleConfig gravity;
    ASSERT_TRUE(readParticleConfig(g, gravity));
    ParticleSystem* flyer = ParticleSystem::createWithConfig(gravity);
    // The particle colour is white, so the red of the texture shows unchanged.
    flyer->setTexture(effects_test::solidTexture(4, 4, Color4B(255, 0, 0, 255)));
    flyer->setPosition(20, 20);
    stage.scene()->addChild(flyer);

    ValueMap r = baseEmitter();
    r["maxParticles"] = Value(1);
    r["particleLifespan"] = Value(10.0);
    r["emissionRate"] = Value(100.0);
    r["emitterType"] = Value(1);
    // At 90 degrees the particle sits straight above the emitter: (60, 40 + 30) = (60, 70).
    r["maxRadius"] = Value(30.0);
    r["angle"] = Value(90.0);
    // Without blue the squares are yellow, which tells them from the red flyer.
    r["startColorBlue"] = Value(0.0);
    r["finishColorBlue"] = Value(0.0);
    ParticleConfig radius;
    ASSERT_TRUE(readParticleConfig(r, radius));
    EXPECT_EQ(radius.mode, ParticleConfig::Mode::Radius);
    ParticleSystem* circler = ParticleSystem::createWithConfig(radius);  // plain squares
    circler->setPosition(60, 40);
    stage.scene()->addChild(circler);

    stage.step(30, 1.0 / 60);  // 0.5 s
    EXPECT_EQ(flyer->getParticleCount(), 1u);
    // A birth one frame late would shift the particle by 40 / 60 = 0.67 points, well inside its
    // 6-point square.
    EXPECT_TRUE(near(stage.pixel(40, 20), Color4B(255, 0, 0, 255), 20));  // 20 + 40 x 0.5
    EXPECT_TRUE(near(stage.pixel(20, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(stage.pixel(60, 70), Color4B(255, 255, 0, 255), 20));  // 30 above the emitter
    EXPECT_TRUE(near(stage.pixel(60, 40), Color4B(0, 0, 0, 255)));

    // Particles stay in the world when the emitter moves: the trail is left behind.
    flyer->setPosition(20, 60);
    stage.step(15, 1.0 / 60);  // 0.25 s more: x 50, still at y 20
    EXPECT_TRUE(near(stage.pixel(50, 20), Color4B(255, 0, 0, 255), 20));
    // A particle carried along with its emitter would be here.
    EXPECT_TRUE(near(stage.pixel(50, 60), Color4B(0, 0, 0, 255)));
}

TEST(ParticleSystem, AdditiveBlendAndColourOverLife) {
    ValueMap d = baseEmitter();
    d["blendFuncDestination"] = Value(1);
    d["startColorVarianceRed"] = Value(0.25);
    d["finishColorAlpha"] = Value(0.0);
    d["finishParticleSize"] = Value(-1.0);
    ParticleConfig c;
    ASSERT_TRUE(readParticleConfig(d, c));
    // Destination factor 1, with the source factor left at 770, is read as additive blending.
    EXPECT_EQ(c.blend, BlendFunc::Additive);
    EXPECT_FLOAT_EQ(c.startColorVar.r, 0.25f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    // The negative size is kept as it is, not raised to zero.
    EXPECT_FLOAT_EQ(c.endSize, -1);

    // The colour fades over the life: halfway through, a white particle is half transparent.
    EffectsStage stage;
    ValueMap one = baseEmitter();
    one["maxParticles"] = Value(1);
    // The high rate fills the only place in the first frame, so the fade starts with the stage
    // clock.
    one["emissionRate"] = Value(1000.0);
    one["particleLifespan"] = Value(2.0);
    one["startParticleSize"] = Value(10.0);
    one["finishParticleSize"] = Value(10.0);
    one["finishColorAlpha"] = Value(0.0);
    ParticleConfig fading;
    ASSERT_TRUE(readParticleConfig(one, fading));
    ParticleSystem* ps = ParticleSystem::createWithConfig(fading);
    ps->setTexture(effects_test::solidTexture(2, 2, Color4B(255, 255, 255, 255)));
    ps->setPosition(50, 50);
    stage.scene()->addChild(ps);
    stage.step(60, 1.0 / 60);  // 1 s of 2
    Color4B px = stage.pixel(50, 50);
    // Alpha 0.5 over black gives 255 x 0.5, about 128. One frame of the 120 in a life changes this
    // by about 2, within the slack of 12.
    EXPECT_NEAR(px.r, 128, 12);
}

// Audio calls succeed quietly whether or not a device opens (CI uses the dummy driver),
// and missing files are reported once and cost nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/Audio.h"

using namespace engine;

namespace {

// A short silent 16-bit mono WAV.
std::string silentWav() {
    // 2205 samples at 22050 per second last 0.1 s; at 2 bytes each that is 4410 bytes of data.
    const uint32_t rate = 22050, samples = 2205;
    const uint32_t dataBytes = samples * 2;
    std::string w;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { w.push_back(char(v & 0xFF)); w.push_back(char(v >> 8)); };
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // here 4446.
    w += "RIFF"; u32(36 + dataBytes); w += "WAVE";
    // A 16-byte format block: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // sample, 16 bits.
    w += "fmt "; u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    w += "data"; u32(dataBytes);
    w.append(dataBytes, '\0');
    return w;
}

TEST(AudioTest, EveryCallIsSafeWithOrWithoutADevice) {
    support::TempDir dir;
    ASSERT_TRUE(dir.write("tick.wav", silentWav()));
    Audio* a = Audio::getInstance();

    unsigned id = a->playEffect(dir.file("tick.wav"), false);
    unsigned loop = a->playEffect(dir.file("tick.wav"), true);
    // Handle 0 means that nothing plays, so real handles must differ from it and from one another.
    if (a->hasDevice()) {
        EXPECT_NE(id, 0u);
        EXPECT_NE(loop, 0u);
        EXPECT_NE(id, loop);
    } else {
        EXPECT_EQ(id, 0u);
    }
    a->pauseAllEffects();
    a->resumeAllEffects();
    // Without a device this handle isn't a playing sound, and the call must still do nothing
    // harmful.
    a->stopEffect(loop);
    a->stopEffect(12345);   // unknown handle
    a->stopAllEffects();
    a->preloadEffect(dir.file("tick.wav"));
    a->unloadEffect(dir.file("tick.wav"));

    a->preloadMusic(dir.file("tick.wav"));
    // Looped, because the 0.1 s file could otherwise run out before the checks on pausing and
    // resuming.
    a->playMusic(dir.file("tick.wav"), true);
    EXPECT_EQ(a->isMusicPlaying(), a->hasDevice());
    a->pauseMusic();
    EXPECT_FALSE(a->isMusicPlaying());
    a->resumeMusic();
    EXPECT_EQ(a->isMusicPlaying(), a->hasDevice());
    a->stopMusic();
    EXPECT_FALSE(a->isMusicPlaying());
    Audio::destroyInstance();
}

// Out-of-range values are pulled to the nearest bound and the bounds themselves pass unchanged.
// The getters must answer the same without a device.
TEST(AudioTest, VolumesAreClampedToZeroToOne) {
    Audio* a = Audio::getInstance();
    const struct {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        a->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(a->getEffectsVolume(), c.out);
        a->setMusicVolume(c.in);
        EXPECT_FLOAT_EQ(a->getMusicVolume(), c.out);
    }
    Audio::destroyInstance();
}

TEST(AudioTest, MissingFilesAreLoggedOnceAndPlayNothing) {
    support::LogCapture logs;
    Audio* a = Audio::getInstance();
    // Both calls must return 0, but the second may not log again.
    EXPECT_EQ(a->playEffect("sound/no-such-sound.ogg"), 0u);
    EXPECT_EQ(a->playEffect("sound/no-such-sound.ogg"), 0u);
    a->playMusic("sound/no-such-music.ogg");
    EXPECT_FALSE(a->isMusicPlaying());
    // With a sound device or without one.
    EXPECT_EQ(logs.countContaining("no-such-sound.ogg"), 1u);
    EXPECT_EQ(logs.countContaining("no-such-music.ogg"), 1u);
    Audio::destroyInstance();
}

} // namespace

/*
 * Runs the tests on a made-up clock that moves only when a test asks for a frame. SetUp points
 * TimeManager at that clock, then builds the headless director, the temporary folder and a running
 * scene; frame() advances the clock and the director by the same time, so time read from either
 * agrees. TearDown undoes this and puts back the settings that LControl and TimeManager share
 * between tests.
 */
#include "RichTextFixture.h"

#include <sys/time.h>

#include "LControl.h"
#include "TimeManager.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace richtext_test {

namespace {
long long g_fakeMs = 0;
const long long kBaseMs = 1700000000000LL;
}  // namespace

void ClockedTest::SetUp() {
    g_fakeMs = 0;
    TimeManager::setClock([] {
        timeval tv{};
        long long ms = kBaseMs + g_fakeMs;
        // Splits whole milliseconds into seconds and microseconds: 1700000000016 becomes
        // 1700000000 s and 16000 µs.
        tv.tv_sec = static_cast<time_t>(ms / 1000);
        tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
        return tv;
    });
    // Must follow setClock, so that the ticks are counted from the made-up start and not from the
    // real time.
    TimeManager::singleton()->Init();
    director_ = std::make_unique<support::HeadlessDirector>(960, 540);
    dir_ = std::make_unique<support::TempDir>();
    scene_ = engine::Scene::create();
    director_->director()->runWithScene(scene_);
    director_->stepBy(0);
}

void ClockedTest::TearDown() {
    // The director goes first, while kept objects still have their reference; those are then
    // released newest first, and the folder goes last.
    director_.reset();
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->release();
    kept_.clear();
    engine::AutoreleasePool::getInstance()->clear();
    LControl::setLastSelectControl(nullptr);
    LControl::setClickSoundPlayer(nullptr);
    LControl::setClickSound("");
    TimeManager::setClock(nullptr);
    TimeManager::singleton()->Init();
    dir_.reset();
}

void ClockedTest::frame(int ms) {
    g_fakeMs += ms;
    director_->stepBy(static_cast<float>(ms) / 1000.f);
}

int ClockedTest::now() const { return TimeManager::singleton()->RunTick(); }

std::string ClockedTest::solidImage(const std::string& name, int w, int h, const engine::Color4B& color) {
    // The cast comes first so that the product is worked out in size_t, not in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    std::string path = dir_->file(name);
    EXPECT_TRUE(engine::savePNG(path, px.data(), w, h)) << path;
    return path;
}

}  // namespace richtext_test

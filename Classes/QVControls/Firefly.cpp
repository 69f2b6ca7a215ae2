/*
 * Keeps a set of light sprites flying with no timer of its own: actions on each sprite drive
 * everything. play makes the sprites and gives each a sequence of wait, show and first flight.
 * setNewFirefly then draws a random path and ends it with a callback to itself, so one flight
 * leads to the next. Image and count take effect when play makes lights, so later changes leave
 * existing ones alone.
 */
#include "Firefly.h"

#include <cstdlib>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {
// The program's one generator (seeded with srand48 at launch): a non-negative number.
long rnd() { return lrand48(); }
}  // namespace

Firefly* Firefly::create() {
    return createHeld<Firefly>();
}

Firefly::Firefly() = default;

Firefly::~Firefly() {
    // Gives back the extra reference play took on each light.
    for (engine::Sprite* light : lights_) light->release();
}

void Firefly::readFromPlist(engine::ValueMap* dict, const char* key) {
    if (!dict || !key) return;
    auto it = dict->find(key);
    if (it == dict->end() || it->second.getType() != engine::Value::Type::MAP) return;
    const engine::ValueMap& section = it->second.asValueMap();
    if (LPlistReader::has(section, "filename")) image_ = LPlistReader::getString(section, "filename");
    if (LPlistReader::has(section, "count")) {
        const int count = LPlistReader::getInt(section, "count");
        if (count >= 0 && count <= kMaxCount)
            count_ = count;
        else
            engine::log("Firefly: count %d is outside 0 to %d, kept %d", count, kMaxCount, count_);
    }
}

void Firefly::play() {
    delayTotal_ = 0;
    for (int i = 0; i < count_; ++i) {
        engine::Sprite* light = image_.empty() ? engine::Sprite::create() : engine::Sprite::create(image_);
        // A light that could not be made is skipped before the delay grows, so it leaves no gap in
        // the chain.
        if (!light) continue;
        light->retain();
        addChild(light);
        lights_.push_back(light);
        light->setBlendFunc(engine::BlendFunc::Additive);
        light->setVisible(false);
        // Steps of 0.1 s on a running total: draws of 5, 19 and 0 give waits of 0.5, 2.4 and 2.4
        // s.
        delayTotal_ += static_cast<float>(rnd() % 20) / 10.0f;
        light->runAction(engine::Sequence::create(engine::Delay::create(delayTotal_),
                                                  engine::Callback::create(this, &Firefly::fireflyVisible),
                                                  engine::Callback::create(this, &Firefly::setNewFirefly)));
    }
}

void Firefly::fireflyVisible(engine::Node* light) {
    if (light) light->setVisible(true);
}

void Firefly::setNewFirefly(engine::Node* light) {
    if (!light) return;
    // One draw per statement, in this order: argument evaluation order is unspecified.
    float scale = static_cast<float>(rnd() % 6) / 10.0f + 0.4f;
    engine::Vec2 start(static_cast<float>(rnd() % 960), 0);
    long s1 = rnd() % 2 == 0 ? -1 : 1;
    // The added 1 keeps dx away from 0 (1 to 150 to either side), since the remainders by dx below
    // would otherwise divide by zero.
    long dx = (rnd() % 150 + 1) * s1;
    long dy = rnd() % 120 + 90;
    long s2 = rnd() % 2 == 0 ? -1 : 1;
    // The remainder takes its sign from s2, not from dx, so the curve may bend to the other side
    // of the start: dx 100, s2 -1 and a draw of 250 give -50.
    long c1x = (s2 * rnd()) % dx;
    long c1y = rnd() % dy;
    long s3 = rnd() % 2 == 0 ? -1 : 1;
    long c2x = (s3 * rnd()) % dx;
    long c2y = rnd() % dy;
    engine::Vec2 c1(static_cast<float>(c1x), static_cast<float>(c1y));
    engine::Vec2 c2(static_cast<float>(c2x), static_cast<float>(c2y));

    light->setScale(scale);
    light->setPosition(start);
    light->setOpacity(0);
    engine::BezierConfig path;
    path.endPosition = engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
    path.controlPoint1 = c1;
    path.controlPoint2 = c2;
    const float flight = 2 * kFadeTime;
    light->runAction(engine::Sequence::create(engine::BezierBy::create(flight, path),
                                              engine::Callback::create(this, &Firefly::setNewFirefly)));
    // Runs beside the path, not after it. The two fades fill the whole flight, so the delay
    // between them is 0 as long as flight is twice kFadeTime.
    light->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeTime),
                                              engine::Delay::create(flight - 2 * kFadeTime),
                                              engine::FadeOut::create(kFadeTime)));
}

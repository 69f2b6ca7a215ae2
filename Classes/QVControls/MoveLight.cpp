/*
 * Builds and animates a clipped highlight. init() makes two empty sprites, one as the clipping
 * shape and one as the moving child; readFromPlist() gives them textures and stores the path and
 * timing; play() turns the stored values into an endless action on the spark. A sweep already
 * running keeps the offsets and times it was built with, so newly read ones take effect at the
 * next play(). init() has to succeed first, since reading and playing use both sprites directly.
 */
#include "MoveLight.h"

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using engine::Vec2;

MoveLight* MoveLight::create() {
    return createHeld<MoveLight>();
}

MoveLight::MoveLight() = default;

MoveLight::~MoveLight() {
    engine::safeRelease(stencil_);
    engine::safeRelease(spark_);
}

bool MoveLight::init() {
    if (!engine::ClippingNode::init()) return false;
    stencil_ = engine::Sprite::create();
    stencil_->retain();
    spark_ = engine::Sprite::create();
    spark_->retain();
    setStencil(stencil_);
    addChild(spark_);
    return true;
}

engine::Size MoveLight::getContentSize() const {
    // stencil_ is null until init() has made it, so an earlier size query falls back to the base
    // class.
    return stencil_ ? stencil_->getContentSize() : engine::ClippingNode::getContentSize();
}

void MoveLight::readFromPlist(engine::ValueMap* dict, const char* key) {
    if (!dict || !key) return;
    auto it = dict->find(key);
    if (it == dict->end() || it->second.getType() != engine::Value::Type::MAP) return;
    const engine::ValueMap& s = it->second.asValueMap();
    Vec2 p;
    if (LPlistReader::readPoint(s, "pos", p)) setPosition(p);
    if (LPlistReader::has(s, "contentFilename")) {
        stencil_->setTexture(engine::TextureCache::getInstance()->addImage(LPlistReader::getString(s, "contentFilename")));
        stencil_->setAnchorPoint(Vec2(0, 0));
    }
    if (LPlistReader::has(s, "sparkFilename")) {
        spark_->setTexture(engine::TextureCache::getInstance()->addImage(LPlistReader::getString(s, "sparkFilename")));
        spark_->setAnchorPoint(Vec2(0, 0));
    }
    if (LPlistReader::has(s, "moveType")) moveType_ = LPlistReader::getInt(s, "moveType");
    if (LPlistReader::has(s, "boShowStencil") && LPlistReader::getFlag(s, "boShowStencil")) {
        // A node can have one parent, so a second read with this flag takes the stencil out before
        // adding it again. The reference held since init() keeps it alive in between.
        if (stencil_->getParent() == this) removeChild(stencil_, false);
        addChild(stencil_);
    }
    if (LPlistReader::has(s, "highlight") && LPlistReader::getFlag(s, "highlight"))
        spark_->setBlendFunc(engine::BlendFunc::Additive);
    // The sizes are taken after the textures are set because the default path depends on them.
    // With a 200x60 stencil and a 40x20 spark, the start is (-40, 20), just outside the left edge,
    // and the default offset is (240, 0), which ends at x 200, just past the right edge.
    const engine::Size stencilSize = stencil_->getContentSize();
    const engine::Size sparkSize = spark_->getContentSize();
    if (!LPlistReader::readPoint(s, "sparkPos", sparkStart_))
        sparkStart_ = Vec2(-sparkSize.width, (stencilSize.height - sparkSize.height) / 2);
    if (LPlistReader::has(s, "alphaThreshold")) alphaThreshold_ = LPlistReader::getFloat(s, "alphaThreshold");
    if (LPlistReader::has(s, "moveTime")) moveTime_ = LPlistReader::getFloat(s, "moveTime");
    if (!LPlistReader::readPoint(s, "moveEndPos", moveEnd_)) moveEnd_ = Vec2(stencilSize.width + sparkSize.width, 0);
    if (LPlistReader::has(s, "interval")) interval_ = LPlistReader::getFloat(s, "interval");
}

void MoveLight::setOpacity(uint8_t opacity) {
    engine::ClippingNode::setOpacity(opacity);
    stencil_->setOpacity(opacity);
    spark_->setOpacity(opacity);
}

void MoveLight::play() {
    setVisible(true);
    // MoveBy is relative, so the spark must be back at its start before a new sweep begins;
    // otherwise a replay would run from wherever the last one stopped.
    spark_->setPosition(sparkStart_);
    setAlphaThreshold(alphaThreshold_);
    spark_->stopAllActions();
    const float t = moveTime_ > 0 ? moveTime_ : 0;
    const float wait = interval_ > 0 ? interval_ : 0;
    engine::ActionInterval* sweep = nullptr;
    if (moveType_ == 0) {
        sweep = engine::Sequence::create(engine::MoveBy::create(t, moveEnd_),
                                         engine::Callback::create(this, &MoveLight::resetPos), engine::Delay::create(wait));
    } else if (moveType_ == 1) {
        sweep = engine::Sequence::create(engine::MoveBy::create(t, moveEnd_), engine::Delay::create(wait),
                                         engine::MoveBy::create(t, Vec2(-moveEnd_.x, -moveEnd_.y)),
                                         engine::Delay::create(wait));
    }
    // A move type other than 0 or 1 builds no sweep, and the spark rests at its start.
    if (sweep) spark_->runAction(engine::RepeatForever::create(sweep));
}

void MoveLight::stop() {
    setVisible(false);
    spark_->stopAllActions();
}

void MoveLight::resetPos(engine::Node* node) {
    if (node) node->setPosition(sparkStart_);
}

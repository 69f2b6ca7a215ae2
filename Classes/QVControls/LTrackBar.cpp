/*
 * A slider that keeps a value and the position of a thumb in step, in both directions. Dragging
 * the thumb or ending a touch on the track moves the thumb first, and adjustValueByBar turns its
 * position into a value. That goes through setValue, which limits it, places the thumb again
 * through adjustBarByValue and reports the change. The front image is cropped to the value when
 * drawn.
 */
#include "LTrackBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CreateHeld.h"
#include "LButton.h"
#include "LPlistReader.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

using engine::Vec2;

LTrackBar* LTrackBar::create() {
    return createHeld<LTrackBar>();
}

LTrackBar::LTrackBar() = default;

LTrackBar::~LTrackBar() {
    engine::safeRelease(back_);
    engine::safeRelease(front_);
}

// ---- images ---------------------------------------------------------------------------------

bool LTrackBar::setBackImage(const char* file) {
    engine::safeRelease(back_);
    bool loaded = false;
    back_ = createImage(file, &loaded, engine::Size());
    // The bar takes the size of its back image, which also changes the thumb's travel; the thumb
    // is not moved here.
    if (back_ && loaded) setContentSize(back_->getContentSize());
    return loaded;
}

bool LTrackBar::setFrontImage(const char* file) {
    engine::safeRelease(front_);
    bool loaded = false;
    front_ = createImage(file, &loaded, engine::Size());
    return loaded;
}

void LTrackBar::setBarImage(const char* file) {
    if (thumb_) {
        // The member is cleared first, so nothing run during the removal finds the old thumb. The
        // extra hold keeps it alive until both releases below, the second of which undoes this
        // hold.
        LButton* old = thumb_;
        thumb_ = nullptr;
        old->retain();
        removeChild(old, true);
        // The creation reference it was added with.
        old->release();
        old->release();
    }
    thumb_ = LButton::create();
    if (!thumb_) return;
    thumb_->setOnTouches(this, &LTrackBar::onBarTouchBegan, &LTrackBar::onBarMove, nullptr);
    addChild(thumb_);
    thumb_->setFileName(file);
}

void LTrackBar::doDraw() {
    if (back_) back_->visit();
    if (!front_ || !(max_ > 0)) return;
    // The fill shows up to the value.
    const engine::Size fs = front_->getTexture() ? front_->getTexture()->getContentSize() : engine::Size();
    const float part = std::max(0.f, std::min(1.f, value_ / max_));
    if (orientation_ == TRACKBAR_HORIZONTAL) {
        front_->setTextureRect(engine::Rect(0, 0, std::floor(fs.width * part), fs.height));
    } else {
        float h = std::floor(fs.height * part);
        // The crop starts at the far end of the texture: height 200 at a quarter of the maximum
        // gives h 50 and a start at 150.
        front_->setTextureRect(engine::Rect(0, fs.height - h, fs.width, h));
    }
    if (front_->getContentSize().width > 0 && front_->getContentSize().height > 0) front_->visit();
}

// ---- value ----------------------------------------------------------------------------------

float LTrackBar::travel() const {
    const engine::Size size = getContentSize();
    const bool horizontal = orientation_ == TRACKBAR_HORIZONTAL;
    if (!thumb_) return horizontal ? size.width : size.height;
    const engine::Size t = thumb_->getContentSize();
    return horizontal ? size.width - t.width : size.height - t.height;
}

void LTrackBar::setMaxValue(float maximum) {
    // Written as a negated test so that NaN is refused along with zero and negatives; the maximum
    // is a divisor in adjustBarByValue.
    if (maximum == max_ || !(maximum > 0)) return;
    max_ = maximum;
    adjustBarByValue();
}

void LTrackBar::setValue(float value) {
    // Compared before limiting on purpose of the drag: a thumb pulled past the end gives a value
    // above the maximum, which must get through here for adjustBarByValue to put the thumb back.
    if (value == value_) return;
    if (std::isnan(value)) value = 0;
    value_ = std::max(0.f, std::min(value, max_));
    adjustBarByValue();
    // Comes last, so the callback finds the value and the thumb already in agreement.
    changeCallback_(this);
}

void LTrackBar::setOrientation(TrackBarOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    adjustBarByValue();
}

void LTrackBar::adjustBarByValue() {
    if (!thumb_) return;
    // Track height 200, thumb 20, value 50 of 100: travel is 180, the offset 90, and the vertical
    // y is 20 + 90 = 110. A vertical y therefore runs from the thumb's height up to the track's.
    const float offset = value_ * travel() / max_;
    const engine::Size size = getContentSize();
    const engine::Size t = thumb_->getContentSize();
    if (orientation_ == TRACKBAR_HORIZONTAL)
        thumb_->setPosition(Vec2(offset, (size.height - t.height) / 2));
    else
        thumb_->setPosition(Vec2((size.width - t.width) / 2, t.height + offset));
}

void LTrackBar::adjustValueByBar() {
    float c = 0;
    if (thumb_) {
        c = orientation_ == TRACKBAR_HORIZONTAL ? thumb_->getPosition().x
                                                : thumb_->getPosition().y - thumb_->getContentSize().height;
    }
    // A thumb as long as the track leaves nowhere to go.
    const float room = travel();
    // The inverse of adjustBarByValue: 45 along a room of 180 with maximum 100 gives 25.
    setValue(room > 0 ? c / room * max_ : 0);
}

// ---- touches --------------------------------------------------------------------------------

void LTrackBar::onBarTouchBegan(LControl*, const Vec2& point) { grab_ = point; }

void LTrackBar::onBarMove(LControl*, const Vec2& point) {
    if (!thumb_) return;
    // The grabbed point of the thumb stays under the finger.
    Vec2 pos = thumb_->getPosition();
    // The grab point stays fixed during the drag because points are relative to the thumb: once
    // the thumb has caught up, the difference is zero again.
    if (orientation_ == TRACKBAR_HORIZONTAL)
        pos.x += point.x - grab_.x;
    else if (orientation_ == TRACKBAR_VERTICAL)
        pos.y += point.y - grab_.y;
    thumb_->setPosition(pos);
    adjustValueByBar();
}

void LTrackBar::doTouchEnd(const Vec2& local) {
    if (!thumb_) return;
    const engine::Size size = getContentSize();
    const engine::Size t = thumb_->getContentSize();
    Vec2 pos = thumb_->getPosition();
    if (orientation_ == TRACKBAR_HORIZONTAL) {
        // The lower limit is applied last, so a thumb longer than the track stays at 0.
        pos.x = std::max(0.f, std::min(local.x, size.width - t.width));
    } else {
        pos.y = std::max(t.height, std::min(local.y, size.height));
    }
    thumb_->setPosition(pos);
    adjustValueByBar();
}

// ---- layout ---------------------------------------------------------------------------------

void LTrackBar::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    std::string bar = LPlistReader::getString(*section, "barfile");
    if (!bar.empty()) setBarImage(bar.c_str());
    std::string back = LPlistReader::getString(*section, "backfile");
    if (!back.empty()) setBackImage(back.c_str());
    std::string front = LPlistReader::getString(*section, "frontfile");
    if (!front.empty()) setFrontImage(front.c_str());
    // Does nothing when the orientation is unchanged, so placing the thumb cannot be left to it.
    // The call below does that, once the thumb and the bar's size are both set.
    setOrientation(static_cast<TrackBarOrientation>(LPlistReader::getInt(*section, "orientation")));
    // The new thumb stands where the value says.
    adjustBarByValue();
}

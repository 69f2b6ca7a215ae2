/*
 * Lays out marked-up text as lines of runs and draws, scrolls and hit-tests them. setCaption
 * empties the control and gives the text to a parser that works on this control; needsWrap decides
 * where a line must break, and AddItem places each run and builds its node. Both share the pen
 * position, the pending line break and the running width, which setCaption must reset before
 * parsing. The nodes are not children: visit positions and draws them, and clean releases them.
 * Touches move the scroll offset and pick the run handed to the command callback.
 */
#include "LRichText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "CreateHeld.h"
#include "LPlistReader.h"
#include "StringUtil.h"
#include "TimeManager.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using engine::Vec2;

namespace {

// A width from a layout may be any number: kept within an int (none for not a number).
int wholeWidth(double width) {
    // The tests come before the cast because converting NaN or an out-of-range double to int is
    // undefined.
    if (std::isnan(width)) return 0;
    if (width >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (width <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(width);
}

// Cut to 32 bits, so ticks must be compared by unsigned subtraction, which stays right when the
// counter wraps: from 4294967000 to 500 is 796.
uint32_t runTick() { return static_cast<uint32_t>(TimeManager::singleton()->RunTick()); }

std::string durationText(long long seconds) {
    // A countdown is held as a negative number, so -90 is shown like 90.
    if (seconds < 0) seconds = -seconds;
    if (seconds > INT_MAX) seconds = INT_MAX;
    char buf[kDateTimeNameSize];
    longToDateTimeName(static_cast<int>(seconds), buf, sizeof buf);
    return buf;
}

int16_t clamp16(float v) {
    // Written as a negated test so that NaN ends here too instead of reaching the cast.
    if (!(v > -32768.f)) return -32768;
    if (v > 32767.f) return 32767;
    return static_cast<int16_t>(v);
}

// Relies on the order of the type constants: one added between these two is underlined as well.
bool isUnderlined(uint8_t type) { return type >= RICH_URL && type <= RICH_LABEL; }

}  // namespace

void g2uStr(std::string& out, const std::string& in) {
    // Sized for the largest growth per input byte plus the terminator. As out is written only
    // after the conversion, in and out may be the same string.
    std::vector<char> buf(in.size() * kUtf8PerGbkByte + 1);
    g2u(in.data(), in.size(), buf.data(), buf.size());
    out = buf.data();
}

LRichText* LRichText::create() {
    return createHeld<LRichText>();
}

LRichText::LRichText() = default;

LRichText::~LRichText() { clean(); }

void LRichText::clean() {
    for (auto& line : lines_) {
        for (COMMANDITEM* item : line) {
            // Each run owns one reference to its node, taken in AddItem, and the line lists own
            // the runs themselves.
            engine::safeRelease(item->node);
            delete item;
        }
    }
    lines_.clear();
    // Points at one of the runs just deleted, so it must not outlive them.
    pressed_ = nullptr;
    scrollOffset_ = 0;
    textHeight_ = 0;
    newLinePending_ = false;
    layoutChanged_ = true;
}

void LRichText::swapCaption(LRichText& other) {
    // What setCaption and clean write; a run's node is drawn by its control, not a child.
    std::swap(lines_, other.lines_);
    // Points into the lines, so it has to travel with them; otherwise a touch ending now would
    // report a run the other control owns.
    std::swap(pressed_, other.pressed_);
    std::swap(scrollOffset_, other.scrollOffset_);
    std::swap(textHeight_, other.textHeight_);
    std::swap(newLinePending_, other.newLinePending_);
    std::swap(curX_, other.curX_);
    std::swap(wrapWidth_, other.wrapWidth_);
    std::swap(runBytes_, other.runBytes_);
    std::swap(runWidth_, other.runWidth_);
    std::swap(lastChar_, other.lastChar_);
    std::swap(refreshTick_, other.refreshTick_);
    layoutChanged_ = other.layoutChanged_ = true;
}

void LRichText::setFontName(const char* name) {
    if (name) fontName_ = name;
}

void LRichText::setCaption(const std::string& text) {
    clean();
    curX_ = 0;
    // An explicit text width wins; with none, the content width is used, so the control needs its
    // size before its caption.
    wrapWidth_ = textWidth_ > 0 ? textWidth_ : wholeWidth(getContentSize().width);
    runBytes_ = 0;
    runWidth_ = 0;
    lastChar_.clear();
    charWidths_.clear();
    LRichTextParser parser(this);
    parser.addText(text, getColor(), true);
    charWidths_.clear();
    // Summed only after parsing, because a line's height, kept in its first run, can still grow as
    // taller runs join it. Lines of 26 and 40 give 66.
    textHeight_ = 0;
    for (auto& line : lines_)
        if (!line.empty()) textHeight_ += line.front()->lineHeight;
    layoutChanged_ = true;
    // The time runs were just written, so their next refresh is due a full second from now.
    refreshTick_ = runTick();
}

int LRichText::charWidth(const std::string& ch) {
    if (!ch.empty() && ch.size() <= 4) {
        // The slot key holds neither font nor size, so a change of either empties the whole table.
        // Otherwise the widths outlast a caption, unlike those in charWidths_.
        if (widthSize_ != fontSize_ || widthFont_ != fontName_) {
            widthSlots_.fill(WidthSlot{});
            widthFont_ = fontName_;
            widthSize_ = fontSize_;
        }
        // The length goes above the four character bytes, so "A" gives 0x100000041. It keeps
        // strings that differ only in trailing zero bytes apart, and makes the key non-zero.
        uint64_t key = static_cast<uint64_t>(ch.size()) << 32;
        for (size_t i = 0; i < ch.size(); ++i) key |= static_cast<uint64_t>(static_cast<uint8_t>(ch[i])) << (8 * i);
        // The top eight bits of the product give an index from 0 to 255, so the table needs 256
        // slots. Two characters that share a slot replace each other; the full key comparison
        // below turns that into a new measurement, not a wrong width.
        WidthSlot& slot = widthSlots_[(key * 0x9E3779B97F4A7C15ull) >> 56];
        if (slot.key != key) {
            slot.key = key;
            slot.width = static_cast<int>(engine::Label::measureText(ch, fontName_, static_cast<float>(fontSize_)).width);
        }
        return slot.width;
    }
    auto it = charWidths_.find(ch);
    if (it != charWidths_.end()) return it->second;
    int w = static_cast<int>(engine::Label::measureText(ch, fontName_, static_cast<float>(fontSize_)).width);
    charWidths_.emplace(ch, w);
    return w;
}

bool LRichText::needsWrap(const std::string& runText, const std::string& ch) {
    if (!autoNewLine_) return false;
    // Nothing on the line yet: a character wider than the line stays on it instead of leaving
    // an empty line before every character.
    if (runText.empty() && (curX_ == 0 || newLinePending_)) {
        // Remembered although nothing was measured: the next call adds this character's width once
        // it finds it at the end of the run.
        lastChar_ = ch;
        return false;
    }
    const int x = newLinePending_ ? 0 : curX_;
    // Measuring the whole run for every character is quadratic: add up character widths and
    // measure the run exactly only within an em or so of the wrap width. Kerning and the last
    // glyph's overhang keep the exact width within that margin of the sum.
    const float size = static_cast<float>(fontSize_);
    // If the run grew by exactly the character of the last call, only that width is added. With
    // runBytes_ 2, lastChar_ "c" and the run now "abc", the sizes fit (3 = 2 + 1) and so does the
    // tail. An unchanged length keeps the known width.
    if (runText.size() != runBytes_) {
        if (!lastChar_.empty() && runText.size() == runBytes_ + lastChar_.size() &&
            runText.compare(runBytes_, std::string::npos, lastChar_) == 0)
            runWidth_ += charWidth(lastChar_);
        else  // the run changed otherwise (an unknown tag's text)
            runWidth_ = static_cast<int>(engine::Label::measureText(runText, fontName_, size).width);
        runBytes_ = runText.size();
    }
    lastChar_ = ch;
    // In 64 bits: a layout may give any size up to the largest int.
    const long long margin = static_cast<long long>(fontSize_) + 4;
    // With font size 24 the margin is 28. For a wrap width of 300, a run of 250 and a character of
    // 12 make 290, so no exact measurement is needed; a run of 260 makes 300 and is measured.
    if (static_cast<long long>(x) + runWidth_ + charWidth(ch) + margin < wrapWidth_) return false;
    const int exact = static_cast<int>(engine::Label::measureText(runText + ch, fontName_, size).width);
    // Right when ch joins the run; after a break the next run starts from nothing (AddItem).
    runBytes_ = runText.size() + ch.size();
    runWidth_ = exact;
    // Reaching the wrap width already counts as too wide: exactly 300 in 300 breaks.
    return static_cast<long long>(x) + exact >= wrapWidth_;
}

void LRichText::AddItem(COMMANDITEM* item) {
    // The parser's run starts again from nothing after each emitted run.
    runBytes_ = 0;
    runWidth_ = 0;
    // A break only sets the flag, and the line is opened when a run arrives, so a break at the
    // very end of the text adds no empty line.
    if (lines_.empty() || newLinePending_) {
        lines_.emplace_back();
        newLinePending_ = false;
        curX_ = 0;
    }
    lines_.back().push_back(item);
    item->x = clamp16(static_cast<float>(curX_));
    // The tests below use the content width, while needsWrap uses wrapWidth_, which may differ
    // when a text width is set.
    const int contentWidth = static_cast<int>(getContentSize().width);
    int width = 0, height = 0;
    switch (item->type) {
    case RICH_PIC: {
        bool loaded = false;
        engine::Sprite* s = createImage(item->text.c_str(), &loaded, engine::Size());
        // A picture that failed to load leaves the run without a node and with zero size; visit
        // skips such runs.
        if (s && !loaded) {
            s->release();
            s = nullptr;
        }
        if (s) {
            item->node = s;
            width = static_cast<int>(s->getContentSize().width);
            height = static_cast<int>(s->getContentSize().height);
        }
        // With a content width of 200, a picture of 60 at 150 would end at 210 and moves down. At
        // 0 it stays, however wide, since a new line would not help. It has not yet raised the old
        // line's height, so taking it out leaves that height right.
        if (curX_ > 0 && curX_ + width > contentWidth) {
            // Does not fit after the text before it: the picture opens the next line.
            std::vector<COMMANDITEM*>& line = lines_.back();
            line.pop_back();
            if (!line.empty()) line.back()->lineEnd = RICH_LINE_ENDS;
            lines_.emplace_back();
            lines_.back().push_back(item);
            curX_ = 0;
            item->x = 0;
        }
        break;
    }
    case RICH_TIME: {
        // The start of the count: timeText works out the elapsed time from this tick.
        item->tick = runTick();
        engine::Label* l = engine::Label::create(timeText(item, item->tick), fontName_, static_cast<float>(fontSize_));
        if (l) {
            l->setAnchorPoint(Vec2(0, 0));
            l->setColor(item->color);
            // The label gets no parent to keep it alive, so the run holds a reference of its own,
            // given back in clean.
            l->retain();
            item->node = l;
            width = static_cast<int>(l->getContentSize().width);
            height = static_cast<int>(l->getContentSize().height);
        }
        break;
    }
    case RICH_LINE:
        height = 3;
        // Fills what is left of the line: 200 when the pen is at 100 of 300.
        width = contentWidth - curX_;
        break;
    case RICH_QVA:
        width = 3;
        height = 3;
        break;
    default:
        if (!item->text.empty()) {
            engine::Label* l = engine::Label::create(item->text, fontName_, static_cast<float>(fontSize_));
            if (l) {
                l->setAnchorPoint(Vec2(0, 0));
                l->setColor(item->color);
                l->retain();
                item->node = l;
                width = static_cast<int>(l->getContentSize().width);
                height = static_cast<int>(l->getContentSize().height);
            }
        }
        // An empty run, such as a bare line break, still needs a height, or blank lines would
        // collapse: 26 at font size 24.
        if (height == 0) height = fontSize_ + 2;
        break;
    }
    // Without a parent link the node inherits no transform, so it copies the control's current
    // one; later changes come through the setters below.
    if (item->node) {
        item->node->setScaleX(getScaleX());
        item->node->setScaleY(getScaleY());
        item->node->setSkewX(getSkewX());
        item->node->setSkewY(getSkewY());
        item->node->setRotation(getRotation());
    }
    item->width = clamp16(static_cast<float>(width));
    item->height = clamp16(static_cast<float>(height));
    item->lineHeight = item->height;
    // A run reaching past the content width closes its line, so the next run starts a new one: 250
    // + 60 in 300 does. An empty text run closes it too.
    if (item->lineEnd == RICH_LINE_GOES_ON &&
        (curX_ + width > contentWidth || (item->type == RICH_TEXT && item->text.empty())))
        item->lineEnd = RICH_LINE_ENDS;
    // The first run carries the height of the whole line, which setCaption and visit read from
    // there.
    COMMANDITEM* first = lines_.back().front();
    if (item->height > first->lineHeight) first->lineHeight = item->height;
    if (item->lineEnd != RICH_LINE_GOES_ON) {
        newLinePending_ = true;
        curX_ = 0;
    } else {
        curX_ += width;
    }
}

std::string LRichText::timeText(const COMMANDITEM* item, uint32_t now) {
    long long v = strToInt(item->text);
    long long e = (now - item->tick) / 1000;
    // Negative values count up to zero and stop: -90 is -60 after 30 seconds and stays 0 after 90.
    // Positive ones keep growing, 90 to 120, and zero stands still.
    if (v < 0) {
        v = v + e < 1 ? v + e : 0;
    } else if (v > 0) {
        v += e;
    }
    return durationText(v);
}

void LRichText::autoSize() {
    int widest = 0;
    for (auto& line : lines_) {
        if (line.empty()) continue;
        // The last run of a line reaches furthest right, so it alone gives the line's width. The
        // height comes from textHeight_, so the caption has to be set first.
        const COMMANDITEM* lastRun = line.back();
        int w = lastRun->x + (lastRun->node ? static_cast<int>(lastRun->node->getContentSize().width) : 0);
        widest = std::max(widest, w);
    }
    setContentSize(engine::Size(static_cast<float>(widest), static_cast<float>(textHeight_)));
}

COMMANDITEM* LRichText::getItemAtPos(int x, int y) {
    const int H = static_cast<int>(getContentSize().height);
    int d = -static_cast<int>(scrollOffset_);
    for (auto& line : lines_) {
        int tallest = 0;
        for (COMMANDITEM* item : line) {
            int w = item->node ? static_cast<int>(item->node->getContentSize().width) : 0;
            int h = item->height ? item->height : 2;
            if (item->x <= x && x <= item->x + w && d <= H - y && H - y <= d + h) return item;
            tallest = std::max(tallest, h);
            // The step to the next line hangs on the run that ends this one, which is why AddItem
            // marks the last run left behind when it moves a picture down.
            if (item->lineEnd != RICH_LINE_GOES_ON) d += tallest;
        }
        if (d > H) return nullptr;
    }
    return nullptr;
}

void LRichText::checkScrollPos() {
    const float t = static_cast<float>(textHeight_);
    const float h = getContentSize().height;
    // The order matters. Text of 500 in a view of 200 stops at 300; text of 100 would give -100,
    // which the last test turns into 0, so short text stays at the top. This first test decides
    // only for views lower than 10.
    if (t - scrollOffset_ < 10) scrollOffset_ = t - 10;
    if (t - scrollOffset_ < h) scrollOffset_ = t - h;
    if (scrollOffset_ < 0) scrollOffset_ = 0;
}

template <class F>
void LRichText::forEachNode(F f) {
    for (auto& line : lines_)
        for (COMMANDITEM* item : line)
            if (item->node) f(item->node);
}

void LRichText::setScaleX(float s) {
    LControl::setScaleX(s);
    forEachNode([s](engine::Node* n) { n->setScaleX(s); });
}
void LRichText::setScaleY(float s) {
    LControl::setScaleY(s);
    forEachNode([s](engine::Node* n) { n->setScaleY(s); });
}
void LRichText::setScale(float s) {
    LControl::setScale(s);
    forEachNode([s](engine::Node* n) { n->setScale(s); });
}
void LRichText::setSkewX(float s) {
    LControl::setSkewX(s);
    forEachNode([s](engine::Node* n) { n->setSkewX(s); });
}
void LRichText::setSkewY(float s) {
    LControl::setSkewY(s);
    forEachNode([s](engine::Node* n) { n->setSkewY(s); });
}
void LRichText::setRotation(float r) {
    LControl::setRotation(r);
    forEachNode([r](engine::Node* n) { n->setRotation(r); });
}

void LRichText::visit() {
    if (!isVisible()) return;
    if (layoutChanged_) resize();
    const uint32_t now = runTick();
    // Only lines reached by the drawing loop get new time texts. Since timeText counts from the
    // run's start tick, a skipped refresh loses no time.
    const bool refresh = now - refreshTick_ >= 1000;
    if (refresh) refreshTick_ = now;
    const engine::Size size = getContentSize();
    if (clipped_) setViewPort(getWorldPosition(), size);

    const float x0 = getPositionX() + 5;
    // The top edge of the first line, which scrolling pushes above the control. With position 100,
    // height 200 and offset 50 it is 350: a line of 26 has its bottom at 324, above the visible
    // top of 300, and is skipped; the next, at 298, is drawn.
    float top = getPositionY() + size.height + scrollOffset_;
    const int visibleTop = static_cast<int>(getPositionY() + size.height);
    const int visibleBottom = static_cast<int>(getPositionY());
    for (auto& line : lines_) {
        if (line.empty()) continue;
        const int h = line.front()->lineHeight;
        if (top - h <= visibleTop) {
            for (COMMANDITEM* item : line) {
                if (!item->node) continue;
                if (refresh && item->type == RICH_TIME)
                    static_cast<engine::Label*>(item->node)->setString(timeText(item, now));
                // Runs are placed on the line's bottom edge, so labels of different heights,
                // anchored at their bottom left, line up there.
                Vec2 at(x0 + item->x, top - h);
                item->node->setPosition(at);
                item->node->visit();
                if (isUnderlined(item->type)) {
                    // The content size leaves out the scale, so the underline has to apply it to
                    // match the drawn text.
                    float w = item->node->getContentSize().width * item->node->getScaleX();
                    engine::drawLine(at, Vec2(at.x + w, at.y), engine::Color4F(item->node->getColor(), 1.f));
                }
            }
        }
        top -= h;
        if (top < visibleBottom) break;
    }

    LControl::visit();
    if (clipped_) setViewPort(Vec2(), engine::Size());

    if (scrollbarStyle_ == 1 || (scrollbarStyle_ == 2 && getLastSelectControl() == this))
        showScrollbar(Vec2(getPositionX() + size.width, getPositionY()), static_cast<int>(size.height), textHeight_,
                      static_cast<int>(scrollOffset_), static_cast<int>(size.height));
}

void LRichText::select() { LControl::select(); }

void LRichText::unselect() {
    LControl::unselect();
    checkScrollPos();
}

void LRichText::doTouchBegan(const Vec2& local) {
    lastTouchY_ = static_cast<int>(local.y);
    pressed_ = getItemAtPos(static_cast<int>(local.x), static_cast<int>(local.y));
}

void LRichText::doTouchMove(const Vec2& local) {
    // -1 means no touch is being followed, so such a move only records its position. Otherwise a
    // finger moving up by 10 raises the offset by 10, and the text follows it.
    if (lastTouchY_ != -1) {
        scrollOffset_ += local.y - static_cast<float>(lastTouchY_);
        layoutChanged_ = true;
        checkScrollPos();
    }
    lastTouchY_ = static_cast<int>(local.y);
    // Picked again on each move, so the release reports the run under the finger's last position,
    // not the one first touched.
    pressed_ = getItemAtPos(static_cast<int>(local.x), static_cast<int>(local.y));
}

void LRichText::doTouchEnd(const Vec2&) {
    lastTouchY_ = -1;
    if (pressed_) commandCallback_(this, pressed_);
}

void LRichText::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    // Comes before the width fallback below, which must see any content size the base read sets.
    LControl::readFromPlist(dict, key);
    // A missing (or unusable) size is the default again, not what an earlier section left.
    int size = LPlistReader::getInt(*section, "fontsize");
    fontSize_ = size < 1 ? 24 : size;
    if (LPlistReader::has(*section, "color")) setColor(LPlistReader::getColor(*section, "color"));
    // Without the key the width is 5 less than the content, which makes room for the 5 points by
    // which visit indents the runs: 300 gives 295.
    if (LPlistReader::has(*section, "textWidth"))
        textWidth_ = LPlistReader::getInt(*section, "textWidth");
    else
        textWidth_ = wholeWidth(static_cast<double>(getContentSize().width) - 5);
    std::string font = LPlistReader::getString(*section, "fontName");
    // Unlike the size, a missing font name keeps the current font.
    if (!font.empty()) fontName_ = font;
}

/*
 * Builds the prize table of a tournament panel from texts whose fields are separated by bars.
 * init() creates the controls, readFromPlist() places them and keeps the look of a row, and
 * showMatchPrize() then makes the rows, so the layout has to be read before prizes are shown. A
 * running last rank passes from line to line through prizeLineTexts(), which makes the order of
 * the lines matter. rowNumber() and rowContent() find the captions again through the tags set
 * while building.
 */
#include "WRoomDesc.h"

#include <cstdio>
#include <cstdlib>

#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"

using namespace layoutparts;

namespace {

constexpr int kNumberTag = 1;
constexpr int kContentTag = 2;

// Empty fields are kept, so positions stay fixed: "3||5" gives "3", "" and "5". An empty text
// gives one empty field, not an empty vector.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

} // namespace

bool prizeLineTexts(const std::string& text, int& previous, std::string& number, std::string& content) {
    number.clear();
    content.clear();
    std::vector<std::string> fields = splitFields(text);
    if (fields.size() < 2) return false;
    int last = std::atoi(fields[0].c_str());
    char buffer[48];
    // With previous at 1, a last rank of 1 gives "第1名"; a following 3 gives "第2-3名" because 2 < 3,
    // and a 4 after that gives "第4名" because 4 < 4 fails.
    if (previous + 1 < last)
        std::snprintf(buffer, sizeof buffer, "第%d-%d名", previous + 1, last);
    else
        std::snprintf(buffer, sizeof buffer, "第%d名", last);
    number = buffer;
    previous = last;
    // Names and counts go in pairs from field 1; a name left without a count is dropped, so
    // "4|a|5|b" gives just "a×5".
    for (size_t i = 1; i + 1 < fields.size(); i += 2) {
        if (!content.empty()) content += ",";
        content += fields[i] + "×" + fields[i + 1];
    }
    return true;
}

WRoomDesc::~WRoomDesc() = default;

bool WRoomDesc::init() {
    if (!LWindow::init()) return false;
    m_pBg = adopt(LImage::create(), this);
    m_pBox9Bg = adopt(LWindow::create(), this);
    m_pBox9Right = adopt(LWindow::create(), this);
    m_pImgMatchZL = adopt(LImage::create(), m_pBox9Right);
    m_pImgArticle = adopt(LImage::create(), this);
    m_pBox9JL = adopt(LWindow::create(), m_pBox9Right);
    m_pListJL = adopt(LListView::create(), m_pBox9Right);
    return m_pListJL != nullptr;
}

void WRoomDesc::visit() {
    if (!isVisible()) return;
    LWindow::visit();
}

void WRoomDesc::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* s = section(dict, key);
    if (!s) return;
    m_pBg->readFromPlist(s, "bg");
    m_pBox9Bg->readFromPlist(s, "box9bg");
    m_pBox9Right->readFromPlist(s, "box9right");
    m_pImgMatchZL->readFromPlist(s, "imgmatchZL");
    m_pImgArticle->readFromPlist(s, "imgArticle");
    m_pBox9JL->readFromPlist(s, "box9JL");
    m_pListJL->readFromPlist(s, "listJL");
    // Copied because the rows are built later, in showMatchPrize(), which has no access to dict.
    if (engine::ValueMap* rows = section(s, "listJL")) m_rowLayout = *rows;
    LWindow::readFromPlist(dict, key);
}

// Replaces all rows. A line that prizeLineTexts() rejects still gets its row, with the captions as
// the layout left them, and the ranks go on from the last accepted line.
void WRoomDesc::showMatchPrize(const std::vector<std::string>& lines) {
    if (!m_pListJL) return;
    m_pListJL->clean();
    int previous = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        LListItem* row = LListItem::create();
        if (!row) continue;
        m_pListJL->addChild(row);
        LWindow* w = LWindow::create();
        w->readFromPlist(&m_rowLayout, "wbg");
        LLabelTTF* number = adopt(LLabelTTF::create(), w);
        number->readFromPlist(&m_rowLayout, "number");
        number->setTag(kNumberTag);
        LLabelTTF* content = adopt(LLabelTTF::create(), w);
        content->readFromPlist(&m_rowLayout, "content");
        content->setTag(kContentTag);
        // The line's index doubles as the tag by which rowCaption() finds this window inside its
        // row.
        row->addChild(w, static_cast<int>(i), static_cast<int>(i));
        std::string n, c;
        if (prizeLineTexts(lines[i], previous, n, c)) {
            number->setCaption(n.c_str());
            content->setCaption(c.c_str());
        }
    }
    m_pListJL->resize();
}

namespace {
// Goes from list to row to row window to label; a missing step or an index outside the rows gives
// an empty text.
std::string rowCaption(LListView* list, int i, int tag) {
    if (!list || i < 0 || i >= list->getCount()) return std::string();
    engine::Node* row = list->getChildren()[static_cast<size_t>(i)];
    engine::Node* w = row ? row->getChildByTag(i) : nullptr;
    auto* label = w ? dynamic_cast<LLabelTTF*>(w->getChildByTag(tag)) : nullptr;
    return label && label->getCaption() ? label->getCaption() : std::string();
}
} // namespace

std::string WRoomDesc::rowNumber(int i) const { return rowCaption(m_pListJL, i, kNumberTag); }
std::string WRoomDesc::rowContent(int i) const { return rowCaption(m_pListJL, i, kContentTag); }

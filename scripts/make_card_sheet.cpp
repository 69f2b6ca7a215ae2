// Draws the pictures of the tables with the engine (shapes, labels, render-to-texture) and saves
// them as PNGs under a resources folder:
// - pic/pkcard.png, the card sheet: 14 columns x 4 rows of equal cells. Columns 0..12 are A, 2,
//   3..K; the top row is suit 3 down to suit 0 at the bottom; column 13 from the top holds the
//   big joker, the small joker, the face-down card and the plain back.
// - pic/tigerpkcard.png, the side games' card sheet: the same cells (suit 3 on top; column 13
//   from the top point 15, point 14, the back, the no-card picture), a picture of its own.
// - pic/iphone/sidegame/winType.png, the slot machine's hand types: 3 x 3 cells, left to right
//   and top to bottom the types 9 down to 1; pic/iphone/sidegame/cardBack.png, blackjack's back.
// The bitmap fonts, the animations and every other picture come from art/generate.py.
//
//   make_card_sheet [resources folder]      (default Resources)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/RenderTexture.h"

using namespace engine;

namespace {

constexpr int kCellW = 80;
constexpr int kCellH = 108;
constexpr int kColumns = 14;
constexpr int kRows = 4;

const char* const kRanks[13] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
// Suit 0..3; the even suits red.
const char* const kSuits[4] = {"\u2666", "\u2663", "\u2665", "\u2660"};
const Color3B kRed(200, 20, 30);
const Color3B kBlack(25, 25, 25);

// A rounded rectangle as one convex polygon (corners of a few steps).
std::vector<Vec2> rounded(float x0, float y0, float x1, float y1, float r) {
    const Vec2 centres[4] = {Vec2(x1 - r, y1 - r), Vec2(x0 + r, y1 - r), Vec2(x0 + r, y0 + r), Vec2(x1 - r, y0 + r)};
    std::vector<Vec2> p;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= 4; ++i) {
            double a = (k * 90 + i * 22.5) * 3.14159265358979 / 180;
            p.emplace_back(centres[k].x + r * float(std::cos(a)), centres[k].y + r * float(std::sin(a)));
        }
    }
    return p;
}

void text(Node* cell, const std::string& s, float size, const Color3B& color, float x, float y,
          float rotation = 0) {
    Label* l = Label::create(s, "sans", size);
    l->setColor(color);
    l->setPosition(x, y);
    l->setRotation(rotation);
    cell->addChild(l);
}

// The card outline: a dark rim and a fill.
void blank(Node* cell, const Color4F& fill) {
    DrawNode* d = DrawNode::create();
    d->drawSolidPolygon(rounded(1, 1, kCellW - 1, kCellH - 1, 7), Color4F(0.25f, 0.25f, 0.3f, 1));
    d->drawSolidPolygon(rounded(2, 2, kCellW - 2, kCellH - 2, 6), fill);
    cell->addChild(d);
}

void face(Node* cell, int column, int suit) {
    blank(cell, Color4F(1, 1, 1, 1));
    const Color3B& c = suit % 2 ? kBlack : kRed;
    const char* rank = kRanks[column];
    float rankSize = column == 9 ? 19.f : 22.f;
    // Corner index top left and, turned over, bottom right.
    text(cell, rank, rankSize, c, 15, kCellH - 15);
    text(cell, kSuits[suit], 16, c, 15, kCellH - 35);
    text(cell, rank, rankSize, c, kCellW - 15, 15, 180);
    text(cell, kSuits[suit], 16, c, kCellW - 15, 35, 180);
    if (column >= 10) {
        // Court cards: a framed panel with the letter.
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(Vec2(26, 22), Vec2(kCellW - 26, kCellH - 22), Color4F(c, 0.15f));
        d->drawRect(Vec2(26, 22), Vec2(kCellW - 26, kCellH - 22), Color4F(c, 1));
        cell->addChild(d);
        text(cell, rank, 34, c, kCellW / 2.f, kCellH / 2.f + 8);
        text(cell, kSuits[suit], 20, c, kCellW / 2.f, kCellH / 2.f - 22);
    } else {
        text(cell, kSuits[suit], column == 0 ? 44 : 36, c, kCellW / 2.f, kCellH / 2.f);
    }
}

void joker(Node* cell, bool big) {
    blank(cell, Color4F(1, 1, 1, 1));
    const Color3B& c = big ? kRed : kBlack;
    const char* letters[5] = {"J", "O", "K", "E", "R"};
    for (int i = 0; i < 5; ++i) text(cell, letters[i], 13, c, 12, kCellH - 14 - i * 14.f);
    text(cell, big ? "\u5927" : "\u5c0f", 26, c, kCellW / 2.f + 8, kCellH / 2.f + 16);
    text(cell, "\u738b", 26, c, kCellW / 2.f + 8, kCellH / 2.f - 16);
}

void back(Node* cell, bool lattice) {
    blank(cell, Color4F(0.95f, 0.95f, 0.95f, 1));
    DrawNode* d = DrawNode::create();
    const Color4F blue(0.12f, 0.25f, 0.6f, 1);
    d->drawSolidPolygon(rounded(6, 6, kCellW - 6, kCellH - 6, 4), blue);
    if (lattice) {
        // Small diamonds on a grid, all inside the panel.
        const Color4F light(0.45f, 0.6f, 0.9f, 1);
        for (float y = 14; y <= kCellH - 14; y += 10) {
            for (float x = 14; x <= kCellW - 14; x += 10) {
                d->drawSolidPolygon({Vec2(x, y - 4), Vec2(x + 4, y), Vec2(x, y + 4), Vec2(x - 4, y)}, light);
            }
        }
    } else {
        d->drawRect(Vec2(11, 11), Vec2(kCellW - 11, kCellH - 11), Color4F(0.95f, 0.95f, 0.95f, 1));
    }
    cell->addChild(d);
}

}  // namespace

// The slot machine's hand-type names on a gold strip each, 3 x 3.
bool saveHandTypes(const std::string& path) {
    const char* const names[9] = {"\u7687\u5bb6\u540c\u82b1\u987a", "\u540c\u82b1\u987a", "\u56db\u6761",
                                   "\u846b\u82a6", "\u540c\u82b1", "\u987a\u5b50",
                                   "\u4e09\u6761", "\u4e24\u5bf9", "\u4e00\u5bf9"};
    const int w = 240, h = 70;
    RenderTexture* rt = RenderTexture::create(w * 3, h * 3);
    if (!rt || !rt->begin()) return false;
    for (int k = 0; k < 9; ++k) {
        const float x = float(k % 3 * w), y = float((2 - k / 3) * h);
        DrawNode* d = DrawNode::create();
        d->drawSolidRect(Vec2(x + 4, y + 4), Vec2(x + w - 4, y + h - 4), Color4F(0.55f, 0.1f, 0.1f, 1));
        d->drawRect(Vec2(x + 4, y + 4), Vec2(x + w - 4, y + h - 4), Color4F(1, 0.85f, 0.2f, 1));
        d->visit();
        Label* l = Label::create(names[k], "sans", 34);
        l->setColor(Color3B(255, 220, 60));
        l->setPosition(x + w / 2.f, y + h / 2.f);
        l->visit();
    }
    rt->end();
    return rt->saveToPath(path);
}

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "Resources";
    std::string out = root + "/pic/pkcard.png";
    const int width = kCellW * kColumns, height = kCellH * kRows;
    Director* director = Director::getInstance();
    if (!director->initRenderer(RenderKind::Software, width, height)) {
        std::fprintf(stderr, "make_card_sheet: no renderer\n");
        return 1;
    }
    RenderTexture* sheet = RenderTexture::create(width, height);
    if (!sheet || !sheet->begin()) {
        std::fprintf(stderr, "make_card_sheet: cannot draw\n");
        return 1;
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Node* cell = Node::create();
            // Picture row 0 is the top; drawing space has its origin at the lower left.
            cell->setPosition(float(column * kCellW), float((kRows - 1 - row) * kCellH));
            if (column < 13) {
                face(cell, column, kRows - 1 - row);
            } else if (row < 2) {
                joker(cell, row == 0);
            } else {
                back(cell, row == 2);
            }
            cell->visit();
        }
    }
    sheet->end();
    bool ok = sheet->saveToPath(out);
    std::printf("make_card_sheet: wrote %s (%dx%d)\n", out.c_str(), width, height);
    ok = sheet->saveToPath(root + "/pic/tigerpkcard.png") && ok;
    ok = saveHandTypes(root + "/pic/iphone/sidegame/winType.png") && ok;
    // Blackjack's card back on its own.
    RenderTexture* single = RenderTexture::create(kCellW, kCellH);
    if (single && single->begin()) {
        Node* cell = Node::create();
        back(cell, true);
        cell->visit();
        single->end();
        ok = single->saveToPath(root + "/pic/iphone/sidegame/cardBack.png") && ok;
    }

    AutoreleasePool::getInstance()->clear();
    return ok ? 0 : 1;
}

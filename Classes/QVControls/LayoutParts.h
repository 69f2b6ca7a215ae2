#pragma once
// Small helpers the windows share when they build themselves from a layout section.
#include <string>

#include "LControl.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "LWindow.h"
#include "LayoutMisses.h"

namespace layoutparts {

// The sub-dictionary under key, or null.
inline engine::ValueMap* section(engine::ValueMap* dict, const char* key) { return LControl::getSectionByKey(dict, key); }
inline bool hasDict(engine::ValueMap* dict, const char* key) { return section(dict, key) != nullptr; }
// A text or whole number of the section, empty or 0 without one.
inline std::string text(engine::ValueMap* dict, const char* key) {
    LayoutMisses::keyLookup(dict, key);
    return dict ? LPlistReader::getString(*dict, key) : std::string();
}
inline int integer(engine::ValueMap* dict, const char* key) { return dict ? LPlistReader::getInt(*dict, key) : 0; }

// Adds the control under parent (when both exist) and gives it back.
template <class T>
T* adopt(T* control, engine::Node* parent, int z = 0) {
    if (control && parent) parent->addChild(control, z);
    return control;
}

// A drawing-only part of a list cell, laid out from key of section when a key is given.
template <class C>
C* cellPart(LControl* cell, engine::ValueMap* section, const char* key) {
    C* part = C::create();
    if (!part) return nullptr;
    if (key) part->readFromPlist(section, key);
    part->setCanTouch(false);
    cell->addChild(part);
    return part;
}

// A list's column count, at least one: a grid laid out without columns has one.
inline int gridColumns(LListView* list) {
    int columns = list ? list->getColumnCount() : 0;
    return columns < 1 ? 1 : columns;
}

// The touchable cell of grid item i, backed by the section's `back` entry, in rows of
// `columns` that are made as they are needed (`row` holds the current one); null when it
// cannot be made.
inline LWindow* gridCell(LListView* list, LListItem*& row, int i, int columns, engine::ValueMap* section,
                         const char* back) {
    if (i % columns == 0) {
        row = LListItem::create();
        if (row) list->addChild(row);
    }
    if (!row) return nullptr;
    LWindow* cell = LWindow::create();
    if (!cell) return nullptr;
    cell->readFromPlist(section, back);
    cell->setCanTouch(true);
    row->addSubitem(cell, i);
    // A list laid out without column records still shows its cells.
    if (!cell->getParent()) row->addChild(cell, i, i);
    return cell;
}

// A piece of a window that only draws, added under parent.
inline LWindow* makePiece(LWindow* parent) {
    LWindow* w = LWindow::create();
    if (!w) return nullptr;
    w->setCanTouch(false);
    parent->addChild(w);
    return w;
}

} // namespace layoutparts

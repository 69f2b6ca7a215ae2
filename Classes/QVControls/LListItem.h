#pragma once
// One row of a list view: an optional background picture (drawn in the list's coordinates at
// the row's position) and one sub-control per column, placed by the list's column records.
#include "LControl.h"

namespace engine {
class Sprite;
}

class LListItem : public LControl {
public:
    // A row; with a file, its background (the row takes the picture's size).
    static LListItem* create(const char* file = nullptr);
    LListItem();
    ~LListItem() override;

    // Background, then the sub-controls.
    void visit() override;

    // A picture that does not load leaves the row without background and with its size.
    bool loadImage(const char* file);
    // Scales the background to the size.
    void resetImgSize(const engine::Size& size);
    engine::Sprite* getBackground() const { return background_; }
    // Places the control in the next free column of the list the row belongs to (tag and
    // z order z). A row in no list, or past the last column: logged, not added.
    void addSubitem(LControl* control, int z);
    // The sub-control of column i, or null.
    LControl* getSubitem(int index) const;
    // Gives up every sub-control.
    void clean();

private:
    engine::Sprite* background_ = nullptr;
};

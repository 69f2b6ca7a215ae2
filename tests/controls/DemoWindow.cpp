/*
 * Builds a window with two buttons, two check boxes and an edit box, and lets a layout dictionary
 * override the values set in code. Initialisation makes the controls first and reads the layout
 * last; afterwards the buttons and boxes call the two handlers, which append to one list.
 */
#include "DemoWindow.h"

#include "UIConfig.h"

namespace controls_test {

DemoWindow* DemoWindow::create(engine::ValueMap* layout, engine::Node* topNode) {
    auto* w = new DemoWindow();
    // A failed window is deleted before autorelease, so the pool never holds a dead pointer.
    if (!w->initWith(layout, topNode)) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    w->retain();
    w->recordCreationReference();
    return w;
}

DemoWindow::~DemoWindow() = default;

bool DemoWindow::initWith(engine::ValueMap* layout, engine::Node* topNode) {
    if (!LWindow::init()) return false;
    // Constructor values the layout may override.
    setPosition(engine::Vec2(1, 2));
    setContentSize(engine::Size(3, 4));
    btnOK = LButton::create(this, &DemoWindow::onButton);
    btnOK->setQVTag(1);
    btnOK->setPosition(engine::Vec2(5, 6));
    addChild(btnOK);
    btnCancel = LButton::create(this, &DemoWindow::onButton);
    btnCancel->setQVTag(2);
    btnCancel->setPosition(engine::Vec2(7, 8));
    addChild(btnCancel);
    chkSound = LCheckBox::create(this, &DemoWindow::onCheck);
    chkSound->setQVTag(3);
    addChild(chkSound);
    chkMusic = LCheckBox::create(this, &DemoWindow::onCheck);
    chkMusic->setQVTag(4);
    addChild(chkMusic);
    edit = LEditBox::create(topNode);
    addChild(edit);
    // Must stay last: the override below uses all five control pointers without a null check.
    readFromPlist(layout ? layout : UIConfig::sharedDict(), "wDemo");
    return true;
}

void DemoWindow::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    // Without the section, neither the window nor its children are read.
    if (!section) return;
    // The base gets the outer dictionary and key, while the children look up their names inside
    // the section.
    LWindow::readFromPlist(dict, key);
    btnOK->readFromPlist(section, "btnOK");
    btnCancel->readFromPlist(section, "btnCancel");
    chkSound->readFromPlist(section, "chkSound");
    chkMusic->readFromPlist(section, "chkMusic");
    edit->readFromPlist(section, "edit");
}

void DemoWindow::onButton(LControl* sender, const engine::Vec2&) {
    // The sender is told apart by pointer; "?" marks one that is neither button.
    clicks.push_back(sender == btnOK ? "btnOK" : sender == btnCancel ? "btnCancel" : "?");
}

void DemoWindow::onCheck(LControl* sender, const engine::Vec2&) {
    auto* box = static_cast<LCheckBox*>(sender);
    std::string name = sender == chkSound ? "chkSound" : sender == chkMusic ? "chkMusic" : "?";
    clicks.push_back(name + ":" + (box->isChecked() ? "1" : "0"));
}

} // namespace controls_test

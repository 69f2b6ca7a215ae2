/*
 * Drives a text field that sits under a different parent from the control itself, so nothing
 * reaches it through the node tree. Setters pass scale, size and visibility on as they change,
 * while draw() sets the field's position and visibility again each time it runs. The box keeps its
 * own reference to the field from constructor to destructor, whichever node is the field's parent
 * at the time.
 */
#include "LEditBox.h"

#include "LPlistReader.h"

using engine::Vec2;

LEditBox* LEditBox::create(engine::Node* topNode) {
    LEditBox* box = new LEditBox(topNode);
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    // Balances the pending autorelease(), which leaves the caller with the reference that came
    // from new.
    box->retain();
    box->autorelease();
    box->recordCreationReference();
    return box;
}

LEditBox::LEditBox(engine::Node* topNode) {
    field_ = QVTextFieldTTF::textFieldWithPlaceHolder("请输入", "宋体", 28);
    if (topNode) topNode->addChild(field_, kFieldZOrder);
    field_->retain();
    field_->setAnchorPoint(Vec2(0, 0));
    field_->setOwnerBox(this);
}

LEditBox::~LEditBox() {
    // The link back is cut first, because closing the keyboard and leaving the parent both run
    // while this box is being destroyed.
    field_->setOwnerBox(nullptr);
    if (QVTextFieldTTF::getFocusEditor() == field_) field_->closeIME(6);
    field_->removeFromParentAndCleanup(true);
    field_->release();
}

void LEditBox::setTopNode(engine::Node* node) {
    if (!node || field_->getParent() == node) return;
    field_->retain();
    field_->removeFromParentAndCleanup(false);
    node->addChild(field_, kFieldZOrder);
    field_->release();
}

void LEditBox::setOwner(engine::Node* node) {
    if (!node) return;
    field_->retain();
    // Unlike setTopNode(), this re-adds the field even under the same node, and the cleanup stops
    // its running actions.
    field_->removeFromParentAndCleanup(true);
    node->addChild(field_, kFieldZOrder);
    field_->release();
}

void LEditBox::closeIME() {
    if (QVTextFieldTTF::getFocusEditor() == field_) field_->closeIME(7);
}

void LEditBox::setScaleX(float scaleX) {
    LControl::setScaleX(scaleX);
    field_->setScaleX(scaleX);
}

void LEditBox::setScaleY(float scaleY) {
    LControl::setScaleY(scaleY);
    field_->setScaleY(scaleY);
}

void LEditBox::setScale(float scale) {
    LControl::setScale(scale);
    field_->setScale(scale);
}

void LEditBox::setContentSize(const engine::Size& size) {
    LControl::setContentSize(size);
    field_->setBoxSize(size);
}

void LEditBox::setVisible(bool visible) {
    field_->setVisible(visible);
    LControl::setVisible(visible);
    // Showing the box again must not register the field for touches twice.
    if (visible && !field_->isTouchRegistered()) {
        field_->registerTouch(0);
        field_->setDelegate(field_);
    }
}

void LEditBox::draw() {
    // Fields of boxes behind the modal window would float above it: hide them.
    LControl* modal = getModalWindow();
    // Decided anew on each draw, so the field comes back without further calls once the modal
    // window is gone.
    field_->setVisible(modal == nullptr || modal->isSelfOrChild(this));
    LControl::draw();
    // A box at world position (100, 200) puts its field at (108, 208).
    field_->setPosition(getWorldPosition() + Vec2(8, 8));
    field_->markOwnerDrawn();
}

void LEditBox::doTouchEnd(const Vec2& local) {
    field_->openIME();
    setEditorHandleTouch(true);
    LControl::doTouchEnd(local);
}

void LEditBox::doUpdate(float seconds) { field_->update(seconds); }

void LEditBox::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LControl::readFromPlist(dict, key);
    std::string font = LPlistReader::getString(*section, "fontname");
    if (!font.empty()) field_->setFontName(font);
    // A size of zero or less keeps the current one, just as an empty font name or placeholder
    // does.
    int size = LPlistReader::getInt(*section, "fontsize");
    if (size > 0) field_->setFieldFontSize(static_cast<float>(size));
    if (LPlistReader::contains(*section, "fontcolor")) field_->setColor(LPlistReader::getColor(*section, "fontcolor"));
    std::string placeholder = LPlistReader::getString(*section, "placeHolder");
    if (!placeholder.empty()) field_->setPlaceHolder(placeholder);
}

/*
 * Builds a native edit box in the constructor and keeps one reference to it until the destructor.
 * The box is a child of the layer given to create(), not of the control, so setPosition() has to
 * carry the control's place over to it. The engine may make no box, so editBox_ is tested for null
 * before it is used.
 */
#include "LEdit.h"

#include "CreateHeld.h"
#include "engine/Log.h"

LEdit* LEdit::create(engine::Node* layer) {
    LEdit* e = createHeld<LEdit>();
    if (!e) return nullptr;
    if (layer && e->editBox_) layer->addChild(e->editBox_, kEditBoxTag, kEditBoxTag);
    return e;
}

LEdit::LEdit() {
    editBox_ = engine::EditBox::create(engine::Size(400, 100), "pic/iphone/common/box9.png");
    if (!editBox_) return;
    editBox_->setFontColor(engine::Color3B(255, 255, 255));
    editBox_->setPlaceHolder("请输入账号");
    editBox_->setText("");
    editBox_->setMaxLength(20);
    editBox_->setReturnType(engine::EditBoxReturnType::DEFAULT);
    editBox_->setTouchPriority(-128);
    editBox_->setDelegate(this);
    editBox_->retain();
}

LEdit::~LEdit() {
    if (!editBox_) return;
    // The box may outlive us in its layer: it must not call back into a destroyed control.
    editBox_->setDelegate(nullptr);
    editBox_->removeFromParentAndCleanup(true);
    editBox_->release();
    editBox_ = nullptr;
}

void LEdit::setPosition(const engine::Vec2& position) {
    LControl::setPosition(position);
    // Read after the base call, so that the world position already includes the new one.
    if (editBox_) editBox_->setPosition(getWorldPosition());
}

void LEdit::editBoxEditingDidBegin(engine::EditBox*) { engine::log("editBoxEditingDidBegin"); }

void LEdit::editBoxEditingDidEnd(engine::EditBox*) { engine::log("editBoxEditingDidEnd"); }

void LEdit::editBoxTextChanged(engine::EditBox*, const std::string&) {}

void LEdit::editBoxReturn(engine::EditBox*) {}

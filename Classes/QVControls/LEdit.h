#pragma once
// A control over the engine's native edit box (400 by 100 over "pic/iphone/common/box9.png").
// Kept for windows that want a native box; the client's windows use LEditBox.
#include "LControl.h"
#include "engine/EditBox.h"

class LEdit : public LControl, public engine::EditBoxDelegate {
public:
    static constexpr int kEditBoxTag = 10000;

    // The edit box is added to layer (z 10000, tag 10000) when one is given.
    static LEdit* create(engine::Node* layer);
    LEdit();
    ~LEdit() override;

    // The control's position; the edit box goes to the world position.
    void setPosition(const engine::Vec2& position) override;
    using LControl::setPosition;

    engine::EditBox* getEditBox() const { return editBox_; }

    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

private:
    engine::EditBox* editBox_ = nullptr;
};

#pragma once
// A window built the way every window of the client is: controls made in init, laid out from
// its section "wDemo" of a layout dictionary at the end of init; clicks counted per control.
#include <string>
#include <vector>

#include "LButton.h"
#include "LCheckBox.h"
#include "LEditBox.h"
#include "LWindow.h"

namespace controls_test {

class DemoWindow : public LWindow {
public:
    // Laid out from layout, or from UIConfig::sharedDict() when it is null, as the client's
    // windows are. The edit box's field goes under topNode (may be null).
    static DemoWindow* create(engine::ValueMap* layout, engine::Node* topNode);
    ~DemoWindow() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void onButton(LControl* sender, const engine::Vec2& point);
    void onCheck(LControl* sender, const engine::Vec2& point);

    LButton* btnOK = nullptr;
    LButton* btnCancel = nullptr;
    LCheckBox* chkSound = nullptr;
    LCheckBox* chkMusic = nullptr;
    LEditBox* edit = nullptr;
    // "btnOK", "chkSound:1" (the new state), in order.
    std::vector<std::string> clicks;

private:
    bool initWith(engine::ValueMap* layout, engine::Node* topNode);
};

} // namespace controls_test

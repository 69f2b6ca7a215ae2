#pragma once
// The tournament diploma: the server's text over a darkened screen, popped in, closed by its
// button.
#include <cstdint>
#include <string>

#include "CreateHeld.h"
#include "LWindow.h"

class LButton;
class LRichText;

class WDiploma : public LWindow {
public:
    static WDiploma* create() { return createHeld<WDiploma>(); }
    ~WDiploma() override;
    // Laid out from the top-level section "wDiploma".
    bool init() override;
    void setVisible(bool visible) override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void show(const std::string& text);
    // SCDiploma: a flag of 0 shows nothing.
    void showDiploma(uint8_t flag, const std::string& text);
    void onBtnClicked(LControl* sender, const engine::Vec2& point);

    LButton* getCloseButton() const { return m_pBtnCancel; }
    LRichText* getText() const { return m_pMsg; }
    const std::string& getShownText() const { return m_sText; }

private:
    template <class T>
    friend T* createHeld();
    WDiploma() = default;

    LButton* m_pBtnCancel = nullptr;
    LRichText* m_pMsg = nullptr;
    uint32_t m_nShowTick = 0;
    std::string m_sText;
};

#pragma once
// The small-games menu: a title with a blinking light, a close button and the buttons of the
// slot machine and blackjack, which open inside this window while its own content hides.
#include "CreateHeld.h"
#include "LWindow.h"
#include "LayoutReads.h"

class LButton;
class LImage;

class WEntertainment : public LWindow {
public:
    static WEntertainment* create() { return createHeld<WEntertainment>(); }
    ~WEntertainment() override;

    bool init() override;
    // 0 without the section.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again, from dict's section key, only the controls whose entries changed names.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    // Reads again only the window's own entries of dict's section key (its own control keys), as
    // readFromPlist does.
    void readOwn(engine::ValueMap* dict, const char* key);
    void visit() override;

    // Shows the window and restarts the title light's clock.
    void show();
    // The content window, shown again when a game closes.
    LWindow* getBack() const { return m_pBack; }
    LImage* getTitleLight() const { return m_pImgTitleLight; }
    LButton* getTigerButton() const { return m_pBtnTiger; }
    LButton* getBlackJackButton() const { return m_pBtnBlackJack; }
    LButton* getCloseButton() const { return m_pBtnClose; }

    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnTigerClick(LControl* sender, const engine::Vec2& point);
    void onBtnBlackJackClick(LControl* sender, const engine::Vec2& point);

private:
    LWindow* m_pBack = nullptr;
    LImage* m_pImgTopBack = nullptr;
    LImage* m_pImgTitle = nullptr;
    LImage* m_pImgTitleLight = nullptr;
    LButton* m_pBtnClose = nullptr;
    LWindow* m_pContentBack = nullptr;
    LButton* m_pBtnTiger = nullptr;
    LButton* m_pBtnBlackJack = nullptr;
    int m_nLightTick = 0;
    // The controls' layout reads, made in init: readFromPlist and rereadLayout go through them.
    LayoutReads m_vLayoutReads;
};

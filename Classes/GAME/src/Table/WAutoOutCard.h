#pragma once
// The auto-play overlay: a strip that slides in at the bottom with a figure and a "relax" hint
// while the game plays for the player, and a close button that ends it. One for the process,
// held by CommonLayout. show() and hide() slide its parts; neither changes its own visibility.
#include "LCallback.h"
#include "LWindow.h"

class LButton;
class LImage;

class WAutoOutCard : public LWindow {
public:
    static WAutoOutCard* create();
    WAutoOutCard();
    ~WAutoOutCard() override;
    // Reads "wAutoOutCard" of "CommonBox" when that section exists; hidden.
    bool init() override;
    void visit() override { LWindow::visit(); }
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void show();
    // Parts move away and touches go off; the overlay itself stays visible.
    void hide();
    // Sends CSAutoOutCard 0 and hides (unless a table took the close button over).
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    // The close button runs this instead, for the rest of the process.
    template <class T>
    void setOnClose(T* target, void (LNoDeduce<T>::type::*close)(LControl*, const engine::Vec2&)) {
        closeCallback_.set(target, close);
    }

    LWindow* getBack() const { return m_pBack; }
    LImage* getFigure() const { return m_pFigure; }
    LImage* getHint() const { return m_pHint; }
    LButton* getClose() const { return m_pClose; }
    const engine::Vec2& getFigureHome() const { return m_figureHome; }

private:
    LWindow* m_pBack = nullptr;
    LImage* m_pFigure = nullptr;
    LImage* m_pHint = nullptr;
    engine::Vec2 m_figureHome;
    LButton* m_pClose = nullptr;
    LCallback<LControl*, const engine::Vec2&> closeCallback_;
};

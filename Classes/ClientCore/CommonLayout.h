#pragma once
// Creator and holder of the windows all scenes share. Stand-in until the shared windows are
// built: it holds the shop window and answers what the start-up and host code ask of it.
class LWindow;
class WShop;

class CommonLayout {
public:
    // The one holder, made on first use.
    static CommonLayout* singleton();
    virtual ~CommonLayout() = default;

    // Shows the shared waiting indicator with the text (dim: the whole screen dimmed).
    void showWaiting(const char* text, bool dim);
    // Back from the host's own screens: the shop finishes a quick payment.
    void onGameResume();

    // The shop window (made on first use).
    WShop* getShop();
    // The first-run tutorial window: null until the tutorial is first opened.
    LWindow* getGuideWindow() const { return m_pGuide; }
    void setGuideWindow(LWindow* window) { m_pGuide = window; }

private:
    CommonLayout() = default;
    WShop* m_pShop = nullptr;
    LWindow* m_pGuide = nullptr;
};

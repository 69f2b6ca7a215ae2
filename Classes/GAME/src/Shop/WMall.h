#pragma once
// The mall: a panel holding the recharge shop (tab 0) and the goods shop (tab 1). Stand-in
// until the shop is built: it keeps the tab it was shown with.
#include "CreateHeld.h"
#include "LWindow.h"

class WMall : public LWindow {
public:
    static WMall* create() { return createHeld<WMall>(); }
    bool init() override {
        if (!LWindow::init()) return false;
        m_pPanel = LWindow::create();
        if (!m_pPanel) return false;
        addChild(m_pPanel);
        return true;
    }
    // The panel the shops are drawn in (the mall's first child window).
    LWindow* getPanel() const { return m_pPanel; }
    // Selects the tab (other values select none) and shows the mall.
    void show(int tab) {
        m_nTab = tab;
        setVisible(true);
    }
    int getTab() const { return m_nTab; }

private:
    LWindow* m_pPanel = nullptr;
    int m_nTab = -1;
};

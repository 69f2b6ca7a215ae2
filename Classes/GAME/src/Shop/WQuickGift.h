#pragma once
// The quick-gift offer. Stand-in until the shop is built: no pay point has gift pictures.
#include <string>

#include "CreateHeld.h"
#include "LWindow.h"

class WQuickGift : public LWindow {
public:
    static WQuickGift* create() { return createHeld<WQuickGift>(); }
    // Index of the pay point's gift picture, or -1.
    int getIndexOfGift(int) const { return -1; }
    template <class T>
    void showMsg(const std::string&, bool, bool, T*, void (LNoDeduce<T>::type::*)(LControl*), int, int, int) {}
    // 1 OK, 2 otherwise.
    int getModalResult() const { return 2; }
    // The need handed to the goods choice with the offer.
    int m_nNeed = 0;
};

#pragma once
// Quick payment for a numbered pay point. Stand-in until the shop is built: no goods are ever
// chosen, so nothing is bought.
#include "PAYSHOPITEM.h"

// Pay points the other features open.
enum QuickPayPoint {
    QPP_HALL_RETAIN = 0,
    QPP_TABLE_GOLD = 3,
    QPP_BROKE = 11,
    QPP_ROOM_REMOVED = 14,
};

class QuickPayment {
public:
    static QuickPayment* singleton() {
        static QuickPayment payment;
        return &payment;
    }

    // Chooses goods of the pay point for the need; true when a purchase is possible.
    // needConfirm says whether the user must confirm first.
    bool selQuickPayGoods(int payPoint, bool* needConfirm, int need, PAYSHOPITEM* goods, bool secondCurrency) {
        (void)payPoint, (void)need, (void)goods, (void)secondCurrency;
        if (needConfirm) *needConfirm = true;
        return false;
    }
    // Buys the goods of the last successful choice; nothing when none was chosen.
    void doQuickPay() {}
};

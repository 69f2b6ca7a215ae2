#pragma once
// Quick payment: for a numbered pay point the configuration fetched after login names a pay
// channel per SIM operator and how to pick its goods; the shop's quick entry then buys them.
#include <cstddef>
#include <string>
#include <vector>

#include "PAYSHOPITEM.h"
#include "engine/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
namespace tinyxml2 {
class XMLDocument;
}

// Pay points the other features open.
enum QuickPayPoint {
    QPP_HALL_RETAIN = 0,
    QPP_TABLE_GOLD = 3,
    QPP_NO_ROOM = 6,
    QPP_ADD_GOLD = 7,
    QPP_VIP_GIFT = 8,
    QPP_FLOWER_BUTTON = 9,
    QPP_TASK_ACTIVITY = 10,
    QPP_BROKE = 11,
    QPP_FIRST_CHARGE = 12,
    QPP_ROOM_REMOVED = 14,
    QPP_CAMPAIGN_VIT = 15,
    QPP_CAMPAIGN_HERO0 = 16,
    QPP_CAMPAIGN_HERO1 = 17,
    QPP_CAMPAIGN_BOOST = 18,
    QPP_CAMPAIGN_REPLAY = 19,
    QPP_FLOWER_DONATE = 20,
    QPP_LOGIN_OFFER = 22,
};

struct qpPayPointStruct {
    static const int kMaxIds = 16;
    int actid = 0;
    // The point's channel for the own SIM operator and for any carrier.
    std::string carrierKey;
    std::string genericKey;
    bool payjudge = false;
    int goodsmode = 0;
    // [entry: 0 carrier, 1 generic][list: 0 goodsid, 1 goodsidpay][slot]; 0 where no id.
    int goods[2][2][kMaxIds] = {};
    bool notify = false;
};

// Reads a quick-pay configuration body into points (grown as the acts ask, never past the
// highest accepted number). False when the body has no root element.
bool readQuickPayConfig(const char* data, size_t size, int simOperator, std::vector<qpPayPointStruct>& points);
// The same over a body already parsed: one parse serves several operators.
bool readQuickPayConfig(const tinyxml2::XMLDocument& document, int simOperator, std::vector<qpPayPointStruct>& points);

class QuickPayment : public engine::Ref {
public:
    static const int kPointCount = 23;
    // Numbers above this are skipped: a feed could otherwise make the list as large as it likes.
    static const int kMaxActId = 999;

    static QuickPayment* singleton();
    bool init() { return true; }

    // Asks for the configuration unless it is loaded.
    void loadQuickPayConfig();
    void onLoadConfigCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    bool isReady();

    // Chooses goods of the pay point for the need (an amount or, in mode 2, an index); true
    // when a purchase is possible. needConfirm says whether the player must be asked first.
    // goods, when given, receives a copy of the chosen goods.
    bool selQuickPayGoods(int payPoint, bool* needConfirm, int need, PAYSHOPITEM* goods, bool second);
    bool getChannelGoods(qpPayPointStruct* point, int entry, PAYCHANNEL* channel, int need, bool second);
    // Buys the goods of the last successful choice; false when none was chosen.
    bool doQuickPay();

    void setPayingUser(int value) {
        if (value > 0) m_bPayingUser = true;
    }
    bool isPayingUser() const { return m_bPayingUser; }

    bool isConfigLoaded() const { return m_bConfigLoaded; }
    int getSimOperator() const { return m_nSimOperator; }
    const std::vector<qpPayPointStruct>& getPoints() const { return m_vPoints; }
    const std::string& getSelChannelKey() const { return m_sSelChannelKey; }
    int getSelGoodsId() const { return m_nSelGoodsId; }
    // Tests only: back to the state of a fresh run.
    void resetForTest();

private:
    bool m_bShopReady = false;
    bool m_bPayingUser = false;
    int m_nSimOperator = 3;
    std::vector<qpPayPointStruct> m_vPoints;
    bool m_bCanDoPay = false;
    std::string m_sSelChannelKey;
    int m_nSelGoodsId = -1;
    bool m_bConfigLoaded = false;
    bool m_bRequested = false;
};

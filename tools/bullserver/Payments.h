#pragma once
// The payment services of the local server, answering as a server that accepts: the quick-pay
// configuration ("/quickpay/config"), server orders ("/shop/order", the order echoed back),
// prepaid cards ("/shop/card"), the web pay page ("/shop/webpay") and carrier billing. Logs name the order and
// goods, never the account, device ids, card data or signatures.
#include <string>

namespace httplib {
class Server;
}

namespace bullserver {

class FrameLog;

std::string quickPayConfigXml();
// The reply to an order: "0|<order>|<order>" for an order number, else a refusal.
std::string orderReply(const std::string& order);

// Carrier billing ("/shop/cmcc/order", "/shop/unicom/order", ".../verify"): an order is
// "1|<order>" (Unicom echoes the client's order number, China Mobile makes one from serial);
// a verification with an order and a six-digit code is "1|<order>"; refusals start with "0".
std::string carrierOrderReply(const std::string& carrier, const std::string& order, int serial);
std::string carrierVerifyReply(const std::string& order, const std::string& code);

void addPaymentRoutes(httplib::Server& server, FrameLog& log);

} // namespace bullserver

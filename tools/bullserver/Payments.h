#pragma once
// The payment services of the local server, answering as a server that accepts: the quick-pay
// configuration ("/quickpay/config"), server orders ("/shop/order", the order echoed back),
// prepaid cards ("/shop/card") and the web pay page ("/shop/webpay"). Logs name the order and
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

void addPaymentRoutes(httplib::Server& server, FrameLog& log);

} // namespace bullserver

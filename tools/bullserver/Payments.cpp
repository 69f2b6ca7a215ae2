/*
 * Answers the client's payment requests with ready-made replies; nothing is charged or stored.
 * Small functions build the configuration and the order and verification replies from their
 * arguments alone. addPaymentRoutes() ties them to addresses: each handler reads the query, sends
 * the reply and logs a few chosen fields. Refusals also go out with status 200, so the client has
 * to read the outcome from the text.
 */
#include "Payments.h"

#include <httplib.h>

#include <atomic>
#include <memory>

#include "FrameLog.h"

namespace bullserver {

namespace {

// A null notify leaves its element out. The texts go in unescaped, so they must already be valid
// inside XML.
std::string isp(int ispid, const char* key, int mode, const char* notify, const char* ids) {
    std::string x = "<isp><ispid>" + std::to_string(ispid) + "</ispid><payclass>" + key + "</payclass><goodsmode>" +
                    std::to_string(mode) + "</goodsmode>";
    if (notify) x += std::string("<notify>") + notify + "</notify>";
    return x + "<payjudge id=\"0\"><goodsid>" + ids + "</goodsid><goodsidpay></goodsidpay></payjudge></isp>";
}

std::string act(int id, const std::string& isps) { return "<act><actid>" + std::to_string(id) + "</actid>" + isps + "</act>"; }

} // namespace

std::string quickPayConfigXml() {
    // Gold points pick the web channel's smallest covering goods; the login offer is its
    // 6万金币 goods; diamond points its 10钻石 goods.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quickpay>";
    for (int point : {0, 3, 6, 11, 14, 20}) xml += act(point, isp(3, "zfb", 0, "0", ""));
    for (int point : {7, 8, 9, 10}) xml += act(point, isp(3, "zfb", 0, "1", ""));
    for (int point : {15, 16, 17, 18, 19}) xml += act(point, isp(3, "zfb", 1, "1", "4"));
    xml += act(12, isp(3, "kitorder", 1, "1", "21"));
    xml += act(22, isp(3, "zfb", 1, "1", "2"));
    return xml + "</quickpay>\n";
}

// Accepting only digits, 64 at most, also keeps the separator "|" out of the echoed number: "123"
// gives "0|123|123".
std::string orderReply(const std::string& order) {
    if (order.empty() || order.size() > 64 || order.find_first_not_of("0123456789") != std::string::npos)
        return "1|订单号不正确";
    return "0|" + order + "|" + order;
}

// Here a leading 1 means accepted and 0 refused, the reverse of orderReply().
std::string carrierOrderReply(const std::string& carrier, const std::string& order, int serial) {
    if (carrier == "unicom") {
        if (order.empty() || order.size() > 64 || order.find_first_not_of("0123456789") != std::string::npos)
            return "0|订单号不正确";
        return "1|" + order;
    }
    // The client's order number is not looked at for this carrier; serial 1 gives "1|cmcc1".
    return "1|cmcc" + std::to_string(serial);
}

// The order is tested first, so an empty one gets its own message whatever the code. The code is
// compared as text: "012345" fits, "12345" does not.
std::string carrierVerifyReply(const std::string& order, const std::string& code) {
    if (order.empty()) return "0|没有订单";
    if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos) return "0|验证码不正确";
    return "1|" + order;
}

// The handlers keep a reference to the log, so it must outlive the server.
void addPaymentRoutes(httplib::Server& server, FrameLog& log) {
    // Carrier orders and their verification; the queries carry phone numbers, codes and
    // signatures, so only the carrier, goods and order are logged.
    auto serial = std::make_shared<std::atomic<int>>(0);
    // The server may run handlers on several threads, so the counter is atomic, and the handler's
    // shared pointer keeps it alive after this function returns. Unicom orders advance it too, so
    // China Mobile numbers can have gaps.
    server.Get(R"(/shop/(cmcc|unicom)/order)", [&log, serial](const httplib::Request& req, httplib::Response& res) {
        std::string carrier = req.matches[1];
        std::string reply = carrierOrderReply(carrier, req.get_param_value("orderid"), ++*serial);
        res.set_content(reply, "text/plain; charset=utf-8");
        // The first character of a carrier reply is its verdict, so the log takes the outcome from
        // there.
        log.http(req.path, 200, JsonFields().add("goods", req.get_param_value("goods")).add("price", req.get_param_value("price")).add("accepted", reply[0] == '1' ? 1 : 0));
    });
    server.Get(R"(/shop/(cmcc|unicom)/verify)", [&log](const httplib::Request& req, httplib::Response& res) {
        std::string reply = carrierVerifyReply(req.get_param_value("orderid"), req.get_param_value("code"));
        res.set_content(reply, "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("orderid", req.get_param_value("orderid")).add("accepted", reply[0] == '1' ? 1 : 0));
    });
    server.Get("/quickpay/config", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content(quickPayConfigXml(), "text/xml; charset=utf-8");
        log.http(req.path, 200, JsonFields());
    });
    server.Get("/shop/order", [&log](const httplib::Request& req, httplib::Response& res) {
        std::string order = req.get_param_value("orderid");
        res.set_content(orderReply(order), "text/plain; charset=utf-8");
        log.http(req.path, 200,
                 JsonFields().add("orderid", order).add("goods", req.get_param_value("goods")).add("price", req.get_param_value("price")));
    });
    server.Get("/shop/card", [&log](const httplib::Request& req, httplib::Response& res) {
        // Both fields only have to be present; their content is not examined.
        bool whole = !req.get_param_value("cardno").empty() && !req.get_param_value("cardpwd").empty();
        res.set_content(whole ? "充值卡已提交，请稍后查看到账情况。" : "充值卡信息不完整。", "text/plain; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("whole", whole ? 1 : 0));
    });
    server.Get("/shop/webpay", [&log](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body>支付成功</body></html>", "text/html; charset=utf-8");
        log.http(req.path, 200, JsonFields().add("orderid", req.get_param_value("orderid")));
    });
}

} // namespace bullserver

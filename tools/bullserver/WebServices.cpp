/*
 * Serves the client's web requests on the loopback address from one background thread. start()
 * registers the routes first, then binds the port, and only then starts the thread; stop() ends
 * the listening loop and joins it. The version, notice, statistics and phone binding answers are
 * wired here, while the other services add their own routes to the same server. The handlers run
 * off the caller's thread and reach the configuration, the log and the services through this
 * object, so it has to outlive the thread.
 */
#include "WebServices.h"

#include <httplib.h>

#include "ChannelLogin.h"
#include "Donations.h"
#include "Crypto.h"
#include "Log.h"
#include "Payments.h"
#include "Account.h"
#include "HallWeb.h"
#include "ShopFeeds.h"
#include "Rewards.h"

namespace bullserver {

// The configuration is copied, but the log is held by reference and must outlive this object. The
// directory may be null, its default, and is handed on as it is to the two services that take one.
WebServices::WebServices(const ServerConfig& config, FrameLog& log, AccountDirectory* directory)
    : config_(config), log_(log), bind_(config.requestSalt, config.bindCode),
      registration_(config.requestSalt, config.registerKey, config.bindCode), rewardServices_(config.requestSalt) {
    registration_.setDirectory(directory);
    rewardServices_.setDirectory(directory);
}

// Joins the thread before the members its handlers use are destroyed.
WebServices::~WebServices() { stop(); }

std::string WebServices::versionXml(const ServerConfig& config) {
    // The newest build is the one every client has: no update is offered.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versions><version>"
           "<lowcode>0</lowcode><curcode>0</curcode><name>1.00</name><url>" +
           config.downloadUrl +
           "</url><pay></pay><closeTheCasino>0</closeTheCasino><showGuidelines>1</showGuidelines>"
           "<size></size><itemdesc>2</itemdesc><msg></msg></version></versions>\n";
}

std::string WebServices::noticeXml() { return Donations::noticesXml(std::time(nullptr)); }

// The signature is the MD5 in hex of the record with the key appended directly: record "ab" and
// key "k" give the digest of "abk".
bool WebServices::validSignature(const std::string& record, const std::string& sig, const std::string& key) {
    return sameSecret(md5Hex(record + key), sig);
}

bool WebServices::start(int port, std::string* error) {
    server_.reset(new httplib::Server());
    httplib::Server& s = *server_;
    for (const std::string& path : config_.versionPaths)
        s.Get(path, [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(versionXml(config_), "text/xml; charset=utf-8");
            log_.http(req.path, 200, JsonFields().add("v", req.get_param_value("v")));
        });
    for (const std::string& path : config_.noticePaths)
        s.Get(path, [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(noticeXml(), "text/xml; charset=utf-8");
            log_.http(req.path, 200, JsonFields());
        });
    s.Get(config_.statisticsPath, [this](const httplib::Request& req, httplib::Response& res) {
        std::string record = req.get_param_value("str");
        // The check covers the record exactly as the str parameter yields it. A refused one gets
        // status 403 and body "0", yet is still written to both logs.
        bool valid = validSignature(record, req.get_param_value("sig"), config_.statisticsKey);
        if (!valid) logLine("statistics record with a bad signature: %s", record.c_str());
        res.status = valid ? 200 : 403;
        res.set_content(valid ? "1" : "0", "text/plain");
        log_.http(req.path, res.status, JsonFields().add("record", record).add("valid", valid ? 1 : 0));
    });
    addShopRoutes(s, log_);
    addRewardRoutes(s, log_, config_);
    addPaymentRoutes(s, log_);
    // Phone binding: the log names the outcome, never the code or the number.
    s.Get("/code", [this](const httplib::Request& req, httplib::Response& res) {
        std::string answer = bind_.codeRequest(req.get_param_value("op"), req.get_param_value("account"),
                                               req.get_param_value("phone"), req.get_param_value("pf"),
                                               req.get_param_value("sig"));
        res.set_content(answer, "text/plain; charset=utf-8");
        // Only the first character of the answer decides the logged outcome: '1' is logged as
        // success.
        log_.http(req.path, 200, JsonFields().add("ok", answer[0] == '1' ? 1 : 0));
    });
    s.Get("/bind", [this](const httplib::Request& req, httplib::Response& res) {
        std::string answer = bind_.bindRequest(req.get_param_value("op"), req.get_param_value("chr"),
                                               req.get_param_value("pf"), req.get_param_value("code"),
                                               req.get_param_value("phone"), req.get_param_value("token"),
                                               req.get_param_value("sig"));
        res.set_content(answer, "text/plain; charset=utf-8");
        log_.http(req.path, 200, JsonFields().add("ok", answer[0] == '1' ? 1 : 0));
    });
    channels_.addRoutes(s, log_);
    addAccountRoutes(s, log_, config_);
    registration_.addRoutes(s, log_);
    rewardServices_.addRoutes(s, log_);
    // Passed as a function because port_ is not known until the bind below; the hall routes read
    // it when they call it.
    addHallRoutes(s, log_, [this] { return port_; });
    // Logs only 404, the case where no route has logged the request; a statistics refusal with 403
    // has already logged itself.
    s.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 404) log_.http(req.path, 404, JsonFields());
    });

    // Not the library's shared-port default: a second server on this port must fail to start,
    // not take half of the requests.
    s.set_socket_options([](socket_t sock) {
        int yes = 1;
        // SO_REUSEADDR still lets a restarted server take the port while old connections linger in
        // TIME_WAIT.
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    // Port 0 takes any free port and keeps the number the library picked. For a fixed port the
    // bind gives only success or failure, so failure is turned into -1 and both cases meet in the
    // test below.
    port_ = port == 0 ? s.bind_to_any_port("127.0.0.1") : (s.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        port_ = 0;
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + " for the web services";
        return false;
    }
    // The port is already bound at this point, so a port in use is reported by start() itself and
    // not lost in the thread.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Gives the listening loop time to come up before the caller goes on, in at most 5000 sleeps
    // of 1 ms.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WebServices::stop() {
    // Not joinable before a start, after a failed one or after an earlier stop, so repeated calls
    // do nothing. The server must be told to stop first, or the join would wait on a loop that
    // never ends.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

} // namespace bullserver

#pragma once
// The web services of the local server over cpp-httplib on 127.0.0.1: the version file of the
// login scene, the notice list, and the statistics records (whose signature it checks with
// the configured key, logging a bad one).
#include <memory>
#include <string>
#include <thread>

#include "BindPhone.h"
#include "ChannelLogin.h"
#include "FrameLog.h"
#include "Registration.h"
#include "RewardServices.h"
#include "ServerConfig.h"

namespace httplib {
class Server;
}

namespace bullserver {

class AccountDirectory;

class WebServices {
public:
    // directory: the game server's accounts, for the services that register, name or pay them.
    WebServices(const ServerConfig& config, FrameLog& log, AccountDirectory* directory = nullptr);
    ~WebServices();

    // Binds the port (0: any free one) and serves from a thread of its own.
    bool start(int port, std::string* error);
    void stop();
    int port() const { return port_; }
    Registration& registration() { return registration_; }

    // The bodies the services answer with.
    static std::string versionXml(const ServerConfig& config);
    static std::string noticeXml();
    // Whether sig is the signature of the record under the key.
    static bool validSignature(const std::string& record, const std::string& sig, const std::string& key);

private:
    ServerConfig config_;
    FrameLog& log_;
    BindPhone bind_;
    ChannelLogin channels_;
    Registration registration_;
    RewardServices rewardServices_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace bullserver

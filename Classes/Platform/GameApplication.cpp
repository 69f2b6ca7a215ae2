#include "GameApplication.h"

#include "GameTool.h"
#include "HostBridge.h"
#include "engine/Log.h"

namespace {
const char* orNone(const char* s) { return s ? s : "(null)"; }
}

GameApplication* GameApplication::getInstance() {
    static GameApplication* app = new GameApplication();
    return app;
}

void GameApplication::setArgs(const char* text) {
    if (text) args_ = std::string(text);
    else args_.reset();
}

const char* GameApplication::getArgs() {
    if (!args_ || args_->empty()) {
        const char* answer = GameTool::getStartParams();
        if (!answer) {
            args_.reset();
            return nullptr;
        }
        args_ = std::string(answer);
    }
    return args_->c_str();
}

void GameApplication::openUrl(const char* address) { HostBridge::current()->openUrl(address); }

bool GameApplication::launchGameCenter(const char* params) { return GameTool::startGameCenter(params); }

const char* GameApplication::getChannelName() { return GameTool::getChannelName(); }

bool GameApplication::sendSMS(const char* number, const char* text) { return GameTool::sendSMS(number, text); }

bool GameApplication::callTel(const char* number) { return GameTool::callTel(number); }

const char* GameApplication::getIMSI() { return GameTool::getIMSI(); }

const char* GameApplication::getIMEI() { return GameTool::getDeviceId(); }

const char* GameApplication::getProviderName() { return GameTool::getProviderName(); }

const char* GameApplication::getVersionName() { return GameTool::getVersionName(); }

int GameApplication::getVersionBuild() { return GameTool::getVersionBuild(); }

float GameApplication::getBatteryLevel() { return static_cast<float>(GameTool::getBatteryLevel()) / 100.0f; }

int GameApplication::getNetState() { return GameTool::getNetType(); }

bool GameApplication::canOpenApp(const char* package) { return GameTool::checkApp(package) != 0; }

bool GameApplication::openApp(const char* name, const char* package, const char* downloadAddress,
                              const char* params) {
    if (!downloadAddress) {
        engine::log("启动应用:%s...参数：%s", orNone(name), orNone(params));
        return GameTool::startOtherApp(package, nullptr, params);
    }
    engine::log("下载应用:%s...地址：%s", orNone(name), downloadAddress);
    return GameTool::startDownLoad("应用下载", name, downloadAddress);
}

bool GameApplication::startDownload(const char* title, const char* text, const char* address) {
    return GameTool::startDownLoad(title, text, address);
}

void GameApplication::UmengPageStart(const char* page) { GameTool::onPageStart(page); }

void GameApplication::UmengPageEnd(const char* page) { GameTool::onPageEnd(page); }

void GameApplication::createShortcut() { GameTool::installShortcut(); }

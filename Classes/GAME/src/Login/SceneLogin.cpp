#include "SceneLogin.h"

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LUIManager.h"
#include "WFunctionPrompt.h"
#include "WMerchantDlg.h"
#include "WMsgBox.h"
#include "WLogin.h"
#include "engine/Audio.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {
SceneLogin* g_sceneLogin = nullptr;
}

SceneLogin* SceneLogin::create() { return createHeld<SceneLogin>(); }

SceneLogin* SceneLogin::singleton() {
    if (!g_sceneLogin) g_sceneLogin = create();
    if (g_sceneLogin && !g_sceneLogin->isInitialized()) g_sceneLogin->initialize();
    return g_sceneLogin;
}

SceneLogin* SceneLogin::existing() { return g_sceneLogin; }

SceneLogin::SceneLogin() {
    m_sSectionName = "login";
    m_nStatPageId = 0;
}

SceneLogin::~SceneLogin() {
    if (m_pLogin) m_pLogin->release();
    if (g_sceneLogin == this) g_sceneLogin = nullptr;
}

void SceneLogin::initialize() {
    GameScene::initialize();
    if (!m_pLogin) m_pLogin = WLogin::create();
    LUIManager* manager = getUIManager();
    if (!manager) return;
    if (m_pLogin && !manager->hasControl(m_pLogin)) manager->addControl(m_pLogin);
    if (CommonLayout* layout = CommonLayout::singleton()) {
        LControl* shared[] = {layout->m_pMerchantDlg, layout->m_pMsgBox, layout->m_pFunctionPrompt};
        for (LControl* window : shared)
            if (window && !manager->hasControl(window)) manager->addControl(window);
    }
    manager->setName("Login");
    manager->setOnKeypadClicked(this, &SceneLogin::onKeypadBackClicked, nullptr);
}

void SceneLogin::onKeypadBackClicked(LUIManager*) {}

void SceneLogin::visit() { visitWithSprites(); }

void SceneLogin::pauseSound() {
    GameScene::pauseSound();
    engine::Audio::getInstance()->pauseMusic();
    engine::Audio::getInstance()->pauseAllEffects();
}

void SceneLogin::resumeSound() {}

void SceneLogin::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response || !response->getRequest()) return;
    const std::string& tag = response->getRequest()->getTag();
    if (tag == "version") {
        if (response->isSucceeded()) {
            engine::log("SceneLogin: version reply received, status %ld, %zu bytes", response->getResponseCode(),
                        response->getResponseData().size());
        } else {
            // Where and why; the address without its query, which may carry account data.
            const std::string& url = response->getRequest()->getUrl();
            const std::string& error = response->getErrorBuffer();
            engine::log("SceneLogin: version reply failed from %s (%s), status %ld, %zu bytes",
                        url.substr(0, url.find('?')).c_str(), error.empty() ? "no error text" : error.c_str(),
                        response->getResponseCode(), response->getResponseData().size());
        }
        return;
    }
    engine::log("SceneLogin::onHttpRequestCompleted,unknow reqTag:%s", tag.c_str());
}

void SceneLogin::onUpdateMsgbox(LControl*) { engine::log("SceneLogin::onUpdateMsgbox %s", m_sDownloadUrl.c_str()); }

/*
 * Draws a connection icon and a battery gauge from values polled from the application.
 * readFromPlist stores the gauge's full size, and visit cuts the gauge to a share of it, so the
 * layout must be read before the first drawn frame for the gauge to have a size.
 */
#include "WNetBattery.h"

#include "CreateHeld.h"
#include "GameApplication.h"
#include "LImage.h"
#include "LPlistReader.h"
#include "TimeManager.h"

WNetBattery* WNetBattery::create() { return createHeld<WNetBattery>(); }

WNetBattery::WNetBattery() = default;
WNetBattery::~WNetBattery() = default;

bool WNetBattery::init() {
    if (!LWindow::init()) return false;
    m_p3g = LImage::create();
    m_pWifi = LImage::create();
    m_pBatteryBack = LImage::create();
    m_pBattery = LImage::create();
    if (!m_p3g || !m_pWifi || !m_pBatteryBack || !m_pBattery) return false;
    // The gauge over its back.
    addChild(m_p3g);
    addChild(m_pWifi);
    addChild(m_pBatteryBack);
    addChild(m_pBattery);
    // Starts with the mobile icon alone, so the two icons do not overlap before the first refresh.
    m_pWifi->setVisible(false);
    return true;
}

void WNetBattery::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* section = getSectionByKey(dict, key);
    if (!section) return;
    LWindow::readFromPlist(dict, key);
    m_p3g->readFromPlist(section, "3g");
    m_pWifi->readFromPlist(section, "wifi");
    m_pBatteryBack->readFromPlist(section, "batteryBack");
    m_pBattery->readFromPlist(section, "battery");
    // The gauge is cut to the level from its lower-left corner.
    m_pBattery->setAutoSize(false);
    m_pBattery->setCenter(false);
    // Taken before any cut. Later cuts start from this size and not from the current one, so they
    // do not compound.
    m_fullSize = m_pBattery->getContentSize();
    m_bHorizontal = LPlistReader::getInt(*section, "iswidth") == 1;
}

void WNetBattery::visit() {
    if (!isVisible()) return;
    int now = TimeManager::singleton()->RunTick();
    // The first refresh needs its own test: at tick 3000 the distance from -10 is 3010, which is
    // under the limit. The unsigned difference also survives a wrap of the tick.
    if (m_nLastRefresh == kNever || static_cast<unsigned>(now - m_nLastRefresh) > kRefreshMs) {
        GameApplication* app = GameApplication::getInstance();
        // A state other than 1 or 2 leaves the icon of the last known connection.
        int type = app->getNetState();
        if (type == 1) {
            m_p3g->setVisible(true);
            m_pWifi->setVisible(false);
        } else if (type == 2) {
            m_pWifi->setVisible(true);
            m_p3g->setVisible(false);
        }
        m_nLastRefresh = now;
        float level = app->getBatteryLevel();
        engine::Size size = m_fullSize;
        float& side = m_bHorizontal ? size.width : size.height;
        // A full height of 40 at level 0.25 gives 10. A negative level ends as an empty gauge.
        side *= level;
        if (side < 0) side = 0;
        m_pBattery->setContentSize(size);
    }
    LWindow::visit();
}

#pragma once
// The status corner of the tables and the room: one icon for the connection (mobile data or
// Wi-Fi) and a battery gauge over its back. It asks the host at the first frame and then at most
// every ten seconds.
#include "LWindow.h"

class LImage;

class WNetBattery : public LWindow {
public:
    static WNetBattery* create();
    WNetBattery();
    ~WNetBattery() override;
    bool init() override;
    // Refreshes when due, then draws.
    void visit() override;
    // The window, "3g", "wifi", "batteryBack", "battery" and "iswidth".
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    LImage* getMobileIcon() const { return m_p3g; }
    LImage* getWifiIcon() const { return m_pWifi; }
    LImage* getBattery() const { return m_pBattery; }
    LImage* getBatteryBack() const { return m_pBatteryBack; }
    const engine::Size& getFullSize() const { return m_fullSize; }
    bool isHorizontal() const { return m_bHorizontal; }

private:
    // Milliseconds between two questions to the host.
    static constexpr unsigned kRefreshMs = 10000;
    static constexpr int kNever = -10;

    LImage* m_p3g = nullptr;
    LImage* m_pWifi = nullptr;
    LImage* m_pBattery = nullptr;
    LImage* m_pBatteryBack = nullptr;
    int m_nLastRefresh = kNever;
    engine::Size m_fullSize;
    bool m_bHorizontal = false;
};

#pragma once
// The overlay that tells the player what was just gained: the banner and the you-got picture
// slide in, the item's icon pops up over an animated decoration, two light streaks sweep along the
// banner and the name and count show for two seconds. Gains that arrive meanwhile wait and follow
// one by one with only the icon, the lights and the texts renewed; then the overlay fades out.
#include <cstdint>
#include <deque>
#include <string>

#include "LWindow.h"

class LImage;
class LLabelTTF;
namespace engine {
class Armature;
}

// One gained item. Kind 1: a picture and two captions of the caller's; else a bag item.
struct ADDITME {
    uint32_t iconId = 0;
    char name[33] = {};
    int32_t count = 0;
    std::string picture;
    std::string caption;
    std::string caption2;
    std::string spare;
    uint8_t kind = 0;
};

class WGetTheProps : public LWindow {
public:
    // Laid out from "CommonBox"/"WGetTheProps", hidden; held by the caller.
    static WGetTheProps* create();
    WGetTheProps();
    ~WGetTheProps() override;
    bool init() override;
    // Changes only when the visibility differs.
    void setVisible(bool visible) override;
    // Clipping off, then the window.
    void visit() override;
    // Creates the controls (once) and lays them out; false without the section.
    bool readLayout(engine::ValueMap* dict, const char* key);
    void readFromPlist(engine::ValueMap* dict, const char* key) override { readLayout(dict, key); }

    // Queues a copy; the first of an empty queue starts the show.
    void setProps(const ADDITME& item);

    // The steps of the show.
    void StartPlay();
    void ActionComplete();
    void MoveLight();
    void LateOver();
    void LateOverComplete();
    void setItemValue();

    bool isPlaying() const { return m_bPlaying; }
    size_t queued() const { return m_qItems.size(); }
    LImage* getBanner() const { return m_pImgBg; }
    LImage* getYouGet() const { return m_pImgYouget; }
    LImage* getIcon() const { return m_pImgIcon; }
    LImage* getLight(int i) const { return m_pLight[i & 1]; }
    LLabelTTF* getNameLabel() const { return m_pLbName; }
    LLabelTTF* getCountLabel() const { return m_pLbNumber; }
    engine::Armature* getDecoration() const { return m_pRose; }
    const engine::Vec2& getBannerHome() const { return m_bannerHome; }
    const engine::Vec2& getYouGetHome() const { return m_yougetHome; }

private:
    void sweep(LImage* light, const engine::Vec2& from, const engine::Vec2& to);

    LImage* m_pImgBg = nullptr;
    LImage* m_pLight[2] = {nullptr, nullptr};
    LImage* m_pImgYouget = nullptr;
    LLabelTTF* m_pLbName = nullptr;
    LLabelTTF* m_pLbNumber = nullptr;
    LImage* m_pImgIcon = nullptr;

    engine::Size m_bannerSize;
    engine::Vec2 m_yougetHome;
    engine::Vec2 m_bannerHome;
    bool m_bPlaying = false;
    std::string m_sYouget0;
    std::string m_sYouget1;
    engine::Armature* m_pRose = nullptr;
    std::deque<ADDITME> m_qItems;
};

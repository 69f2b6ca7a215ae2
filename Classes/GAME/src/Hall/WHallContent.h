#pragma once
// The hall's first content: a row of game-type buttons (five-seat, hundred-player, star rooms,
// the campaign) over three parallax layers and two drifting clouds, with figures on the
// buttons. A game type selects the room list's section and turns the wheel to the rooms; the
// campaign asks the server for its hall instead.
#include <vector>

#include "LWindow.h"
#include "LayoutReads.h"

namespace engine {
class Armature;
}
class LButton;
class LListView;

class WHallContent : public LWindow {
public:
    static constexpr int kLayers = 3;
    static constexpr int kClouds = 2;
    static constexpr int kAnimations = 4;

    static WHallContent* create();
    ~WHallContent() override;

    // Changes only when the visibility differs.
    void setVisible(bool visible) override;
    // Parallax of the layers, then the window.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the section again where changed says it changed: changed(nullptr, entry) for an
    // entry of the section, changed("gameTypes", key) for one of the game types (either also
    // when it was replaced whole), changed("ScrollLayer", key) for the layers, speeds and
    // clouds, changed(nullptr, nullptr) for the window's own fields. Only the changed game types'
    // buttons, layers and clouds read again while the game types stay the same ones; a change
    // of the list, of the figures or of whether the window scrolls reads the whole window.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void showCloudAction();
    void onbtnGameTypeClick(LControl* sender, const engine::Vec2& point);
    // Five-seat rooms (the tutorial calls it without a sender).
    void onbtnOrdinaryClick(LControl* sender, const engine::Vec2& point);

    // The list's scroll position clamped to [0, length - 960] (the lower bound wins when the
    // length is short).
    static float parallaxScroll(float scroll, float contentLength);

    LListView* getList() const { return m_pList; }
    const std::vector<LButton*>& getButtons() const { return m_vButtons; }
    bool isScrolling() const { return m_bScroll; }
    float getContentLength() const { return m_fContentLength; }
    LWindow* getLayer(int i) const { return i >= 0 && i < kLayers ? m_pLayers[i] : nullptr; }
    float getSpeed(int i) const { return i >= 0 && i < kLayers ? m_fSpeeds[i] : 0; }
    LWindow* getCloud(int j) const { return j >= 0 && j < kClouds ? m_pClouds[j] : nullptr; }
    const engine::Vec2& getCloudHome(int j) const { return m_cloudHomes[j < 0 || j >= kClouds ? 0 : j]; }
    engine::Armature* getAnimation(int k) const { return k >= 0 && k < kAnimations ? m_pAnimations[k] : nullptr; }

private:
    template <class T>
    friend T* createHeld();
    WHallContent() = default;
    void clearParts();
    // Layer i (made) and its tiles, and its speed; cloud j (made) and its home.
    void layLayer(int i, engine::ValueMap* scroll);
    void layCloud(int j, engine::ValueMap* scroll);
    // The button of a game type laid out from its entry; its kind (the tag), -1 without a game id.
    static int readGameType(LButton* button, engine::ValueMap* types, const char* key, engine::ValueMap* entry);

    LListView* m_pList = nullptr;
    std::vector<LButton*> m_vButtons;
    bool m_bScroll = false;
    float m_fContentLength = 0;
    LWindow* m_pLayers[kLayers] = {};
    float m_fSpeeds[kLayers] = {};
    LWindow* m_pClouds[kClouds] = {};
    engine::Vec2 m_cloudHomes[kClouds];
    engine::Armature* m_pAnimations[kAnimations] = {};
};

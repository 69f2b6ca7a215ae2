#pragma once
// The base of every scene of the client. It owns the scene's window manager (not a child: the
// scene visits it and forwards enter/exit), pumps the network once per frame in visit(), and
// carries the hooks every scene overrides: initialise, open, close, sound pause/resume, layout
// section loading, and the timing of the scene-usage record.
//
// Per frame (visit): queued host calls are taken over; then, unless the frame-skip counter is
// above 1, the network pump and the windows; the counter drops by one; the players' per-frame
// run; the scene's own children; pending output is flushed.
//
// Scenes are singletons made by a static create() (construct, init, retain) and reached
// through a static singleton() that runs initialize() whenever the initialised flag is clear.
#include <optional>
#include <string>

#include "engine/Scene.h"

class LUIManager;

class GameScene : public engine::Scene {
public:
    // Page id of scenes that send no usage record.
    static constexpr int kNoStatistics = 4;
    // Game id of the client (usage records, host queries).
    static constexpr int kGameId = 53;

    GameScene();
    ~GameScene() override;

    // ---- engine scene ------------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void visit() override;

    // ---- hooks -------------------------------------------------------------------------------
    virtual void initialize();
    virtual void finalize();
    // Window manager on (touch, visible, keys), selection and in-window key handler cleared,
    // page start reported to the host.
    virtual void openScene();
    virtual void closeScene();
    // Plays "sound/<name>.ogg" when the effects setting is on.
    virtual void playEffect(const char* name);
    // Both set the frame-skip counter to 10.
    virtual void pauseSound();
    virtual void resumeSound();
    // True when the section is loaded and name is null or the section's name.
    virtual bool isLoaded(const char* name);
    // Builds the layout of the named section (nothing in the base).
    virtual void load(const char* name);
    // A new name clears loaded and, on the current scene, loads it at once.
    virtual void setSectionName(const char* name);
    virtual void startStatisticalTime();
    // Sends the usage record (kind 10008) unless the page id is 4.
    virtual void endStatisticalTime();
    // Renders the running scene off screen and saves it as name + ".png" (format 1) or ".jpg"
    // in the writable directory; returns the file name, or none when nothing was saved.
    virtual std::optional<std::string> screenShoot(const char* name, int format);

    // The frame-skip counter.
    int getWaitCount() const { return m_nWaitCount; }
    // Calls the host's GameTool.shareToQQ with the five texts.
    void shareToQQ(const char* a, const char* b, const char* c, const char* d, const char* e);

    LUIManager* getUIManager() const { return m_pUIManager; }
    const std::string& getSectionName() const { return m_sSectionName; }
    bool isInitialized() const { return m_bInitialized; }
    int getStatisticalPageId() const { return m_nStatPageId; }
    int getStatisticalStartTick() const { return m_nStatStartTick; }
    const std::string& getMusicName() const { return m_sMusicName; }

    // The usage record of this scene as endStatisticalTime would send it now.
    std::string statisticalRecord();

protected:
    // The visit of the scenes that run the sprite timers: age them, this visit, draw and sweep.
    void visitWithSprites();

    std::string m_sSectionName;
    bool m_bInitialized = false;
    bool m_bLoaded = false;
    int m_nWaitCount = 0;
    int m_nStatStartTick = 0;
    int m_nStatPageId = kNoStatistics;
    std::string m_sMusicName;
    LUIManager* m_pUIManager = nullptr;
};

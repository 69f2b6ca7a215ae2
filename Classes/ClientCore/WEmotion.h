#pragma once
// The voice-emotion picker: the phrases of "emotion.plist" in four classes for the player's
// sex, the class boxes acting as radio buttons above the list. Choosing a phrase sends it to the
// table and rests the table's emotion button for 8 s. Sound files the application lacks are
// fetched once, one after another, into the writable directory.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "LWindow.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LBaseSprite;
class LCheckBox;
class LListView;

// One phrase.
struct VOICEEMOTION {
    uint16_t id = 0;
    uint8_t emotionClass = 0;
    // 0 male, 1 female.
    uint8_t sex = 0;
    // A full path when the file was found or is to be fetched, else the bare name.
    std::string sound;
    std::string description;
    int32_t time = 0;
};

class WEmotion : public LWindow {
public:
    static constexpr int kClassCount = 4;

    static WEmotion* create();
    ~WEmotion() override;
    bool init() override;
    // A veil over the whole screen, then the window.
    void visit() override;
    // Opening checks class 0 unless the list was built for this sex with a class checked.
    void setVisible(bool visible) override;
    void onControlNeedClose(LControl* control) override;
    // Loads "emotion.plist", lays the window out from the section named key, starts fetching.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The first phrase with that id and class, whatever its sex; null when none.
    const VOICEEMOTION* getEmotion(int id, int emotionClass) const;
    // Fetches the next missing sound file, if any.
    void startDownload();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    void onChkClassClick(LControl* sender, const engine::Vec2& point);
    void onItemClick(LControl* sender, const engine::Vec2& point);
    void onEnableEmotion(LBaseSprite* timer);

    // The phrases of a phrase dictionary with their bare sound names, in file order; the
    // download address in url. Entries "0".."9" of a class end at the first missing one.
    static std::vector<VOICEEMOTION> parseEmotions(const engine::ValueMap& dict, std::string* url);

    const std::vector<VOICEEMOTION>& getEmotions() const { return m_vEmotions; }
    const std::deque<std::string>& getDownloadList() const { return m_dDownloads; }
    const std::string& getDownloadUrl() const { return m_sDownloadUrl; }
    LCheckBox* getClassBox(int index) const { return index >= 0 && index < kClassCount ? m_pChkClass[index] : nullptr; }
    LListView* getList() const { return m_pList; }
    int getListSex() const { return m_nListSex; }

private:
    void loadEmotions();

    std::deque<std::string> m_dDownloads;
    std::string m_sDownloadUrl;
    LCheckBox* m_pChkClass[kClassCount] = {};
    LListView* m_pList = nullptr;
    LWindow* m_pShade = nullptr;
    // -1 before the first list.
    int m_nListSex = -1;
    std::vector<VOICEEMOTION> m_vEmotions;
};

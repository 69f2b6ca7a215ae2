#pragma once
// The first-run tutorial: a mascot narrates the rules on three pages, asks two questions, leads
// the player through the hall to a five-seat table and plays one made-up round there (the real
// handlers fed with messages built here), then asks the award service for the tutorial's award
// and starts a real quick game. While it runs the table is offline: nothing of the made-up
// round reaches the server and no hold of it delays real messages.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Armature;
class HttpClient;
class HttpResponse;
}
class GamePlayer;
class LButton;
class LImage;
class LLabelBMFont;
class LRichText;

// What an award reply asks for.
struct AwardReply {
    // The flag to keep and whether it goes to the settings store.
    bool flag = false;
    bool store = false;
    // A refused pick's text for the message box (empty: no box).
    std::string box;
    // A refused pick that came without its text.
    bool missingText = false;
};

class WGameGuidelines : public LWindow {
public:
    // Reads a reply body of the query (pick false) or the pick, with the flag as it stands.
    static AwardReply readAwardReply(bool pick, const std::string& body, bool flag);

    static WGameGuidelines* create() { return createHeld<WGameGuidelines>(); }
    WGameGuidelines();
    ~WGameGuidelines() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Hidden mid-demonstration (the connection fell back to the login), the table goes back
    // online and its leave buttons on again.
    void setVisible(bool visible) override;

    virtual void onBtnStartLearn(LControl* sender, const engine::Vec2& point);
    virtual void onBtnNo(LControl* sender, const engine::Vec2& point);
    virtual void onBtnNext(LControl* sender, const engine::Vec2& point);
    // Starts the tutorial; shown again after a run, it starts over at the intro.
    virtual void show();
    virtual void onNextStep();

    void onBtnChoice(LControl* sender, const engine::Vec2& point);
    void onBtnKPQZ(LControl* sender, const engine::Vec2& point);
    void onBtnQuickStart(LControl* sender, const engine::Vec2& point);
    void onBackTouch(LControl* sender, const engine::Vec2& point);

    void showHint(int picture, int amount);
    void setWordBack2CanTouch(bool enable, bool timed, int delayMs);
    void actionFinger(const engine::Vec2& point, const engine::Size& size);
    void resetPos(engine::Node* node);
    void stopActionFinger();
    void actionWrongAnswer(const engine::Vec2& point);

    // Kind 0 asks whether the award can still be picked, 1 picks it.
    void httpRequest(int kind, int unused = 0);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    // The address and signed text of a request with these values, or false (logged) when
    // "awardUrl" does not take them.
    bool awardAddress(int kind, const std::string& token, std::string& url, std::string& signedText) const;

    int getStep() const { return m_nStep; }
    bool isAnswered() const { return m_bAnswered; }
    bool isTapEnabled() const { return m_bTapEnabled; }
    // The last 64 voice names played since the last clear, newest last.
    const std::vector<std::string>& voices() const { return m_vVoices; }
    void clearVoices() { m_vVoices.clear(); }
    static int revealCountdown() { return s_nReveal; }

    LWindow* getBack() const { return m_pBack; }
    LWindow* getBack2() const { return m_pBack2; }
    LButton* getStartButton() const { return m_pBtnStartLearn; }
    LButton* getNoButton() const { return m_pBtnNo; }
    LButton* getNextButton() const { return m_pBtnNext; }
    LWindow* getWordBack() const { return m_pWordBack; }
    LImage* getWordImage() const { return m_pImgWord; }
    LWindow* getTalkBack() const { return m_pWordBack2; }
    LRichText* getTalkText() const { return m_pRtWord; }
    const std::string& getTalkCaption() const { return m_sTalk; }
    LImage* getMascot() const { return m_pImgHW; }
    LImage* getRulesPicture() const { return m_pImgPic; }
    LButton* getChoice(int i) const { return i == 0 ? m_pBtnChoice1 : i == 1 ? m_pBtnChoice2 : nullptr; }
    LImage* getWrongMark() const { return m_pImgWrong; }
    LWindow* getHintBack() const { return m_pHintBack; }
    LLabelBMFont* getAwardLabel() const { return m_pLbAward; }
    LImage* getHintPicture(int i) const { return i >= 0 && i < 3 ? m_pImgHint[i] : nullptr; }
    LButton* getGameButton() const { return m_pBtnKPQZ; }
    LButton* getQuickStartButton() const { return m_pBtnQuickStart; }
    LImage* getFinger() const { return m_pImgFinger; }
    engine::Armature* getClickAnimation() const { return m_pAniClick; }
    engine::Armature* getCoinAnimation() const { return m_pAniGold; }
    // The picture file last loaded into the word and rules pictures.
    const std::string& getWordFile() const { return m_sWordFile; }
    const std::string& getPicFile() const { return m_sPicFile; }

    // Set when the sign-in window was opened under the tutorial: shown when the tutorial ends.
    bool m_bShowLoginGift = false;
    bool m_bShowNotice = false;
    bool m_bShowTask = false;

private:
    void playVoice(const char* name);
    void setTalk(const char* text);
    void accept(int picture);
    void seatTable();
    void firstDeal();
    void robBanker();
    void lastCard();
    void raiseNiuCards();
    void showCards();
    void revealFrame();
    void finalHint();
    void finish();
    void resetIntro();
    GamePlayer* seatPlayer(int index) const;
    void setTableLeaveEnabled(bool enabled);
    // Above every window of the managers that hold it.
    void toFront();

    LWindow* m_pBack = nullptr;
    LWindow* m_pBack2 = nullptr;
    LButton* m_pBtnStartLearn = nullptr;
    LButton* m_pBtnNo = nullptr;
    LButton* m_pBtnNext = nullptr;
    LWindow* m_pWordBack = nullptr;
    LImage* m_pImgWord = nullptr;
    LWindow* m_pWordBack2 = nullptr;
    LRichText* m_pRtWord = nullptr;
    LImage* m_pImgHW = nullptr;
    LImage* m_pImgPic = nullptr;
    LButton* m_pBtnChoice1 = nullptr;
    LButton* m_pBtnChoice2 = nullptr;
    LImage* m_pImgWrong = nullptr;
    LWindow* m_pHintBack = nullptr;
    LLabelBMFont* m_pLbAward = nullptr;
    LImage* m_pImgHint[3] = {};
    LButton* m_pBtnKPQZ = nullptr;
    LButton* m_pBtnQuickStart = nullptr;
    LImage* m_pImgFinger = nullptr;
    engine::Armature* m_pAniClick = nullptr;
    engine::Armature* m_pAniGold = nullptr;

    std::string m_sWordFormat;
    std::string m_sPicFormat;
    std::string m_sChoiceFile[4];
    std::string m_sWordFile;
    std::string m_sPicFile;
    std::string m_sTalk;
    std::vector<std::string> m_vVoices;
    // The layout section, for a restart's intro.
    engine::ValueMap m_section;

    int m_nStep = 0;
    bool m_bAnswered = false;
    engine::Vec2 m_fingerHome;
    bool m_bCallPending = false;
    bool m_bTapEnabled = false;
    bool m_bTimedEnable = false;
    int m_nEnableDelay = 500;
    int m_nEnableMark = 0;
    int m_nCallMark = 0;
    int m_nHintMark = 0;
    bool m_bCorrectVoicePending = true;
    int m_nCorrectMark = 0;
    int m_nSeats[3] = {0, 2, 3};
    std::string m_sAwardUrl;
    // The own seat number before the made-up round seated the player.
    int m_nSavedSeat = 0;
    bool m_bOffline = false;

    static int s_nReveal;
};

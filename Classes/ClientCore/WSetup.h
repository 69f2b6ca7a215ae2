#pragma once
// The settings window shared by all scenes: music and effect sliders with step buttons, the
// mute, vibration and function-hint switches, the own head and nickname, a change-account
// panel that logs in again with another account, the exit button, and a help panel with rule
// pages and the user agreement. Every change reaches the audio player and UIConfig at once and
// is written to the settings store.
#include <string>

#include "LWindow.h"
#include "engine/Types.h"

class LBaseSprite;
class LButton;
class LCheckBox;
class LEditBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;

class WSetup : public LWindow {
public:
    static WSetup* create();
    ~WSetup() override;
    bool init() override;
    // Opening and closing (the store is written on closing).
    void setVisible(bool visible) override;
    // Lays out the controls from the section named key; false when it is missing.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void onControlNeedClose(LControl* control) override;
    virtual bool isCbxVibratClicked();
    virtual bool isCbxMuteClicked();
    virtual bool isCbxFunctionPromptClicked();

    // In the hall the exit and change-account buttons show and help stands at its home;
    // elsewhere they hide and help stands at "btnHelpCentrePos".
    void boShowSomething(bool inHall);

    void onBtnCloseClicked(LControl* sender, const engine::Vec2& point);
    void onBtnMusicTouchBegan(LControl* sender, const engine::Vec2& point);
    void onBtnMusicMove(LControl* sender, const engine::Vec2& point);
    void onBtnUpClicked(LControl* sender, const engine::Vec2& point);
    void onBtnDownClicked(LControl* sender, const engine::Vec2& point);
    void onCbxMuteClicked(LControl* sender, const engine::Vec2& point);
    void onCbxVibratClicked(LControl* sender, const engine::Vec2& point);
    void onCbxFunctionPromptClicked(LControl* sender, const engine::Vec2& point);
    void onBtnChangeAccount(LControl* sender, const engine::Vec2& point);
    void onCloseChangeAccount(LControl* sender, const engine::Vec2& point);
    void onChkAutoLoginClicked(LControl* sender, const engine::Vec2& point);
    void onBtnLoginClick(LControl* sender, const engine::Vec2& point);
    void onEnableRelogin(LBaseSprite* timer);
    void onBtnHelp(LControl* sender, const engine::Vec2& point);
    void onCloseHelp(LControl* sender, const engine::Vec2& point);
    void onChkHelpClick(LControl* sender, const engine::Vec2& point);
    void onBtnUserAgreeement(LControl* sender, const engine::Vec2& point);
    void onUserAgreementTouchEnded(LControl* sender, const engine::Vec2& point);
    void onBtnExitGame(LControl* sender, const engine::Vec2& point);

    // Set by the hall's help button: closing help closes the window.
    void setHelpOnly(bool on) { m_bHelpOnly = on; }
    bool isHelpOnly() const { return m_bHelpOnly; }

    LWindow* getMainPanel() const { return m_pBack; }
    LWindow* getChangeAccountPanel() const { return m_pChangeAccount; }
    LWindow* getHelpPanel() const { return m_pHelp; }
    LWindow* getUserAgreementPanel() const { return m_pUserAgreement; }
    LRichText* getUserAgreementText() const { return m_pRtUserAgreement; }
    LButton* getMusicKnob() const { return m_pBtnMusic; }
    LButton* getEffectKnob() const { return m_pBtnEffect; }
    LButton* getMusicUp() const { return m_pBtnMusicUp; }
    LButton* getMusicDown() const { return m_pBtnMusicDown; }
    LButton* getEffectUp() const { return m_pBtnEffectUp; }
    LButton* getEffectDown() const { return m_pBtnEffectDown; }
    LImage* getMusicFill() const { return m_pScrollbarMusic; }
    LImage* getEffectFill() const { return m_pScrollbarEffect; }
    LCheckBox* getMuteBox() const { return m_pCbxMute; }
    LCheckBox* getVibratBox() const { return m_pCbxVibrat; }
    LCheckBox* getFunctionPromptBox() const { return m_pCbxFunctionPrompt; }
    LButton* getChangeAccountButton() const { return m_pBtnChangeAccount; }
    LButton* getExitButton() const { return m_pBtnExitGame; }
    LButton* getHelpButton() const { return m_pBtnHelp; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LEditBox* getAccountBox() const { return m_pEdtAccount; }
    LEditBox* getPasswordBox() const { return m_pEdtPwd; }
    LCheckBox* getAutoLoginBox() const { return m_pChkAutoLogin; }
    LButton* getLoginButton() const { return m_pBtnLogin; }
    LCheckBox* getHelpTab(int index) const;
    LListView* getRulePage(int index) const;
    LImage* getHotline() const { return m_pImgCustomerHotline; }
    LButton* getUserAgreementButton() const { return m_pBtnUserAgreement; }
    LImage* getHeadPic() const { return m_pImgHeadPic; }
    LLabelTTF* getNickName() const { return m_pLbNickName; }
    int getTrackLength() const { return m_nTrackLength; }
    int getKnobOrigin() const { return m_nKnobOrigin; }
    float getIncrement() const { return m_fIncrement; }
    bool isAgreementLoaded() const { return m_bAgreementLoaded; }

private:
    // Moves a knob by dx (clamped) and applies the volume it then stands for.
    void moveKnob(LButton* knob, int dx);
    // Cuts the bar fill to the width.
    void setFill(LImage* fill, float width, float height);
    // Places a knob for a volume and fits its bar fill.
    void placeKnob(LButton* knob, LImage* fill, float volume);
    void showEditBoxes(bool show);

    template <class T>
    T* make(LControl* parent, T* control);

    std::string m_sBarFillFile;
    int m_nTrackLength = 0;
    int m_nKnobOrigin = 0;
    int m_nTouchStartX = -1;
    float m_fIncrement = 8.0f;
    engine::Vec2 m_helpHome;
    engine::Vec2 m_helpCentre;
    bool m_bAgreementLoaded = false;
    bool m_bHelpOnly = false;

    LWindow* m_pBack = nullptr;
    LWindow* m_pMiddle = nullptr;
    LWindow* m_pTitleBack = nullptr;
    LImage* m_pImgTitle = nullptr;
    LButton* m_pBtnClose = nullptr;
    LImage* m_pImgSetup = nullptr;
    LWindow* m_pStyleB = nullptr;
    LWindow* m_pPatternTop = nullptr;
    LWindow* m_pPatternBottom = nullptr;
    LImage* m_pImgHeadBack = nullptr;
    LImage* m_pImgHeadPic = nullptr;
    LLabelTTF* m_pLbNickName = nullptr;
    LButton* m_pBtnChangeAccount = nullptr;
    LImage* m_pImgMusicAndEffectBack = nullptr;
    LButton* m_pBtnMusic = nullptr;
    LButton* m_pBtnMusicUp = nullptr;
    LButton* m_pBtnMusicDown = nullptr;
    LButton* m_pBtnEffect = nullptr;
    LButton* m_pBtnEffectUp = nullptr;
    LButton* m_pBtnEffectDown = nullptr;
    LCheckBox* m_pCbxVibrat = nullptr;
    LImage* m_pScrollbarMusicBack = nullptr;
    LImage* m_pScrollbarEffectBack = nullptr;
    LImage* m_pScrollbarMusic = nullptr;
    LImage* m_pScrollbarEffect = nullptr;
    LCheckBox* m_pCbxMute = nullptr;
    LCheckBox* m_pCbxFunctionPrompt = nullptr;
    LImage* m_pImgMute = nullptr;
    LImage* m_pImgVibrat = nullptr;
    LImage* m_pImgFunctionPrompt = nullptr;
    LButton* m_pBtnHelp = nullptr;
    LButton* m_pBtnExitGame = nullptr;

    LWindow* m_pChangeAccount = nullptr;
    LButton* m_pBtnCloseChangeAccount = nullptr;
    LImage* m_pChangeAccountTitle = nullptr;
    LImage* m_pChangeAccountEditBack = nullptr;
    LEditBox* m_pEdtAccount = nullptr;
    LEditBox* m_pEdtPwd = nullptr;
    LCheckBox* m_pChkAutoLogin = nullptr;
    LButton* m_pBtnLogin = nullptr;

    LWindow* m_pHelp = nullptr;
    LWindow* m_pHelpTitleBack = nullptr;
    LButton* m_pBtnCloseHelp = nullptr;
    LImage* m_pImgHelpTitle = nullptr;
    LCheckBox* m_pChkGameDescription = nullptr;
    LCheckBox* m_pChkKPQZ = nullptr;
    LCheckBox* m_pChkBRNN = nullptr;
    LCheckBox* m_pChkStarRoom = nullptr;
    LCheckBox* m_pChkContactUs = nullptr;
    LWindow* m_pHelpContentBack1 = nullptr;
    LWindow* m_pHelpContentBack2 = nullptr;
    LListView* m_pLvGameDescription = nullptr;
    LListView* m_pLvKPQZRule = nullptr;
    LListView* m_pLvBRNNRule = nullptr;
    LListView* m_pLvStarRoomRule = nullptr;
    LImage* m_pImgGameDescription = nullptr;
    LImage* m_pImgKPQZRule = nullptr;
    LImage* m_pImgBRNNRule = nullptr;
    LImage* m_pImgStarRoomRule = nullptr;
    LImage* m_pImgCustomerHotline = nullptr;
    LButton* m_pBtnUserAgreement = nullptr;
    LWindow* m_pUserAgreement = nullptr;
    LWindow* m_pUserAgreementBack = nullptr;
    LRichText* m_pRtUserAgreement = nullptr;
};

#pragma once
// The hall: the lobby after login. Built once from the layout section "hall" (top and bottom
// bars, quick-start block, slide-down menu, first-charge offer, bind-phone panel, decorations),
// it plays an enter animation on each opening, turns its lights each frame and runs the back
// chain that closes one window per press and finally leaves for the login scene.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameScene.h"
#include "LayoutReads.h"
#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {
class Action;
class Node;
class HttpClient;
class HttpResponse;
}
class LBaseSprite;
class LButton;
class CommonLayout;
class LCheckBox;
class LControl;
class LEditBox;
class LImage;
class LLabelTTF;
class LRichText;
class LUIManager;
class LWindow;
class QVTextFieldTTF;
class WRoomList;
class WRedPoint;
class WMatchList;
class WOtherGame;
class WHallContent;
class WHallCircular;
class WMyInfoBar;
class MoveLight;
class Firefly;

// The four contents of the hall, in wheel order.
enum HallCotentIndex { kContentGameTypes = 0, kContentMatches = 1, kContentRooms = 2, kContentOtherGames = 3 };

// The bind service's reply: field 0 "1" is success, field 1 the text to show.
struct BindReply {
    bool ok = false;
    std::string text;
};
// Splits a reply body at "|"; false with fewer than two fields.
bool parseBindReply(const std::string& body, BindReply& out);
// The conversion letters of a printf format ("%%" skipped); false for a conversion that is cut
// off, carries a length modifier, "*", "$" or "n", or is no conversion at all.
bool formatConversions(const std::string& format, std::string& letters);

class SceneHall : public GameScene {
public:
    static SceneHall* create();
    // The hall, made on first use; initialize() runs whenever it is not initialised.
    static SceneHall* singleton();
    // The hall when it has been made, else null (nothing is made).
    static SceneHall* made();
    ~SceneHall() override;

    void onEnter() override;
    void onExit() override;
    void visit() override;
    void initialize() override;
    void finalize() override;
    void openScene() override;
    void closeScene() override;
    // Reads the section "hall" of the layout again into the controls the build read it into,
    // with the same keys: nothing is made or dropped; what the layout places, sizes and paints
    // follows it, and so do the bind panel's hint and addresses.
    void rereadLayout();
    // The same for the reads whose entry changed: changed(section, key) is asked for each read
    // of the build (section null: the entry is "hall"/key; else "hall"/section/key). The bind
    // panel's texts are read again when any of them changed.
    void rereadLayout(const LayoutReads::Changed& changed);
    // The same for one change: "hall"/top, or only "hall"/top/sub (sub not null) and what is in
    // it; own false leaves out the read of top itself (a change below its own fields).
    void rereadLayoutUnder(const char* top, const char* sub, bool own = true);
    // Base, then music and effects paused.
    void pauseSound() override;
    // Base, then music and effects resumed when the music setting is on.
    void resumeSound() override;

    // ---- enter animation -------------------------------------------------------------------
    void showEnterAct(int animate);
    engine::Action* getActShake(const engine::Vec2& home, int distance, int downward);
    void actSecond(LBaseSprite* timer);
    engine::Action* aniRunNiu();
    void setBtnsVisible(bool visible);
    // The back action short of leaving the hall: false when nothing was open to close.
    bool closeTopWindowOnly(LControl* sender) { return closeTopWindow(sender); }
    void updateForTheCasino();

    // ---- rooms and tournaments ---------------------------------------------------------------
    // The number of rooms in the room list.
    int roomCount();
    // The room list (made on first use).
    WRoomList* getRoomList();
    // The content windows by HallCotentIndex; null out of range.
    LWindow* getContentWindow(int index) const { return index >= 0 && index < 4 ? m_pContentWindows[index] : nullptr; }
    WHallContent* getHallContent() const { return m_pHallContent; }
    WHallCircular* getCircular() const { return m_pCircular; }
    WMatchList* getMatchList() const { return m_pMatchList; }
    WOtherGame* getOtherGame() const { return m_pOtherGame; }
    WMyInfoBar* getInfoBar() const { return m_pInfoBar; }
    // A refused room entry explained (2, 3, 50, 100; other results show nothing).
    void showScEnterRoomInfo(uint8_t result);
    // OK of the refusals 2 and 50: the server picks another room of the section.
    void doChooseAutoEnterRoom(LControl* sender);

    // ---- buttons (sender may be null) -----------------------------------------------------------
    void onbtnQuickStartClick(LControl* sender, const engine::Vec2& point);
    void onbtnGiftClick(LControl* sender, const engine::Vec2& point);
    void onbtnHelpClick(LControl* sender, const engine::Vec2& point);
    void onBtnExchangeClicked(LControl* sender, const engine::Vec2& point);
    void onbtnGameClick(LControl* sender, const engine::Vec2& point);
    void onbtnEntertainmentClick(LControl* sender, const engine::Vec2& point);
    void onbtnLeaderboardClick(LControl* sender, const engine::Vec2& point);
    void onbtnAccCenterClick(LControl* sender, const engine::Vec2& point);
    void onbtnSetClick(LControl* sender, const engine::Vec2& point);
    void onNoticeClick(LControl* sender, const engine::Vec2& point);
    void onbtnTaskClick(LControl* sender, const engine::Vec2& point);
    void onbtnActivityClick(LControl* sender, const engine::Vec2& point);
    void onBtnMenuClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    // The back chain: closes the topmost open window, else leaves the hall.
    void onReLoginClick(LControl* sender, const engine::Vec2& point);
    // The back chain's small-games step: with the menu shown, a running spin or round answers
    // "游戏进行中"; else an open game closes back to the menu, or the menu closes. false when
    // the menu is not shown (the chain goes on).
    bool backFromSmallGames();
    void onKeypadBackClicked(LUIManager* sender);

    // ---- bind-phone panel --------------------------------------------------------------------
    void onBtnBindClick(LControl* sender, const engine::Vec2& point);
    void onWBindClick(LControl* sender, const engine::Vec2& point);
    // 0 asks for a code, 1 binds; 1 when a request went out.
    int HttpRequest(int way);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void showPsdHint(const char* text);
    void showAuthCodeHint(const char* text);
    // Puts the stored phone-binding code into the code box.
    void setBindAuthCode(LControl* sender);
    void onEdboxShow(QVTextFieldTTF* sender);
    void onEdboxHide(QVTextFieldTTF* sender);
    void onEdboxChange(QVTextFieldTTF* sender);

    // The gold and second-currency captions.
    void setGoldCaption(const char* text);
    void setDiamondCaption(const char* text);

    // ---- controls (tests and other windows reach them) ---------------------------------------
    LWindow* getBack() const { return m_pBack; }
    LWindow* getMenu() const { return m_pMenu; }
    LCheckBox* getMenuBox() const { return m_pChkMenu; }
    LWindow* getAccCenter() const { return m_pAccCenter; }
    LWindow* getBottomBar() const { return m_pBgDown; }
    LWindow* getQuickStartTree() const { return m_pQuickStartTree; }
    LWindow* getContentRoot() const { return m_pContentRoot; }
    LWindow* getContent() const { return m_pContent; }
    LWindow* getShouChong() const { return m_pShouChong; }
    // The task button's badge.
    LImage* getLightHW() const { return m_pLightHW; }
    LImage* getLightDownShop() const { return m_pLightDownShop; }
    LButton* getButton(const std::string& key) const;
    LLabelTTF* getNicknameLabel() const { return m_pLbNickname; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LLabelTTF* getSilverLabel() const { return m_pLbSilver; }
    LLabelTTF* getLevelLabel() const { return m_pLbLv; }
    LWindow* getBindHint() const { return m_pBindHint; }
    LRichText* getBindText() const { return m_pBindText; }
    LWindow* getBindPanel() const { return m_pBindPanel; }
    LWindow* getBindBack() const { return m_pBindBack; }
    LButton* getBindCloseButton() const { return m_pBtnBindClose; }
    LButton* getBindOkButton() const { return m_pBtnBindOk; }
    LButton* getAuthCodeButton() const { return m_pBtnAuthCode; }
    LEditBox* getPhoneBox() const { return m_pEdPhone; }
    LEditBox* getCodeBox() const { return m_pEdCode; }
    LLabelTTF* getAuthCodeLabel() const { return m_pLbAuthCode; }
    LLabelTTF* getBindHintLabel() const { return m_pLbOpHint; }
    LLabelTTF* getAccountLabel() const { return m_pLbAccount; }
    LWindow* getAniBack() const { return m_pAniBack; }
    engine::Node* getRunR() const { return m_pRunR; }
    engine::Node* getRunL() const { return m_pRunL; }
    engine::Node* getQuickStartAnimation() const { return m_pAniQuickstart; }
    engine::Node* getQuickStartHallAnimation() const { return m_pAniQuickstarthall; }
    Firefly* getFirefly() const { return m_pFirefly; }
    LImage* getSunlight() const { return m_pSunlight; }
    LImage* getLeaf(int i) const { return i >= 0 && i < 3 ? m_pLeaves[i] : nullptr; }
    WRedPoint* getTaskBadge() const { return m_pRedTask; }
    WRedPoint* getActivityBadge() const { return m_pRedActivity; }
    WRedPoint* getMenuBadge() const { return m_pRedMenu; }
    MoveLight* getVipLight() const { return m_pVip; }
    LImage* getHeadPicFrame() const { return m_pHeadPicFrame; }
    LImage* getGameTitle() const { return m_pImgGameTitle; }
    const engine::Vec2& getMenuHome() const { return m_menuHome; }
    const engine::Vec2& getBgdownHome() const { return m_bgdownHome; }
    const engine::Vec2& getAccCenterHome() const { return m_accCenterHome; }
    const engine::Vec2& getQuickStartHome() const { return m_quickStartHome; }
    const engine::Vec2& getContentHome() const { return m_contentHome; }
    const engine::Vec2& getAniBackHome() const { return m_aniBackHome; }
    bool isNoCircular() const { return m_bNoCircular; }
    int getBindFromButton() const { return m_nBindFromButton; }
    bool isAuthCodeCounting() const { return m_bAuthCodeCounting; }
    int getAuthCodeTick() const { return m_nAuthCodeTick; }
    const std::string& getCodePhone() const { return m_sCodePhone; }

    // Phone-binding SMS code, filled by the host natives.
    std::string m_sBindAuthCode;

private:
    template <class T>
    friend T* createHeld();
    SceneHall();

    // control->readFromPlist(section of "hall", key), kept in m_vLayoutReads.
    template <class C>
    C* read(C* control, const char* section, const char* key);
    void readBindTexts(engine::ValueMap* bind);

    LButton* makeButton(const char* key, LControl* parent, void (SceneHall::*click)(LControl*, const engine::Vec2&));
    void buildBindPanel(engine::ValueMap* hall);
    void centreAuthCodeLabel();
    void leaveHall();
    // Step 5 of the back chain: closes the first open window; false when none was open.
    bool closeTopWindow(LControl* sender);
    void buildAnimationLayer(engine::ValueMap* ani);
    void registerSharedWindows(LUIManager* manager);

    // The layout reads of the build, kept for rereadLayout().
    LayoutReads m_vLayoutReads;
    // 1
    LWindow* m_pContentRoot = nullptr;
    // The content layer (m_pContent is the same window seen as a window).
    WHallContent* m_pHallContent = nullptr;
    LWindow* m_pContent = nullptr;
    WHallCircular* m_pCircular = nullptr;
    WMatchList* m_pMatchList = nullptr;
    WOtherGame* m_pOtherGame = nullptr;
    // 6
    LWindow* m_pContentWindows[4] = {};
    // 2
    unsigned m_nLightTick = 0;
    // The holder of the leaderboard the button opened; visit watches its wait.
    CommonLayout* m_pLeaderboardLayout = nullptr;
    // 3
    LImage* m_pImgRight1 = nullptr;
    LImage* m_pImgTxtName = nullptr;
    LImage* m_pImgTxtGold = nullptr;
    LImage* m_pImgGoldIcon = nullptr;
    LImage* m_pLightHW = nullptr;
    LImage* m_pLightDownShop = nullptr;
    LImage* m_pImgGameTitle = nullptr;
    LImage* m_pHeadBg = nullptr;
    // 4
    LWindow* m_pBack = nullptr;
    LWindow* m_pMidBack = nullptr;
    // 5
    WRoomList* m_pRoomList = nullptr;
    // 7
    LWindow* m_pShouChong = nullptr;
    LWindow* m_pShouChongBack = nullptr;
    LWindow* m_pShouChongPic = nullptr;
    // 8
    LLabelTTF* m_pLbNickname = nullptr;
    LWindow* m_pGoldBack = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LWindow* m_pSilverBack = nullptr;
    LImage* m_pImgSilver = nullptr;
    LLabelTTF* m_pLbSilver = nullptr;
    LLabelTTF* m_pLbLv = nullptr;
    LImage* m_pHeadPic = nullptr;
    LImage* m_pHeadPicFrame = nullptr;
    LImage* m_pAccCenterSign = nullptr;
    MoveLight* m_pVip = nullptr;
    // 9
    WMyInfoBar* m_pInfoBar = nullptr;
    // 12
    WRedPoint* m_pRedTask = nullptr;
    WRedPoint* m_pRedActivity = nullptr;
    WRedPoint* m_pRedMenu = nullptr;
    // 10 to 12: the buttons by layout key, in creation order.
    std::vector<std::pair<std::string, LButton*>> m_vButtons;
    LWindow* m_pQuickStartTree = nullptr;
    LWindow* m_pAccCenter = nullptr;
    // 13
    LCheckBox* m_pChkMenu = nullptr;
    LWindow* m_pMenu = nullptr;
    LWindow* m_pBgDown = nullptr;
    // 15
    LWindow* m_pBindHint = nullptr;
    LWindow* m_pBindPanel = nullptr;
    LWindow* m_pBindBack = nullptr;
    LButton* m_pBtnBindOk = nullptr;
    LButton* m_pBtnBindClose = nullptr;
    LButton* m_pBtnAuthCode = nullptr;
    LLabelTTF* m_pLbAuthCode = nullptr;
    LEditBox* m_pEdPhone = nullptr;
    LEditBox* m_pEdCode = nullptr;
    LLabelTTF* m_pLbAccount = nullptr;
    LLabelTTF* m_pLbOpHint = nullptr;
    LRichText* m_pBindText = nullptr;
    // 16
    LWindow* m_pAniBack = nullptr;
    engine::Node* m_pRunR = nullptr;
    engine::Node* m_pRunL = nullptr;
    engine::Node* m_pAniQuickstart = nullptr;
    engine::Node* m_pAniQuickstarthall = nullptr;
    Firefly* m_pFirefly = nullptr;
    LImage* m_pSunlight = nullptr;
    LImage* m_pLeaves[3] = {};
    // 17
    std::string m_sBindUrl;
    std::string m_sAuthCodeUrl;
    int m_nAuthCodeTick = 0;
    bool m_bAuthCodeCounting = false;
    int m_nBindFromButton = 0;
    std::string m_sCodePhone;
    // 18
    bool m_bNoCircular = false;
    // 19
    engine::Vec2 m_menuHome;
    engine::Vec2 m_bgdownHome;
    engine::Vec2 m_accCenterHome;
    engine::Vec2 m_quickStartHome;
    engine::Vec2 m_contentHome;
    engine::Vec2 m_aniBackHome;
    // The last countdown number shown (no text rebuilt while it stays).
    int m_nShownCountdown = -1;
    // The gold the caption shows.
    long long m_nShownGold = -1;  // never a gold value after setGoldCaption (LLONG_MIN)
};

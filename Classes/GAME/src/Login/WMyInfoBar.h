#pragma once
// The signed-in player's own window in the hall: the base page (record, nickname, sex and
// password changes, the two quick-pay offers), the bank page and the avatar chooser. Changes go
// to the account web service as signed GETs; each applies at the next login.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"
#include "engine/Types.h"

namespace engine {
class HttpClient;
class HttpResponse;
}
class LButton;
class LCheckBox;
class LEditBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;
class MoveLight;
class QVTextFieldTTF;

class WMyInfoBar : public LWindow {
public:
    static WMyInfoBar* create();
    ~WMyInfoBar() override;
    bool init() override;
    void setVisible(bool visible) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // ---- base page -----------------------------------------------------------------------------
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnPsdCloseClick(LControl* sender, const engine::Vec2& point);
    void onCbBaseInfoClick(LControl* sender, const engine::Vec2& point);
    void onBtnPicClick(LControl* sender, const engine::Vec2& point);
    void onCbSexClick(LControl* sender, const engine::Vec2& point);
    void onMsgResult(LControl* sender);
    void onNicknameEdboxhide(QVTextFieldTTF* sender);
    void onEdboxShow(QVTextFieldTTF* sender);
    void onEdboxHide(QVTextFieldTTF* sender);
    void psdHttpRequest(LControl* sender, const engine::Vec2& point);
    void infoHttpRequest(int kind, bool waiting);
    void httpResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void showPsdHint(const std::string& text);
    void Relogin(LControl* sender);
    void onBtnPayPointClick(LControl* sender, const engine::Vec2& point);

    // ---- bank ----------------------------------------------------------------------------------
    void onCbBankClick(LControl* sender, const engine::Vec2& point);
    void refreshBankInfo(bool unused);
    void onBtnBankOkClick(LControl* sender, const engine::Vec2& point);
    void onHttpGetCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onCbBankSaveClick(LControl* sender, const engine::Vec2& point);
    void onCbBankLoadClick(LControl* sender, const engine::Vec2& point);
    void onBankVisible(LControl* sender, bool visible);
    void onImeShow(QVTextFieldTTF* sender);
    void onImeHide(QVTextFieldTTF* sender);

    // ---- avatar chooser ------------------------------------------------------------------------
    void onChkSexClicked(LControl* sender, const engine::Vec2& point);
    void onSelHeadItemClicked(LControl* sender, const engine::Vec2& point);
    void doChoosePay(LControl* sender);

    // ---- what the hall's back key and the tests read --------------------------------------------
    LWindow* getPicModiWindow() const { return m_pWPicModi; }
    LWindow* getPsdModiWindow() const { return m_pWPsdModi; }
    LButton* getPsdCloseButton() const { return m_pBtnPsdClose; }
    LEditBox* getNicknameBox() const { return m_pEdNickname; }
    LWindow* getBasePage() const { return m_pWBaseInfo; }
    LWindow* getBankPage() const { return m_pWBank; }
    LCheckBox* getBaseTab() const { return m_pCbBaseInfo; }
    LCheckBox* getBankTab() const { return m_pCbBank; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LButton* getEditButton() const { return m_pBtnEdit; }
    LButton* getPsdButton() const { return m_pBtnPsdModi; }
    LButton* getPsdOkButton() const { return m_pBtnPsdOk; }
    LButton* getVipButton() const { return m_pBtnVip; }
    LButton* getOpenChooserButton() const { return m_pBtnOpenBox; }
    LCheckBox* getSexBox(int sex) const { return sex == 0 ? m_pChkSex0 : m_pChkSex1; }
    LEditBox* getPsdBox(int i) const { return i >= 0 && i < 3 ? m_pEdPsd[i] : nullptr; }
    LLabelTTF* getPsdHint() const { return m_pLbPsdHint; }
    LWindow* getPsdBack() const { return m_pWPsdBack; }
    LLabelTTF* getNicknameLabel() const { return m_pLbNickname; }
    // "native", "gold", "silver", "level", "exp", "winRate", "charm", "guild", "rank",
    // "lovePoint", "vipLv", "titleName", "ticket".
    LLabelTTF* getValueLabel(int i) const { return i >= 0 && i < kValueLabels ? m_pLbValues[i] : nullptr; }
    LWindow* getBindPhoneWindow() const { return m_pWBindPhone; }
    LImage* getAvatarImage() const { return m_pImgAvatar; }
    LLabelTTF* getBankGoldLabel() const { return m_pLbBankGold; }
    LLabelTTF* getBankSilverLabel() const { return m_pLbBankSilver; }
    LEditBox* getBankBox(int i) const;  // 0 gold, 1 diamonds, 2 second password
    LButton* getBankOkButton() const { return m_pBtnBankOk; }
    LCheckBox* getBankSaveBox() const { return m_pCbBankSave; }
    LCheckBox* getBankLoadBox() const { return m_pCbBankLoad; }
    LWindow* getAtm() const { return m_pWAtm; }
    LWindow* getAtmCover() const { return m_pWAtmCap; }
    LButton* getChooserOk() const { return m_pBtnPicOk; }
    LButton* getChooserClose() const { return m_pBtnPicClose; }
    LCheckBox* getBoyBox() const { return m_pChkBoy; }
    LCheckBox* getGirlBox() const { return m_pChkGirl; }
    LListView* getHeadList() const { return m_pLvHeadList; }
    int getChosenIndex() const { return m_nChosenIdx; }
    int getShownIndex() const { return m_nShownIdx; }
    int getBankGold() const { return m_nBankGold; }
    int getBankSilver() const { return m_nBankSilver; }
    bool isBankInfoKnown() const { return m_bBankInfoKnown; }
    const std::string& getQueriedAccount() const { return m_sQueriedAccount; }

    static constexpr int kValueLabels = 13;
    static constexpr int kNicknameBytes = 40;

    // ---- the reply readers (pure: the fuzz targets run them) -------------------------------------
    // The body split whole at "|".
    static std::vector<std::string> splitReply(const char* data, size_t size);
    // A bank operation succeeded: field 0 is decimal digits with a value above 0.
    static bool bankFieldOk(const std::string& field);
    // balance + delta (delta as the service sent it, gold already in millions) kept in 32 bits.
    static int32_t addSaturated(int32_t balance, int64_t delta);
    // Bank operation reply applied to the two balances; false when the service refused it or the
    // reply was too short. tag is "00", "01", "10" or "11".
    static bool applyBankReply(const std::string& tag, const std::vector<std::string>& fields, int32_t& gold,
                               int32_t& silver);
    // The nickname a reply returned, cut to the record's 40 bytes on a character boundary.
    static std::string cutNickname(const std::string& text);
    // Avatar index rule: a stored index, or a random one from r, never dividing by zero.
    static int avatarIndex(int stored, bool vip, int faceCount, int vipFaceCount, long r);

private:
    template <class T>
    friend T* createHeld();
    WMyInfoBar();

    void sendUsageRecord();
    void layoutBank();
    void layoutChooser(engine::ValueMap* bar);
    void buildHeadList(int listSex);
    void showVipOffer();
    void applyChosenHead();
    // Sends a GET; false when the client refused it.
    bool sendGet(const std::string& url, const char* tag, bool bank);

    uint32_t m_nOpenTick = 0;
    LImage* m_pImgTitleBar = nullptr;
    LWindow* m_pWBtnBar = nullptr;
    LWindow* m_pTitle = nullptr;
    LButton* m_pBtnClose = nullptr;
    LCheckBox* m_pCbBaseInfo = nullptr;
    LCheckBox* m_pCbBank = nullptr;
    LWindow* m_pWBaseInfo = nullptr;
    LWindow* m_pWBaseInfoMid = nullptr;
    LImage* m_pImgFrame = nullptr;
    LImage* m_pImgAvatar = nullptr;
    MoveLight* m_pVipLight = nullptr;
    LButton* m_pBtnOpenBox = nullptr;
    LImage* m_pImgCrown = nullptr;
    LButton* m_pBtnPayPoint = nullptr;
    LLabelTTF* m_pLbPayPoint = nullptr;
    LButton* m_pBtnPsdModi = nullptr;
    LButton* m_pBtnEdit = nullptr;
    LButton* m_pBtnPay = nullptr;
    LCheckBox* m_pChkSex0 = nullptr;
    LCheckBox* m_pChkSex1 = nullptr;
    LButton* m_pBtnVip = nullptr;
    LLabelTTF* m_pLbNickname = nullptr;
    LLabelTTF* m_pLbValues[kValueLabels] = {};
    LWindow* m_pWInfo = nullptr;
    LWindow* m_pWBack = nullptr;
    LWindow* m_pWContent = nullptr;
    LImage* m_pImgRight = nullptr;
    LImage* m_pImgLeft = nullptr;
    LImage* m_pImgDown = nullptr;
    LWindow* m_pWPsdModi = nullptr;
    LWindow* m_pWPsdBack = nullptr;
    LButton* m_pBtnPsdOk = nullptr;
    LButton* m_pBtnPsdClose = nullptr;
    LEditBox* m_pEdPsd[3] = {};
    LLabelTTF* m_pLbPsdHint = nullptr;
    std::string m_sPsdUrl;
    std::string m_sSexUrl;
    std::string m_sNicknameUrl;
    LEditBox* m_pEdNickname = nullptr;
    LWindow* m_pWBindPhone = nullptr;
    LButton* m_pBtnBindPhone = nullptr;
    std::string m_sPayPointUrl;
    bool m_bLayoutLoaded = false;
    bool m_bHasFrame = false;

    // Bank.
    LWindow* m_pWBank = nullptr;
    LWindow* m_pWBankDesk = nullptr;
    LWindow* m_pWAtmDesk = nullptr;
    LWindow* m_pWAtm = nullptr;
    LWindow* m_pWAtmCap = nullptr;
    LLabelTTF* m_pLbBankGold = nullptr;
    LLabelTTF* m_pLbBankSilver = nullptr;
    LCheckBox* m_pCbBankSave = nullptr;
    LCheckBox* m_pCbBankLoad = nullptr;
    LImage* m_pImgTakeGold = nullptr;
    LImage* m_pImgSaveGold = nullptr;
    LImage* m_pImgTakeSilver = nullptr;
    LImage* m_pImgSaveSilver = nullptr;
    LEditBox* m_pEdBankGold = nullptr;
    LEditBox* m_pEdBankSilver = nullptr;
    LEditBox* m_pEdPswd2 = nullptr;
    LButton* m_pBtnBankOk = nullptr;
    LRichText* m_pRtNote = nullptr;
    std::string m_sQueriedAccount;
    std::string m_sBankUrl;
    bool m_bBankLaidOut = false;
    bool m_bBankInfoKnown = false;
    int32_t m_nBankGold = 0;
    int32_t m_nBankSilver = 0;

    // Avatar chooser.
    LWindow* m_pWPicModi = nullptr;
    LWindow* m_pWPicBack = nullptr;
    LButton* m_pBtnPicOk = nullptr;
    LButton* m_pBtnPicClose = nullptr;
    LCheckBox* m_pChkBoy = nullptr;
    LCheckBox* m_pChkGirl = nullptr;
    LListView* m_pLvHeadList = nullptr;
    engine::ValueMap* m_pPicSection = nullptr;
    int m_nChosenIdx = 0;
    int m_nShownIdx = 0;
};

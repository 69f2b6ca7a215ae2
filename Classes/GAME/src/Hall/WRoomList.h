#pragma once
// The hall's room list: the keeper of the room records the server sends, a horizontally
// scrolling list of the rooms of one section, entry into a room, the automatic room choice,
// the gold box with its quick-pay button, and pictures by id for the star rooms. The star
// rooms' own part (header, panel, star items) lives in WRoomListStar.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LLabelTTF.h"
#include "LWindow.h"
#include "LayoutReads.h"
#include "Packets/RoomTaskPackets.h"
#include "Packets/SideGamePackets.h"
#include "engine/Types.h"

namespace engine {
class Armature;
class HttpClient;
class HttpResponse;
class Node;
}
class LButton;
class LImage;
class LLabelTTF;
class LListView;

class WRoomList : public LWindow {
public:
    // One label's placement on a room button.
    struct BTNROOMITEMSETUP {
        engine::Vec2 pos;
        engine::Size size;
        int fontSize = 0;
        engine::Color3B color{0, 0, 0};
        int align = 0;
        uint8_t present = 0;
    };
    // How every room button is drawn.
    struct BTNROOMSETUP {
        BTNROOMITEMSETUP name;
        BTNROOMITEMSETUP rate;
        BTNROOMITEMSETUP limit;
        std::string filename;
        std::string rateFont;
        engine::Vec2 ccpHot;
        std::string hotFile;
        std::string hotBack;
        std::string hotRecommend;
        std::string iconPath;
        engine::Vec2 ccpIcon;
        std::string pos;
    };

    static WRoomList* create() { return createHeld<WRoomList>(); }
    ~WRoomList() override;

    bool init() override;
    void setVisible(bool visible) override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the section again where changed says it changed: changed(nullptr, entry) for an
    // entry of the section, changed(entry, key) for an entry inside one (either also when it
    // was replaced whole), changed(nullptr, nullptr) for the window's own fields. Each control
    // of a changed entry reads again, the star part's changed controls, the room buttons'
    // setup of "list".
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    // Replaces the records (a copy) and rebuilds the list.
    void setRoomCount(int count, const Packets::ROOMINFO* records);
    // Rebuilds the list for the current section.
    void showRoomList();
    // The header: gold box outside section 2, the star header in it.
    void refreshRoomInfo();
    void addRoomItem(const Packets::ROOMINFO& record, int n, uint8_t section);
    void addNormalRoomItem(const Packets::ROOMINFO& record, int n);
    void onBtnRoomClick(LControl* sender, const engine::Vec2& point);
    // The close button: the hall's back chain.
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void enterRoom(int id);
    // The room of the current section with the largest minimum gold the own gold covers one
    // and a half times (first record of equals), or -1.
    int autoGetRoomId();
    int autoEnterRoom();
    // Minimum gold of the room, 0 for an id without a record.
    int getRoomMingold(int id);
    void cleanArmature();

    int roomCount() const { return static_cast<int>(m_vRooms.size()); }
    std::vector<Packets::ROOMINFO>& rooms() { return m_vRooms; }
    // The record of a room id, or null (ids index the records only from 0 to roomCount - 1).
    const Packets::ROOMINFO* record(int id) const;
    int currentRoomID() const { return m_nCurrentRoom; }
    // Layout section of the table scene for a section 0 to 3; empty outside.
    std::string tableSectionName(int section) const;

    // ---- pictures by id (star avatars) ----------------------------------------------------
    void loadImg(LImage* image, int id, bool download);
    void loadImgRequest(const std::string& url, const std::string& tag);
    void loadImgResponse(engine::HttpClient* client, engine::HttpResponse* response);
    size_t pendingAvatarCount() const { return m_vPendingAvatars.size(); }

    // ---- star part (WRoomListStar.cpp) -----------------------------------------------------
    // Layout steps of the star header, panel and star item setup.
    void readStarFromPlist(engine::ValueMap* section);
    // Section 2 shows the star header, any other hides it.
    void showStarHeader(bool show);
    // The tap's star selection for the record tapped.
    void selectStarForRoom(int id);

    // ---- controls (tests and the hall reach them) -----------------------------------------
    LWindow* getMainWindow() const { return m_pBack; }
    LListView* getList() const { return m_pList; }
    LWindow* getGoldBox() const { return m_pGoldBack; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    LButton* getShopButton() const { return m_pBtnToShop; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    const BTNROOMSETUP& getRoomSetup() const { return m_roomSetup; }
    // The room button of a room id, or null.
    LButton* getRoomButton(int id) const;

    // The records, indexed by room id.
    std::vector<Packets::ROOMINFO> m_vRooms;
    // The section listed (curSection).
    uint8_t m_btSection = 0;
    // The room last asked for (reqRoomId), -1 at start.
    int m_nRoomId = -1;
    // Table layout sections for sections 0 to 3 ("gtSectionName").
    std::string m_sTableSectionNames[4];
    // Star avatar setup: the default picture and the download address prefix.
    std::string m_sDefaultAvatar;
    std::string m_sAvatarPath;
    // The star rooms' donation animations.
    std::vector<engine::Node*> m_vDonateArmatures;


    // ---- star rooms and fan clubs ------------------------------------------------------------
    // One star as the client keeps it (texts UTF-8, the weekly score a whole number).
    struct TCLIENTFSTINFO_C {
        int64_t starId = 0;
        std::string name;
        int32_t valueG = 0;
        int32_t valueH = 0;
        int32_t weekScore = 0;
        uint8_t valueK[8] = {};
        int32_t fans = 0;
        int32_t valueL = 0;
        uint8_t superstar = 0;
        int32_t joinGold = 0;
        int32_t starGold = 0;
        std::string motto;
        int16_t roomId = -1;
        int32_t avatarId = 0;
    };
    struct FLOWERINFO_C {
        uint32_t flowerId = 0;
        std::string name;
        // The fourth is the price in gold, the fifth the picture's number.
        int32_t values[5] = {};
    };
    // A star room item's look ("listStar" / "wRoombar").
    struct STARROOMSETUP {
        std::string filename;
        std::string iconPath;
        std::string deAvatar;
        std::string sAvatarPath;
        engine::Vec2 ccpIcon;
        engine::Vec2 ccpAvatar;
        std::string pos;
    };
    static TCLIENTFSTINFO_C starFromWire(const Packets::FSTRECORD& record);
    static FLOWERINFO_C flowerFromWire(const Packets::FLOWERRECORD& record);
    // A double as a whole number within the i32 range (NaN 0).
    static int32_t wholeNumber(double value);
    // Base-5 digits of intimacy / 50, most significant first (at most 8 levels).
    static std::vector<int> mxDigits(int intimacy);

    // Builds the star header, the item setup and the star panel from the room list's section.
    void readStarLayout(engine::ValueMap* section);
    // Reads the star part again where changed (see rereadLayout) says it changed: the controls
    // and texts of the changed entries, or the whole part when what it makes changed.
    void rereadStarLayout(engine::ValueMap* section, const LayoutReads::Changed& changed);
    // The n-th item of the star list, in the list the star items go into.
    void addStarRoomItem(const Packets::ROOMINFO& room, int n);
    // Rebuilds the star items of section 2 (the rooms of the section, then the star without a room).
    void showStarRooms();
    // Removes the items' donation figures (the list is being rebuilt).
    void clearDonateArmatures();
    void showStarInfo();
    void refreshMXInfo();
    // Draws intimacy marks into the control; the number of marks drawn.
    int addMXPoint(LControl* control, int intimacy, int perRow, bool more);
    void onBtnStarInfoClick(LControl* sender, const engine::Vec2& point);
    void onBtnDonateClick(LControl* sender, const engine::Vec2& point);
    void onBtnStarRoomClosClick(LControl* sender, const engine::Vec2& point);
    void onStarInfoClick(LControl* sender, const engine::Vec2& point);
    // An item's enter button: selects the room's first star, then enters the room.
    void onBtnStarEnterClick(LControl* sender, const engine::Vec2& point);
    void onMsgResult(LControl* sender);
    // The first star record of the room, or -1.
    int starIndexOfRoom(int roomId) const;
    int starIndexOfId(int64_t starId) const;
    // Star avatars by id from the writable directory; the default avatar while missing.
    void loadStarAvatar(LImage* image, int avatarId, bool download);

    LWindow* getStarPanel() const { return m_pStarPanel; }
    LWindow* getStarHeader() const { return m_pMyStarInfo; }
    LWindow* getHeaderMarks() const { return m_pWMXPoint; }
    LWindow* getPanelMarks() const { return m_pWMyMXPoint; }
    LLabelTTF* getStarLabel(const char* key) const;
    LButton* getStarButton(const char* key) const;
    const STARROOMSETUP& getStarSetup() const { return m_starSetup; }

    std::vector<TCLIENTFSTINFO_C> starRecords;
    std::vector<FLOWERINFO_C> flowerRecords;
    int64_t myFstId = 0;
    double myCSPoint = 0;
    double myMXPoint = 0;
    int lastMXLevel = -1;
    int64_t selStarId = 0;
    int selStarIndex = -1;
    // The list the star items go into (the room list's own list).
    LListView* m_pStarListView = nullptr;
    std::vector<engine::Armature*> donateArmatures;

private:
    STARROOMSETUP m_starSetup;
    engine::Size m_starSize;
    engine::ValueMap* m_pDonateDict = nullptr;
    LWindow* m_pMyStarInfo = nullptr;
    LLabelTTF* m_pLbMyFst = nullptr;
    LLabelTTF* m_pLbCSPoint = nullptr;
    LWindow* m_pWMXPoint = nullptr;
    LLabelTTF* m_pLbStarHint = nullptr;
    LWindow* m_pStarPanel = nullptr;
    LWindow* m_pWMyMXPoint = nullptr;
    std::vector<std::pair<std::string, LLabelTTF*>> m_vStarLabels;
    std::vector<std::pair<std::string, LButton*>> m_vStarButtons;
    LImage* m_pStarPic = nullptr;
    // The star part's layout reads, kept for rereadStarLayout(), and whether the header and
    // the panel were there to read.
    LayoutReads m_vStarReads;
    bool m_bStarPartsRead[2] = {false, false};
    // The star items' look ("listStar" / "wRoombar").
    void readStarSetup(engine::ValueMap* section);
    template <class C>
    void starRead(C* control, engine::ValueMap* dict, const char* sub, const char* key);
    template <class T>
    friend T* createHeld();
    WRoomList() = default;

    // The controls and setups of the section's entries, those changed names (all without it).
    void readParts(engine::ValueMap* section, const LayoutReads::Changed& changed);
    static void loadBtnRoomItemSetup(engine::ValueMap* dict, const char* key, BTNROOMITEMSETUP& out);
    void clearPendingAvatars();

    LWindow* m_pBack = nullptr;
    LListView* m_pList = nullptr;
    LButton* m_pBtnClose = nullptr;
    LWindow* m_pShadow = nullptr;
    LWindow* m_pTitleBack = nullptr;
    LWindow* m_pGoldBack = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LButton* m_pBtnToShop = nullptr;
    BTNROOMSETUP m_roomSetup;
    int m_nCurrentRoom = -1;
    // Held (retained) until their picture arrives or the list is rebuilt.
    std::vector<LImage*> m_vPendingAvatars;
    long long m_nShownGold = -1;
};

#pragma once
// The hall's room list. Stand-in until the hall is built: the data room entry fills.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/RoomTaskPackets.h"
#include "Packets/SideGamePackets.h"

namespace engine {
class Armature;
}
class LButton;
class LImage;
class LLabelTTF;
class LListView;

class WRoomList : public LWindow {
public:
    static WRoomList* create() { return createHeld<WRoomList>(); }
    // The rooms, indexed by room id.
    std::vector<Packets::ROOMINFO>& rooms() { return m_vRooms; }

    std::vector<Packets::ROOMINFO> m_vRooms;
    // The section listed (the game type of its rooms).
    uint8_t m_btSection = 0;
    // The room the player is in, -1 for none.
    int m_nRoomId = -1;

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
};

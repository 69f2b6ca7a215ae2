/*
 * Builds a user from the server's record and supplies the default behaviour of the hooks that
 * message handlers call. setUserData derives the VIP level, voice folder and head picture from the
 * record, and the constructor runs it first. Later messages change the same record, and getInfo
 * turns it into rich text. Hooks that need the table scene or a seat face cope with its absence by
 * logging. Parked messages stay referenced until the destructor releases them or
 * takeParkedMessages hands them over.
 */
#include "Player.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "CommonLayout.h"
#include "GameScene.h"
#include "NetManager.h"
#include "Packet.h"
#include "PlayerManager.h"
#include "SceneManager.h"
#include "UIConfig.h"
#include "Hall/SceneRoom.h"
#include "Table/CardChecker.h"
#include "Table/SceneGame.h"
#include "Table/WPlayerFace.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// Message ids whose holds the default hooks release; they must match the ids the holds were placed
// under.
constexpr uint16_t kTurnId = 27;
constexpr uint16_t kDealId = 20;
constexpr uint16_t kReconnectId = 41;
constexpr const char* kHeadKey = "headIdx4";

// A random index in [from, to]; 0 for an empty range.
int randomIn(int from, int to) {
    if (to < from) return 0;
    return from + std::rand() % (to - from + 1);
}

std::string vformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

Player::Player(const Packets::CLIENTUSER& user) {
    // A virtual call inside a constructor reaches Player's own version, so a derived class's
    // override does not run here. m_pChecker is still null at this point.
    setUserData(user);
    m_pChecker = new CardChecker();
    m_vMsgs.reserve(4);
    m_vHandSprites.reserve(20);
    m_vPlayedSprites.reserve(20);
    m_sBoundPhone.clear();
}

Player::~Player() {
    for (Packet* message : m_vMsgs) message->release();
    delete m_pChecker;
}

// VIP heads come first in the index range. With 10 faces, 4 of them VIP, a VIP player gets 0 to 3
// and others 4 to 9.
int Player::randomHead() const {
    CommonLayout* layout = CommonLayout::singleton();
    int faces = layout ? layout->faceCount : 0;
    int vipFaces = layout ? layout->vipFaceCount : 0;
    // An empty range (counts not configured, or no VIP heads) gives head 0.
    if (m_btVipLevel > 0) return vipFaces > 0 ? randomIn(0, vipFaces - 1) : 0;
    return faces > vipFaces ? randomIn(vipFaces < 0 ? 0 : vipFaces, faces - 1) : 0;
}

void Player::setUserData(const Packets::CLIENTUSER& user) {
    // 1, 2
    m_User = user;
    // The texts are shown and compared: never without their end.
    m_User.account[sizeof m_User.account - 1] = '\0';
    m_User.nickname[sizeof m_User.nickname - 1] = '\0';
    m_User.region[sizeof m_User.region - 1] = '\0';
    m_User.guildName[sizeof m_User.guildName - 1] = '\0';
    m_User.guildPosition[sizeof m_User.guildPosition - 1] = '\0';
    // Bits 3 to 6 hold the level, 0 to 15, and must be read before the next line keeps only bit 0,
    // the sex. Flags 0x29 give level 5 and female.
    m_btVipLevel = static_cast<uint8_t>((m_User.flags & 0x78) >> 3);
    m_User.flags &= 1;
    // 3, 4
    m_sRankText.clear();
    m_sVoiceDir = std::string("sound/0/") + (isFemale() ? "girl/" : "boy/");
    // 5
    CommonLayout* layout = CommonLayout::singleton();
    m_sHeadPath = layout ? layout->facePath : std::string();
    m_sInfoHeadPath = m_sHeadPath;
    // 6
    int head = randomHead();
    // 7
    Player* me = PlayerManager::Myself();
    // While no own player is registered, the user being set up is treated as the own one and takes
    // the stored head.
    if (me == this || !me) {
        int faces = layout ? layout->faceCount : 0;
        int vipFaces = layout ? layout->vipFaceCount : 0;
        int stored = UIConfig::readInt(kHeadKey, 0);
        // A stored head is replaced when it is out of range or is a VIP head without VIP level:
        // with 4 VIP faces, a stored 2 is refused at level 0. The new choice is saved, so it stays
        // the same next time.
        if (stored < 0 || stored > faces - 1 || (stored < vipFaces && m_btVipLevel == 0)) {
            UIConfig::writeInt(kHeadKey, head);
            UIConfig::flush();
        } else {
            head = stored;
        }
    }
    // 8
    std::string name = std::string(isFemale() ? "girl" : "boy") + vformat("%d.png", head);
    m_sHeadPath += name;
    m_sInfoHeadPath += name;
}

// An override that does not call this version has to release the hold itself; the same goes for
// outCards.
void Player::turnOutCard(uint8_t) { NetManager::UnblockProcess(kTurnId); }

void Player::outCards(const uint8_t*, int, CARDTYPE, uint8_t) { NetManager::UnblockProcess(kDealId); }

void Player::reconnect(Packets::SCReconnect*) {
    if (SceneGame* table = SceneGame::tableScene())
        table->playReConnectCurPlayTurnOutCard(0);
    else
        engine::log("Player::reconnect: no table scene");
    // Also reached without a table scene, so the hold does not outlast the message.
    NetManager::UnblockProcess(kReconnectId);
}

void Player::doReady() {
    m_btReady = 1;
    m_btPlaying = 1;
    hideTimer();
}

void Player::returnTable(bool) {
    // Other players leave here with their ready mark unchanged.
    if (PlayerManager::Myself() != this) return;
    SceneGame* table = SceneGame::tableScene();
    if (!table)
        engine::log("Player::returnTable: no table scene");
    else if (engine::Director::getInstance()->getRunningScene() != table)
        SceneManager::changeScene(table);
    m_btReady = 0;
}

void Player::gameOver() {
    m_btInRound = 0;
    m_btReady = 0;
    m_btPlaying = 0;
}

void Player::leaveTable() { m_vHandSprites.clear(); }

std::string Player::soundFileFor(const char* name) const {
    if (!name) return std::string();
    // Otherwise the voice folder is put in front: "hi" for a female player gives
    // "sound/0/girl/hi.ogg".
    if (name[0] == '/') return name;
    return m_sVoiceDir + name + ".ogg";
}

void Player::playSound(const char* name, const char* chat) {
    if (name && UIConfig::singeton()->playEffect) engine::Audio::getInstance()->playEffect(soundFileFor(name));
    // The bubble does not depend on the sound setting. Only seats 0 to 4 have one; a player not
    // yet seated has -1.
    if (!chat || m_nRelativeSeat < 0 || m_nRelativeSeat > 4) return;
    SceneGame* table = SceneGame::tableScene();
    WPlayerFace* face = table ? table->getPlayerFace(m_nRelativeSeat) : nullptr;
    if (face)
        face->showChat(chat);
    else
        engine::log("Player::playSound: no seat face for %d", m_nRelativeSeat);
}

std::string Player::getInfo() {
    CommonLayout* layout = CommonLayout::singleton();
    std::string gold = layout ? layout->goldName : std::string();
    std::string diamond = layout ? layout->diamondName : std::string();
    std::string love = layout ? layout->loveName : std::string();
    std::string s;
    if (!m_sHonourTitle.empty()) s += "<C=$FFFF00>荣誉称号：</>" + m_sHonourTitle + "\n";
    if (m_btVipLevel > 0) s += "<C=$FFFF00>VIP等级：</>" + vformat("%d\n", m_btVipLevel);
    s += std::string("<C=$FFFF00>昵称：</>") + m_User.nickname + "\n";
    s += std::string("<C=$FFFF00>来自：</>") + m_User.region + "\n<C=$FFFF00>" + gold + vformat("：</>%d\n", m_User.gold);
    if (PlayerManager::Myself() == this) s += "<C=$FFFF00>" + diamond + vformat("</>：%d\n", m_User.diamonds);
    if (m_nLovePoints > 0) s += "<C=$FFFF00>" + love + vformat("：</>%d\n", m_nLovePoints);
    SceneRoom* room = SceneRoom::singleton();
    if (room && room->m_nMatchId != 0 && room->m_nMatchState == 2)
        s += vformat("<C=$FFFF00>比赛积分：</>%d\n", m_nMatchScore);
    s += "<C=$FFFF00>等级：</>" + vformat("%d", static_cast<int>(m_User.level)) + "\n<C=$FFFF00>经验：</>" +
         vformat("%d/%d\n<C=$FFFF00>胜率：</>", static_cast<int>(m_User.experience), static_cast<int>(m_User.nextLevelExperience));
    // Summed as long long so the four counts cannot overflow an int. Zero games skips the
    // division; 3 wins in 8 games gives 37.50%.
    long long games = static_cast<long long>(m_User.wins) + m_User.losses + m_User.thirdGameCount + m_User.fourthGameCount;
    if (games != 0)
        s += vformat("%.2f%%\n", static_cast<double>(static_cast<float>(m_User.wins) * 100.0f / static_cast<float>(games)));
    else
        s += "不统计\n";
    s += "<C=$FFFF00>魅力：</>" + vformat("%d\n", m_User.charm);
    if (m_User.guildName[0]) {
        s += std::string("<C=$FFFF00>公会：</>") + m_User.guildName + "\n";
        if (m_User.guildPosition[0]) s += std::string("<C=$FFFF00>职位：</>") + m_User.guildPosition + "\n";
    }
    return s;
}

void Player::sendMsg(Packet* message) {
    if (!message) {
        engine::log("Assert failed: %s", "Argument must be non-nil");
        return;
    }
    // Paired with the release in the destructor; whoever takes the parked messages takes over this
    // reference.
    message->retain();
    m_vMsgs.push_back(message);
}

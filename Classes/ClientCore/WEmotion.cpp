/*
 * Shows a list of phrases for one class and the own player's sex, and sends the picked one to the
 * server. Reading the layout also loads the phrases from emotion.plist, resolves each sound to a
 * file path and queues the files found neither among the resources nor in the writable folder.
 * Queued files are fetched in a chain, where each finished request starts the next. A list button
 * carries class and id packed into its tag, and that same number goes out in the packet. After a
 * pick the panel hides and the table's emotion button stays disabled until a timer runs out.
 */
#include "WEmotion.h"

#include <cstdio>

#include "CreateHeld.h"
#include "LBaseSprite.h"
#include "LButton.h"
#include "LCheckBox.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LListItem.h"
#include "LListView.h"
#include "LPlistReader.h"
#include "NetManager.h"
#include "Packets/AllPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "UIConfig.h"
#include "Table/SceneGame.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Plist.h"

namespace {

constexpr int kEntriesPerClass = 10;
constexpr int kEmotionRestMs = 8000;
constexpr int kValuePerId = 256;

// An entry of another type counts as missing, so the callers need only a null check before reading
// it.
const engine::ValueMap* mapAt(const engine::ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end() || it->second.getType() != engine::Value::Type::MAP) return nullptr;
    return &it->second.asValueMap();
}

// Without an own player this gives 0, the same as for one who is not female.
int ownSex() {
    Player* me = PlayerManager::Myself();
    return me && me->isFemale() ? 1 : 0;
}

// The folder part of a path ("" without one).
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

WEmotion* WEmotion::create() { return createHeld<WEmotion>(); }

WEmotion::~WEmotion() = default;

bool WEmotion::init() {
    if (!LWindow::init()) return false;
    m_pShade = LWindow::create();
    if (!m_pShade) return false;
    m_pShade->setCanTouch(false);
    addChild(m_pShade);
    for (int i = 0; i < kClassCount; ++i) {
        m_pChkClass[i] = LCheckBox::create(this, &WEmotion::onChkClassClick);
        if (!m_pChkClass[i]) return false;
        // The last argument is the tag, which onChkClassClick reads back as the class number.
        addChild(m_pChkClass[i], i, i);
        // Shown only once readFromPlist finds a section for it, so a class without a layout has no
        // visible box.
        m_pChkClass[i]->setVisible(false);
    }
    m_pList = LListView::create();
    if (!m_pList) return false;
    addChild(m_pList);
    // Comes last because readFromPlist uses the shade, the boxes and the list made above.
    if (engine::ValueMap* box = getSectionByKey(UIConfig::sharedDict(), "CommonBox")) readFromPlist(box, "emotion");
    return true;
}

std::vector<VOICEEMOTION> WEmotion::parseEmotions(const engine::ValueMap& dict, std::string* url) {
    std::vector<VOICEEMOTION> out;
    if (url) *url = LPlistReader::getString(dict, "downloadUrl");
    char key[16];
    for (int sex = 0; sex < 2; ++sex) {
        std::snprintf(key, sizeof key, "sex%d", sex);
        const engine::ValueMap* sexDict = mapAt(dict, key);
        if (!sexDict) continue;
        for (int cls = 0; cls < kClassCount; ++cls) {
            std::snprintf(key, sizeof key, "class%d", cls);
            const engine::ValueMap* classDict = mapAt(*sexDict, key);
            if (!classDict) continue;
            for (int n = 0; n < kEntriesPerClass; ++n) {
                std::snprintf(key, sizeof key, "%d", n);
                const engine::ValueMap* entry = mapAt(*classDict, key);
                // Entries must be numbered from 0 without gaps: with 0, 1 and 3 present, only the
                // first two are read. A bad id, by contrast, skips just that entry.
                if (!entry) break;
                int id = LPlistReader::getInt(*entry, "ID");
                // The wire carries the id in one byte.
                if (id <= 0 || id > 255) continue;
                VOICEEMOTION e;
                e.id = static_cast<uint16_t>(id);
                e.emotionClass = static_cast<uint8_t>(cls);
                e.sex = static_cast<uint8_t>(sex);
                e.description = LPlistReader::getString(*entry, "desc");
                e.sound = LPlistReader::getString(*entry, "sound");
                e.time = LPlistReader::getInt(*entry, "time");
                out.push_back(e);
            }
        }
    }
    return out;
}

void WEmotion::loadEmotions() {
    // A second read replaces the phrases, and a missing plist leaves none. The download queue is
    // not cleared here.
    m_vEmotions.clear();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename("emotion.plist");
    if (path.empty()) {
        engine::log("WEmotion: no emotion.plist");
        return;
    }
    engine::ValueMap dict = engine::loadPlistDictionary(path);
    m_vEmotions = parseEmotions(dict, &m_sDownloadUrl);
    // Without a download address the sounds keep the bare names from the plist.
    if (m_sDownloadUrl.empty()) return;
    const std::string writable = files->getWritablePath();
    for (VOICEEMOTION& e : m_vEmotions) {
        // A name that climbs out of the sound folder is never fetched or written.
        if (e.sound.empty() || e.sound.find("..") != std::string::npos || e.sound[0] == '/') {
            engine::log("WEmotion: refused sound name %s", e.sound.c_str());
            continue;
        }
        std::string rel = std::string("sound/0/") + (e.sex == 1 ? "girl/" : "boy/") + e.sound + ".ogg";
        std::string bundled = files->fullPathForFilename(rel);
        // A file found through the resource search wins over the copy in the writable folder.
        if (!bundled.empty()) {
            e.sound = bundled;
            continue;
        }
        engine::log("文件不存在：%s", rel.c_str());
        std::string local = writable + rel;
        if (!files->isFileExist(local)) {
            engine::log("SD文件不存在：%s", local.c_str());
            bool queued = false;
            // Several phrases can name the same sound, and an earlier read may have queued it, so
            // each path waits in the queue once.
            for (const std::string& d : m_dDownloads) queued = queued || d == rel;
            if (!queued) m_dDownloads.push_back(rel);
        }
        // Set even while the file is still to be fetched, so the phrase already points to where
        // the download will land.
        e.sound = local;
    }
}

void WEmotion::readFromPlist(engine::ValueMap* dict, const char* key) {
    // Runs before the section is looked up, so the phrases load even when the layout lacks this
    // key.
    loadEmotions();
    if (engine::ValueMap* section = getSectionByKey(dict, key)) {
        LWindow::readFromPlist(dict, key);
        char name[16];
        for (int i = 0; i < kClassCount; ++i) {
            std::snprintf(name, sizeof name, "chkClass%d", i);
            if (!getSectionByKey(section, name)) continue;
            m_pChkClass[i]->readFromPlist(section, name);
            m_pChkClass[i]->setVisible(true);
        }
        m_pList->readFromPlist(section, "list");
        m_pList->setScrollbarStyle(SCROLLBAR_NONE);
        if (getSectionByKey(section, "wShadeD")) m_pShade->readFromPlist(section, "wShadeD");
    }
    if (!m_dDownloads.empty() && !m_sDownloadUrl.empty()) startDownload();
}

// The pointer leads into m_vEmotions, so it is valid only until the next loadEmotions.
const VOICEEMOTION* WEmotion::getEmotion(int id, int emotionClass) const {
    for (const VOICEEMOTION& e : m_vEmotions)
        if (e.id == id && e.emotionClass == emotionClass) return &e;
    return nullptr;
}

void WEmotion::startDownload() {
    if (m_dDownloads.empty()) return;
    std::string rel = m_dDownloads.front();
    // Removed before sending, so a failed file is not tried again from this queue entry and the
    // chain always moves on.
    m_dDownloads.pop_front();
    // Joined without a separator, so the address has to bring its own trailing slash.
    std::string url = m_sDownloadUrl + rel;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    // The callback reads the relative path back from the tag to know where to store the reply.
    request->setTag(rel);
    request->setMaxReplySize(engine::HttpRequest::kFileReplyLimit);
    request->setResponseCallback(this, &WEmotion::onHttpRequestCompleted);
    engine::log("下载资源文件：%s", url.c_str());
    if (!engine::HttpClient::getInstance()->send(request)) {
        engine::log("下载资源失败，错误码：%d，文件：%s", 0, rel.c_str());
        // A request that could not be sent gets no callback to continue the chain, so the next
        // file is started here; the recursion ends with the queue.
        startDownload();
    }
}

void WEmotion::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (response && response->getRequest()) {
        const std::string& rel = response->getRequest()->getTag();
        // Only a whole reply lands; a cut transfer leaves the file missing for the next start.
        if (response->isSucceeded() && response->getResponseCode() == 200) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            std::string path = files->getWritablePath() + rel;
            const std::vector<char>& data = response->getResponseData();
            // The folder has to exist before the write. The atomic write keeps a half-written file
            // from appearing under the final name, where loadEmotions would take it for complete.
            if (files->createDirectory(folderOf(path)) && files->writeFileAtomic(path, data.data(), data.size()))
                engine::log("资源文件已下载：%s", path.c_str());
            else
                engine::log("WEmotion: cannot write %s", path.c_str());
        } else {
            engine::log("下载资源失败，错误码：%d，文件：%s", static_cast<int>(response->getResponseCode()), rel.c_str());
        }
    }
    // Reached after success, failure or a null response alike, so one bad file does not hold up
    // the rest.
    startDownload();
}

void WEmotion::setVisible(bool visible) {
    if (visible == isVisible()) return;
    LWindow::setVisible(visible);
    LControl::setNeedCloseControl(this, !visible);
    if (!visible) return;
    bool anyChecked = false;
    for (LCheckBox* box : m_pChkClass) anyChecked = anyChecked || box->isChecked();
    // The list from last time is still right unless the own player's sex has changed or no class
    // was ever picked.
    if (m_nListSex == ownSex() && anyChecked) return;
    // The box must be checked before the handler is called, because for an unchecked box the
    // handler only checks it again and fills nothing.
    m_pChkClass[0]->setChecked(true);
    onChkClassClick(m_pChkClass[0], engine::Vec2());
}

void WEmotion::onChkClassClick(LControl* sender, const engine::Vec2&) {
    auto* box = dynamic_cast<LCheckBox*>(sender);
    if (!box) return;
    // Clicking the class already chosen unchecks its box; it is checked again and the list stays
    // as it is, so one class remains selected.
    if (!box->isChecked()) {
        box->setChecked(true);
        return;
    }
    for (LCheckBox* other : m_pChkClass)
        if (other != box) other->setChecked(false);
    const int cls = box->getTag();
    const int sex = ownSex();
    // Remembered so that setVisible can tell whether the list still fits the own player.
    m_nListSex = sex;
    m_pList->clean();
    engine::ValueMap* section = getSectionByKey(getSectionByKey(UIConfig::sharedDict(), "CommonBox"), "emotion");
    engine::ValueMap* itemBack = getSectionByKey(section, "wItemBack");
    for (const VOICEEMOTION& e : m_vEmotions) {
        if (e.emotionClass != cls || e.sex != sex) continue;
        // The class sits in the low byte and the id above it: class 1 with id 3 gives 1 + 256 * 3
        // = 769. As ids end at 255, the value fits the packet's 16 bits.
        const int value = cls + kValuePerId * e.id;
        LListItem* row = LListItem::create();
        LWindow* item = LWindow::create();
        LButton* button = LButton::create(this, &WEmotion::onItemClick);
        LLabelTTF* label = LLabelTTF::create(e.description.c_str(), "sans", 26);
        LImage* line = LImage::create();
        // If one part could not be made, the others are released by hand, as none has a parent
        // yet, and the phrase is left out.
        if (!row || !item || !button || !label || !line) {
            for (LControl* c : {static_cast<LControl*>(row), static_cast<LControl*>(item),
                                static_cast<LControl*>(button), static_cast<LControl*>(label),
                                static_cast<LControl*>(line)})
                if (c) c->release();
            continue;
        }
        m_pList->addChild(row);
        item->readFromPlist(section, "wItemBack");
        button->setTag(value);
        button->readFromPlist(itemBack, "ItemBtn");
        label->readFromPlist(itemBack, "ItemDesc");
        // The label and the line take no touches, so a tap on them is left to the button.
        label->setCanTouch(false);
        line->readFromPlist(itemBack, "ItemSplitLine");
        line->setCanTouch(false);
        item->addChild(button);
        item->addChild(label);
        item->addChild(line);
        // The row may not take the item, so its parent is checked next; an item left without this
        // parent gives up its creation reference instead of leaking.
        row->addSubitem(item, 0);
        // Placing the sub-item sets its tag; a list without columns leaves it to us.
        if (item->getParent() == row)
            item->setTag(value);
        else
            item->giveUpCreationReference();
    }
}

void WEmotion::onItemClick(LControl* sender, const engine::Vec2&) {
    if (!sender) return;
    Packets::CSVoiceEmotion packet;
    // The sender is a list button, whose tag is already the packed value.
    packet.emotion = static_cast<uint16_t>(sender->getTag());
    NetManager::SendPacket(&packet);
    // Comes before the table lookup, so the panel closes even without a table scene.
    setVisible(false);
    SceneGame* table = SceneGame::tableScene();
    if (!table) return;
    table->setbtnEmotionEnable(false);
    // This sprite serves only as a timer: when its life of kEmotionRestMs ends, onEnableEmotion
    // frees the button again.
    LBaseSprite* timer = LBaseSprite::create(nullptr, nullptr, nullptr);
    if (!timer) return;
    timer->setOnDead(this, &WEmotion::onEnableEmotion);
    timer->setLifeLen(kEmotionRestMs);
}

void WEmotion::onEnableEmotion(LBaseSprite*) {
    // Looked up afresh because the table scene may be gone by the time the timer ends.
    if (SceneGame* table = SceneGame::tableScene()) table->setbtnEmotionEnable(true);
}

void WEmotion::visit() {
    if (!isVisible()) return;
    engine::Size s = engine::Director::getInstance()->getWinSize();
    // Drawn before the window itself, so the half-transparent black covers the scene behind but
    // not the panel.
    engine::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(s.width, s.height), engine::Color4F(0, 0, 0, 0.5f));
    LWindow::visit();
}

void WEmotion::onControlNeedClose(LControl* control) {
    // A close request for the panel only hides it, so its list is kept for the next showing.
    if (control == this)
        setVisible(false);
    else
        LControl::onControlNeedClose(control);
}

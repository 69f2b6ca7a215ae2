/*
 * Builds a window from a layout dictionary and keeps three things in step with it: a row of
 * buttons, scrolling scenery behind them and figures on top. readFromPlist throws the old parts
 * away and makes new ones, while rereadLayout touches just the changed parts and falls back to
 * readFromPlist when the set of buttons, the list or the scroll mode changes. On each visible
 * frame visit derives the layers' offsets from the list's scroll position. Each button carries its
 * game id as its tag; the click handlers write that number into the room list as its section and
 * then bring the rooms up or ask the server.
 */
#include "WHallContent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LListItem.h"
#include "LListView.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "SceneHall.h"
#include "SceneManager.h"
#include "WHallCircular.h"
#include "WRoomList.h"
#include "SceneSinggleHall.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

constexpr float kDesignWidth = 960;
// Tiles of one parallax layer at most (the client's layers take three).
constexpr int kMaxTiles = 64;

// Fills one number into a layout key, so "layer%d" with 2 gives "layer2". The format must take
// exactly one int, and a key longer than 31 characters is cut.
std::string numbered(const char* format, int n) {
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// The hall's way to the rooms: the wheel turns, or without a wheel the list just shows.
void bringRooms(WHallContent* content, bool hideContent) {
    SceneHall* hall = SceneHall::singleton();
    if (!hall) return;
    // The hall's buttons go on both routes, with the wheel or without it.
    hall->setBtnsVisible(false);
    WHallCircular* wheel = hall->getCircular();
    if (hall->isNoCircular() || !wheel) {
        if (WRoomList* rooms = hall->getRoomList()) rooms->setVisible(true);
        // A wheel can exist while the hall is set not to use it. Its title images are then hidden,
        // or they would stay up beside the room list.
        if (wheel)
            for (const char* key : {"imgGameTitle", "imgMatchName", "imgOrdinaryName", "imgMoreGameName"})
                if (LImage* name = wheel->getImage(key)) name->setVisible(false);
        // hideContent counts on this route alone; with a wheel in use the content's visibility is
        // left as it is.
        if (hideContent && content) content->setVisible(false);
        return;
    }
    wheel->setRotationIndex(kContentRooms, false);
}

} // namespace

WHallContent* WHallContent::create() { return createHeld<WHallContent>(); }

WHallContent::~WHallContent() = default;

void WHallContent::setVisible(bool v) {
    // Asking for the present state never reaches LWindow, so whatever it does on a change is not
    // done twice.
    if (v != isVisible()) LWindow::setVisible(v);
}

// The far end is the content length less one design width. With a length of 2400 that is 1440: a
// scroll of -30 gives 0, 700 stays 700 and 1500 gives 1440. This keeps the layers still while the
// list is pulled beyond its ends.
float WHallContent::parallaxScroll(float p, float length) {
    if (p < 0) return 0;
    if (p > length - kDesignWidth) return length - kDesignWidth;
    return p;
}

void WHallContent::visit() {
    if (isVisible() && m_bScroll && m_pList) {
        // Offsets are set before LWindow::visit so that this frame already shows them. A scroll of
        // 200 with speed 0.5 puts a layer at x -100; speed 0 leaves it fixed.
        float p = parallaxScroll(m_pList->getScrollPos(), m_fContentLength);
        for (int i = 0; i < kLayers; ++i)
            if (m_pLayers[i]) m_pLayers[i]->setPositionX(-p * m_fSpeeds[i]);
    }
    LWindow::visit();
}

// Takes down what readFromPlist made and empties each slot, so that a rebuild starts from nothing.
void WHallContent::clearParts() {
    // The buttons before the list: those in the list go with it.
    for (LButton* b : m_vButtons)
        if (b->getParent() == this) {
            b->removeFromParent();
            b->giveUpCreationReference();
        }
    m_vButtons.clear();
    if (m_pList) {
        m_pList->removeFromParent();
        m_pList->giveUpCreationReference();
        m_pList = nullptr;
    }
    // The loop variable is a reference to the pointer, so the member slot itself becomes null;
    // visit and showCloudAction test for that.
    for (LWindow*& w : m_pLayers)
        if (w) {
            w->removeFromParent();
            w->giveUpCreationReference();
            w = nullptr;
        }
    for (LWindow*& w : m_pClouds)
        if (w) {
            w->removeFromParent();
            w->giveUpCreationReference();
            w = nullptr;
        }
    for (engine::Armature*& a : m_pAnimations)
        if (a) {
            a->removeFromParent();
            a = nullptr;
        }
}

void WHallContent::readFromPlist(engine::ValueMap* dict, const char* key) {
    // 1
    engine::ValueMap* sec = section(dict, key);
    // Without its section the window keeps the layout it has: this return comes before anything is
    // cleared.
    if (!sec) return;
    LWindow::readFromPlist(dict, key);
    // 2
    clearParts();
    m_pList = LListView::create();
    if (!m_pList) return;
    m_pList->setScrollOrientation(SCROLL_HORIZONTAL);
    m_pList->clean();
    // 3
    engine::ValueMap* scroll = section(sec, "ScrollLayer");
    // The mere presence of a ScrollLayer section picks the mode. With it the buttons live in the
    // list; without it they are direct children of the window and there are no layers, clouds or
    // figures.
    m_bScroll = scroll != nullptr;
    engine::ValueMap* types = section(sec, "gameTypes");
    if (m_bScroll) m_pList->readFromPlist(types, "list");
    // A list without columns has one.
    if (m_pList->getColumnCount() < 1) m_pList->setColumnCount(1);
    // 4: up to the first missing entry.
    for (int k = 0;; ++k) {
        std::string typeKey = numbered("gametype%d", k);
        engine::ValueMap* entry = section(types, typeKey.c_str());
        if (!entry) break;
        LButton* button = LButton::create(this, &WHallContent::onbtnGameTypeClick);
        if (!button) break;
        int kind = readGameType(button, types, typeKey.c_str(), entry);
        // The position from the layout is kept here and set again after addSubitem, so the button
        // stands in its list item where the layout put it.
        engine::Vec2 at = button->getPosition();
        // Entry number and index in m_vButtons are the same, since the loop stops at the first
        // gap. rereadLayout and the figures below rely on that.
        m_vButtons.push_back(button);
        if (m_bScroll) {
            LListItem* item = LListItem::create();
            m_pList->addChild(item);
            item->addSubitem(button, 0);
            button->setPosition(at);
        } else {
            addChild(button);
        }
        button->setTag(kind);
    }
    // 5
    if (m_bScroll) {
        // The list runs sideways, so an item's height is its extent along the scroll: 5 items of
        // 300 give 1500. This must be known before layLayer, which works out its tiles from it.
        m_fContentLength = m_pList->getItemHeight() * static_cast<float>(m_pList->getCount());
        for (int i = 0; i < kLayers; ++i) {
            m_pLayers[i] = adopt(LWindow::create(), this);
            layLayer(i, scroll);
        }
        for (int j = 0; j < kClouds; ++j) {
            m_pClouds[j] = adopt(LWindow::create(), this);
            layCloud(j, scroll);
        }
        // Comes after layCloud, because the movement needs the home positions and starts from
        // where the clouds now stand.
        showCloudAction();
        if (engine::ValueMap* animations = section(scroll, "animation")) {
            for (int k = 0;; ++k) {
                engine::ValueMap* a = section(animations, std::to_string(k).c_str());
                if (!a) break;
                if (k >= kAnimations) {
                    engine::log("WHallContent: animation %d and later ignored (%d slots)", k, kAnimations);
                    break;
                }
                engine::ArmatureDataManager* data = engine::ArmatureDataManager::getInstance();
                data->clearCache();
                data->addArmatureFiles(text(a, "sPng"), text(a, "sPlist"), text(a, "sJson"));
                engine::Armature* armature = engine::Armature::create(text(a, "sName"));
                engine::Vec2 pos;
                LPlistReader::readPoint(*a, "pos", pos);
                armature->setPosition(pos);
                armature->play(0);
                m_pAnimations[k] = armature;
                // Figure k belongs to button k, and its position is then relative to that button.
                // A figure with no button of its number hangs on the window instead.
                if (k < static_cast<int>(m_vButtons.size())) m_vButtons[static_cast<size_t>(k)]->addChild(armature);
                else addChild(armature);
            }
        }
    }
    // 6
    addChild(m_pList);
    // Sized last, when the items are in and the list has its parent.
    m_pList->resize();
}

void WHallContent::layLayer(int i, engine::ValueMap* scroll) {
    std::string layerKey = numbered("layer%d", i);
    LWindow* layer = m_pLayers[i];
    // The tiles of an earlier layout go: the layer's width decides how many there are.
    LControl::releaseChildren(layer);
    // The tiles become children of this layer, so moving the layer in visit carries them along.
    layer->readFromPlist(scroll, layerKey.c_str());
    layer->setCanTouch(false);
    float w = layer->getContentSize().width;
    // A narrow layer would need tiles without end, and tiles that do not advance.
    if (w <= 2) {
        engine::log("WHallContent: layer%d is %.1f wide, no tiles", i, static_cast<double>(w));
    } else {
        // A list laid out far longer than any screen would take tiles without end.
        const double need = std::ceil(static_cast<double>(m_fContentLength) / w);
        int tiles = 0;
        if (need > kMaxTiles) {
            engine::log("WHallContent: layer%d would take %.0f tiles, %d laid", i, need, kMaxTiles);
            tiles = kMaxTiles;
        } else if (need > 0) {
            // The range is checked on the double first, as converting a value too large for int is
            // undefined.
            tiles = static_cast<int>(need);
        }
        for (int l = 0; l < tiles; ++l) {
            LWindow* tile = adopt(LWindow::create(), layer);
            tile->readFromPlist(scroll, layerKey.c_str());
            // Replaces the position read from the layer's entry. Tiles overlap by 2 to leave no
            // seam: with a layer 960 wide and content 2400 long, 3 tiles stand at 958, 1916 and
            // 2874, after the layer's own picture at 0.
            tile->setPosition(engine::Vec2(static_cast<float>(l + 1) * (w - 2), 0));
            tile->setCanTouch(false);
        }
    }
    m_fSpeeds[i] = scroll ? LPlistReader::getFloat(*scroll, numbered("speed%d", i).c_str()) : 0;
}

void WHallContent::layCloud(int j, engine::ValueMap* scroll) {
    LWindow* cloud = m_pClouds[j];
    cloud->readFromPlist(scroll, numbered("cloud%d", j).c_str());
    // The home is taken before the x below is replaced; it is where the cloud returns after each
    // drift.
    m_cloudHomes[j] = cloud->getPosition();
    cloud->setCanTouch(false);
    // A start anywhere from 0 to 899 spreads the clouds over the screen from the first frame.
    cloud->setPositionX(static_cast<float>(lrand48() % 900));
}

int WHallContent::readGameType(LButton* button, engine::ValueMap* types, const char* key, engine::ValueMap* entry) {
    button->readFromPlist(types, key);
    std::string id = text(entry, "gameid");
    // atoi gives 0 for text that is not a number, so such an id counts as section 0 and not as
    // missing.
    return id.empty() ? -1 : std::atoi(id.c_str());
}

void WHallContent::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    // Game types keep their buttons while each changed one is still there and none is added;
    // the layers, the clouds and the list are laid out from all of them.
    engine::ValueMap* types = section(sec, "gameTypes");
    const int count = static_cast<int>(m_vButtons.size());
    // The layers, speeds and clouds lay themselves out again; a scroll layer that comes or
    // goes, or its figures (on the buttons), take the whole window. Without figures before or
    // now, a scroll layer changed as a whole is its layers and clouds.
    engine::ValueMap* scroll = section(sec, "ScrollLayer");
    bool figures = section(scroll, "animation") != nullptr;
    // The figures on screen count too, so a removed animation section is still noticed.
    for (engine::Armature* a : m_pAnimations) figures = figures || a;
    bool whole = !m_pList || (scroll != nullptr) != m_bScroll || (figures && changed("ScrollLayer", "animation")) ||
                 changed("gameTypes", "list");
    // Runs one past the last button to catch an added entry. With 5 buttons, a changed gametype2
    // that still exists is read in place; if it is gone, or if gametype5 now exists, the whole
    // window is rebuilt.
    for (int k = 0; !whole && k <= count; ++k) {
        std::string typeKey = numbered("gametype%d", k);
        if (changed("gameTypes", typeKey.c_str())) whole = (section(types, typeKey.c_str()) != nullptr) == (k == count);
    }
    if (whole) {
        readFromPlist(dict, key);
        return;
    }
    if (changed(nullptr, nullptr)) LWindow::readFromPlist(dict, key);
    for (int k = 0; k < count; ++k) {
        std::string typeKey = numbered("gametype%d", k);
        if (!changed("gameTypes", typeKey.c_str())) continue;
        LButton* button = m_vButtons[static_cast<size_t>(k)];
        // The id may have changed with the entry, so the tag is set anew.
        button->setTag(readGameType(button, types, typeKey.c_str(), section(types, typeKey.c_str())));
    }
    // The list and the number of buttons are unchanged on this path, so m_fContentLength still
    // holds for the layers below.
    if (!m_bScroll || !changed(nullptr, "ScrollLayer")) return;
    for (int i = 0; i < kLayers; ++i)
        if (changed("ScrollLayer", numbered("layer%d", i).c_str()) || changed("ScrollLayer", numbered("speed%d", i).c_str()))
            layLayer(i, scroll);
    for (int j = 0; j < kClouds; ++j)
        if (changed("ScrollLayer", numbered("cloud%d", j).c_str())) layCloud(j, scroll);
    showCloudAction();
}

void WHallContent::showCloudAction() {
    for (int j = 0; j < kClouds; ++j) {
        LWindow* cloud = m_pClouds[j];
        // A cloud already under way is left alone, so repeated calls neither restart a drift nor
        // stack a second one.
        if (!cloud || cloud->getNumberOfRunningActions() > 0) continue;
        cloud->stopAllActions();
        engine::Vec2 home = m_cloudHomes[j];
        // Cloud 0 takes 200 seconds to reach x -360 and cloud 1 takes 250; each then jumps home
        // and sets off again. The first drift starts at the random x but takes the same time, so
        // its pace differs from the later ones.
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(200.f + 50.f * static_cast<float>(j), engine::Vec2(-360, home.y)),
            engine::Place::create(home))));
    }
}

void WHallContent::onbtnGameTypeClick(LControl* sender, const engine::Vec2&) {
    // 1
    if (!sender) return;
    int t = sender->getTag();
    // A button without a game id has the tag -1 and does nothing.
    if (t < 0) return;
    // 2
    SceneHall* hall = SceneHall::singleton();
    // Written before the rooms are brought up, so that they appear with the chosen section already
    // set.
    if (WRoomList* rooms = hall ? hall->getRoomList() : nullptr) rooms->m_btSection = static_cast<uint8_t>(t);
    // 3: the campaign's data handler opens its hall when the answer comes.
    if (t == 3) {
        Packets::CSGetScreen m;
        m.gate = 0;
        NetManager::SendPacket(&m);
        CommonLayout* l = CommonLayout::singleton();
        // The request goes out either way; the scene changes at once only if the layout reports it
        // ready.
        if (l && l->singgleReady) SceneManager::changeScene(SceneSinggleHall::singleton());
        return;
    }
    // 4
    bringRooms(this, false);
}

void WHallContent::onbtnOrdinaryClick(LControl*, const engine::Vec2&) {
    SceneHall* hall = SceneHall::singleton();
    if (WRoomList* rooms = hall ? hall->getRoomList() : nullptr) rooms->m_btSection = 0;
    // Unlike a game-type click, this also hides the content when there is no wheel to turn it
    // away.
    bringRooms(this, true);
}

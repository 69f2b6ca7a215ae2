/*
 * Builds the hero picker from a layout section and draws it from the hero list, the owned heroes
 * and the current hero held by SinggleDataControl. One index, m_curIndex, drives the panel:
 * opening and paging move it, and upDateCurSelectData redraws from the list entry it points at.
 * Drawing an owned hero also makes it the current one, saved through UIConfig and passed to the
 * hall and the plot, while a hero not owned is only previewed. Starting a gate and buying act on
 * the hero at that index. The layout has to be read first; until then di is null and showing or
 * drawing returns early.
 */
#include "SelectHero.h"

#include <algorithm>
#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "Packets/CampaignPackets.h"
#include "Player.h"
#include "PlayerManager.h"
#include "Plot.h"
#include "PriceText.h"
#include "SceneSinggleHall.h"
#include "SinggleDataControl.h"
#include "SpriteGate.h"
#include "UIConfig.h"
#include "WMsgBox.h"
#include "Shop/PAYSHOPITEM.h"
#include "Shop/QuickPayment.h"
#include "engine/Log.h"

using namespace layoutparts;

namespace {

constexpr const char* kDefaultFolder = "pic/iphone/singgleGame/selecthero/";
constexpr const char* kShort = "您的钻石不足。赶快购买钻石吧。";
constexpr const char* kPlaceholder = "英雄介绍";
// Horizontal distance between neighbouring stars: star 3 sits 97.5 to the right of the layout's
// position.
constexpr float kStarStep = 32.5f;

SinggleDataControl* hub() { return SinggleDataControl::singeton(); }

void show(engine::Node* n, bool on) {
    if (n) n->setVisible(on);
}
void enable(LControl* c, bool on) {
    if (c) c->setEnabled(on);
}

// Without a player the balance counts as 0, so a hero with a price leads CSBuy to the top-up
// offer.
long long myDiamonds() {
    Player* me = PlayerManager::Myself();
    return me ? me->getUserInfo().diamonds : 0;
}

} // namespace

SelectHero* SelectHero::create() { return createHeld<SelectHero>(); }

SelectHero::SelectHero() { initSelectLayer(); }

SelectHero::~SelectHero() = default;

// The index starts at -1 so that the first setCurSelectIndex, even with 0, differs from it and
// draws. The pointers are only cleared; no child is detached here.
void SelectHero::initSelectLayer() {
    m_curIndex = -1;
    m_count = 2;
    back = di = hf = hw = qxd = txk = xxk = jsk = smjn = smzd = mxjn = rwxjk = rwxj = wkf = nullptr;
    close = wjs = kscg = tqsy = sx = zfy = yfy = nullptr;
    tx = smzls = smzgg = nullptr;
    jsrt = nullptr;
    smzsj = jn = lsx = nullptr;
    m_stars.clear();
}

void SelectHero::readFromPlist(engine::ValueMap* dict, const char* key) { createSelectLayer(dict, key); }

void SelectHero::createSelectLayer(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) {
        engine::log("SelectHero: no \"%s\" section", key ? key : "");
        return;
    }
    // The widgets must exist before the loop below, because selecting an index draws into them at
    // once. If no hero matches the current id, the index stays -1 and the paging buttons do
    // nothing.
    layOut(sec, nullptr);

    SinggleDataControl* data = hub();
    for (size_t i = 0; i < data->m_heroList.size(); ++i)
        if (data->m_heroList[i].id == data->m_currPeopleID) setCurSelectIndex(static_cast<char>(i));
    // Counts and indices travel as char and are read back through unsigned char, so 200 survives
    // where char is signed. Only 0 to 255 fit.
    setCurMaxIdNum(static_cast<char>(data->m_heroList.size()));
}

// Works only on a layer already built: it creates nothing and reads again just the entries the
// predicate reports as changed.
void SelectHero::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (!di || !changed) return;
    if (engine::ValueMap* sec = section(dict, key)) layOut(sec, &changed);
}

// Serves both building and rereading. A null changed means build: each widget is created, adopted
// by its parent and read. Otherwise the existing widgets are kept and only changed keys are read.
// Parents are passed by value, so a container has to be built before its children.
void SelectHero::layOut(engine::ValueMap* sec, const LayoutReads::Changed* changed) {
    const bool build = !changed;
    // The build test comes first because changed is null then and must not be dereferenced.
    auto wants = [&](const char* k) { return build || (*changed)(nullptr, k); };
    auto window = [&](LWindow*& w, const char* k, engine::Node* parent) {
        if (build) w = adopt(LWindow::create(), parent);
        if (wants(k)) w->readFromPlist(sec, k);
    };
    auto button = [&](LButton*& b, const char* k, engine::Node* parent,
                      void (SelectHero::*click)(LControl*, const engine::Vec2&)) {
        if (build) b = adopt(LButton::create(this, click), parent);
        if (wants(k)) b->readFromPlist(sec, k);
    };
    auto label = [&](LLabelTTF*& l, const char* k, engine::Node* parent, const char* caption) {
        if (build) l = adopt(LLabelTTF::create(), parent);
        if (!wants(k)) return;
        l->readFromPlist(sec, k);
        if (caption) l->setCaption(caption);
    };
    // Returns true only when the entry was read, so callers can apply their own settings again
    // after each read and skip them otherwise.
    auto image = [&](LImage*& i, const char* k, engine::Node* parent) {
        if (build) i = adopt(LImage::create(), parent);
        if (!wants(k)) return false;
        i->readFromPlist(sec, k);
        return true;
    };
    window(back, "back", this);
    window(di, "di", this);
    window(hf, "hf", di);
    window(hw, "hw", hf);
    button(close, "close", di, &SelectHero::onBtnSelectLayerCloseClick);
    window(qxd, "qxd", di);
    window(txk, "txk", qxd);
    image(tx, "tx", txk);
    button(wjs, "wjs", txk, &SelectHero::onBtnSelectLayerBuy);
    window(xxk, "xxk", qxd);
    window(jsk, "jsk", xxk);
    if (build) jsrt = adopt(LRichText::create(), jsk);
    if (wants("jsrt")) {
        jsrt->readFromPlist(sec, "jsrt");
        jsrt->setCaption(kPlaceholder);
    }
    window(smjn, "smjn", xxk);
    window(smzd, "smzd", xxk);
    if (image(smzls, "smzls", smzd)) {
        // The bar's size is set by hand in setMyContentSize, so automatic sizing is switched off
        // after each read.
        smzls->setAutoSize(false);
        smzls->setCenter(false);
    }
    if (image(smzgg, "smzgg", smzls)) {
        smzgg->setAutoSize(false);
        smzgg->setCenter(false);
    }
    label(smzsj, "smzsj", smzd, "190");
    window(mxjn, "mxjn", xxk);
    label(jn, "jn", xxk, "190");
    window(rwxjk, "rwxjk", qxd);
    window(rwxj, "rwxj", rwxjk);
    if (build) {
        // All ten stars share one layout entry and differ only by their offset, from 0 for the
        // first to 292.5 for the last.
        for (int i = 0; i < 10; ++i) {
            LWindow* star = nullptr;
            window(star, "star", rwxjk);
            star->setPosition(star->getPosition() + engine::Vec2(i * kStarStep, 0));
            m_stars.push_back(star);
        }
    } else if (wants("star")) {
        for (size_t i = 0; i < m_stars.size(); ++i) {
            m_stars[i]->readFromPlist(sec, "star");
            // Relies on the read having put the star back at the layout's position; otherwise the
            // offset would add up with each reread.
            m_stars[i]->setPosition(m_stars[i]->getPosition() + engine::Vec2(static_cast<float>(i % 10) * kStarStep, 0));
        }
    }
    button(kscg, "kscg", di, &SelectHero::onBtnSelectLayerGaming);
    button(tqsy, "tqsy", di, &SelectHero::onBtnSelectLayerBuy);
    button(sx, "sx", di, &SelectHero::onBtnUpXing);
    label(lsx, "lsx", sx, "20");
    button(zfy, "zfy", di, &SelectHero::onBtnSelectLayerPrev);
    button(yfy, "yfy", di, &SelectHero::onBtnSelectLayerNext);
    window(wkf, "wkf", di);
    // The two button points belong to no widget, so the predicate is asked with a null key. A
    // missing or empty entry leaves the point as it was.
    if (build || (*changed)(nullptr, nullptr)) {
        if (!text(sec, "btnpos1").empty()) LPlistReader::readPoint(*sec, "btnpos1", m_btnPos1);
        if (!text(sec, "btnpos2").empty()) LPlistReader::readPoint(*sec, "btnpos2", m_btnPos2);
    }
}

bool SelectHero::validIndex(int index) const {
    return index >= 0 && static_cast<size_t>(index) < hub()->m_heroList.size();
}

// Opening returns to the current hero: after paging to one not owned and closing, the next opening
// shows the current hero again. Hiding leaves the index alone.
void SelectHero::showSelectLayer(bool on) {
    if (!di) return;
    setVisible(on);
    if (!on) return;
    SinggleDataControl* data = hub();
    for (size_t i = 0; i < data->m_heroList.size(); ++i)
        if (data->m_heroList[i].id == data->m_currPeopleID) {
            setCurSelectIndex(static_cast<char>(i));
            break;
        }
}

// Stores the index without a range check; upDateCurSelectData ignores one outside the list.
// Selecting the same index again does not redraw.
void SelectHero::setCurSelectIndex(char index) {
    const int next = static_cast<unsigned char>(index);
    if (next == m_curIndex) return;
    m_curIndex = next;
    upDateCurSelectData(m_curIndex);
}

void SelectHero::setCurMaxIdNum(char count) { m_count = static_cast<unsigned char>(count); }

// Sizes the bar as a share of its frame's width at full height: 30 of 120 life is 0.25, so a frame
// 200 wide gets a bar of 50. Writing the test as !(ratio > 0) turns NaN into 0 as well.
void SelectHero::setMyContentSize(float ratio) {
    if (!smzls || !smzd) return;
    // A hero without life draws an empty bar, one above its maximum a full one.
    if (!(ratio > 0)) ratio = 0;
    if (ratio > 1) ratio = 1;
    const engine::Size frame = smzd->getContentSize();
    smzls->setContentSize(engine::Size(frame.width * ratio, frame.height));
}

// Redraws the whole panel for one list entry. A negative index means the current one, and an index
// outside the list leaves the panel as it is. It does not change m_curIndex, so callers set that
// first.
void SelectHero::upDateCurSelectData(int index) {
    // A layer that was not built draws nothing.
    if (!di) return;
    // 1
    if (index < 0) index = m_curIndex;
    if (!validIndex(index)) return;
    SinggleDataControl* data = hub();
    const FigureData hero = data->m_heroList[static_cast<size_t>(index)];
    const FigureNativeData native = data->getNativeDataHero(hero.id);
    // The longest text is the picture path: at most 100 bytes of folder, 6 of name, 11 of number,
    // 4 of extension and the terminator, 122 in all.
    char buf[160];
    // 2
    std::snprintf(buf, sizeof buf, "%d/%d", hero.life, hero.maxLife);
    smzsj->setCaption(buf);
    // 3
    std::string folder = kDefaultFolder;
    const std::string path = text(section(section(UIConfig::sharedDict(), "singgleGame"), "selectHero"), "path");
    if (!path.empty()) folder = path;
    // 4
    std::snprintf(buf, sizeof buf, "%.100sshname%d.png", folder.c_str(), hero.id);
    hw->setFileName(buf);
    // Measured after the new picture is set, since its width may differ per hero. A frame 200 wide
    // and a picture 120 wide give x = 40.
    const engine::Size frame = hf->getContentSize(), pic = hw->getContentSize();
    hw->setPosition(engine::Vec2((frame.width - pic.width) / 2, (frame.height - pic.height) / 2));
    // 5
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(hero.price));
    lsx->setCaption(buf);
    // 6
    tx->loadImage((CommonLayout::singleton()->facePath + "hw" + std::to_string(hero.id) + ".png").c_str());
    // 7
    jsrt->setCaption(native.desc);
    // 8
    setMyContentSize(hero.maxLife > 0 ? static_cast<float>(hero.life) / hero.maxLife : 0.f);
    // 9
    const bool full = hero.stars >= hero.maxStars;
    show(mxjn, !full);
    show(jn, full);
    engine::log("技能id %d", hero.skillId);
    jn->setCaption(data->getSkillData(hero.skillId, 0).name);
    // 10
    for (size_t i = 1; i < m_stars.size(); ++i) {
        // Star 0 keeps its layout look. With maxStars 5 and stars 3, entries 1 to 4 are visible, 1
        // and 2 with star1img, 3 and 4 with star2img.
        LWindow* star = m_stars[i];
        const bool shown = static_cast<int>(i) < hero.maxStars;
        star->setVisible(shown);
        if (shown)
            star->setFileName(static_cast<int>(i) < hero.stars ? "pic/iphone/singgleGame/selecthero/star1img.png"
                                                               : "pic/iphone/singgleGame/selecthero/star2img.png");
    }
    // 11
    enable(kscg, false);
    // This is the state for a hero not owned: kscg visible but disabled, both buy buttons on, sx
    // hidden. Steps 12 and 13 only override it, so each redraw has to pass through here to undo
    // the previous hero's state.
    show(kscg, true);
    kscg->setPosition(m_btnPos1);
    show(tqsy, true);
    show(sx, false);
    show(wjs, true);
    enable(wjs, true);
    show(wkf, false);
    // 12
    if (hero.flag & 0x80) {
        // With this bit set the hero can be neither started nor bought here. Step 13 never shows
        // kscg again, so it stays hidden even for an owned hero.
        show(wkf, true);
        show(kscg, false);
        show(tqsy, false);
        show(sx, false);
        show(wjs, true);
        enable(wjs, false);
    }
    // 13
    for (uint8_t id : data->m_ownedHeroes) {
        engine::log("已有id为：%d的角色", id);
        if (id != hero.id) continue;
        enable(kscg, true);
        show(tqsy, false);
        show(sx, true);
        show(wjs, false);
        if (full) {
            kscg->setPosition(m_btnPos2);
            show(sx, false);
        }
        // Drawing an owned hero is what selects it: paging onto one stores it at once, without a
        // confirming press.
        showMyInfo(hero.id);
        break;
    }
}

// The id is kept in a uint8_t, so it must fit 0 to 255. It is stored before the hall refreshes, so
// the hall can already read the new value. While the hall is detached that refresh is skipped, but
// the choice is still saved.
void SelectHero::showMyInfo(int heroId) {
    hub()->m_currPeopleID = static_cast<uint8_t>(heroId);
    UIConfig::writeInt("currPeopleID", heroId);
    UIConfig::flush();
    if (SceneSinggleHall* hall = SceneSinggleHall::singleton()) hall->showMyInfo();
    if (Plot* plot = CommonLayout::singleton()->m_pPlot) plot->setMyFigure(heroId);
}

// Wraps at the front: with 5 heroes, index 0 goes to 4. With fewer than two heroes, or no valid
// current one, nothing moves.
void SelectHero::onBtnSelectLayerPrev(LControl*, const engine::Vec2&) {
    if (m_count < 2 || !validIndex(m_curIndex)) return;
    int next = m_curIndex - 1;
    if (next < 0) next = m_count - 1;
    // A count longer than the list pages nowhere.
    if (!validIndex(next)) return;
    m_curIndex = next;
    upDateCurSelectData(next);
}

void SelectHero::onBtnSelectLayerNext(LControl*, const engine::Vec2&) {
    if (m_count < 2 || !validIndex(m_curIndex)) return;
    int next = m_curIndex + 1;
    if (next >= m_count) next = 0;
    // A count of 6 over a list of 5 would give 5 after the last hero; the panel then stays on
    // index 4.
    if (!validIndex(next)) return;
    m_curIndex = next;
    upDateCurSelectData(next);
}

// Nothing needs saving here, as an owned hero became current when it was drawn.
void SelectHero::onBtnSelectLayerCloseClick(LControl*, const engine::Vec2&) { showSelectLayer(false); }

// Reached through kscg, which the redraw enables only for an owned hero. The choice is stored and
// the picker closed before the gate is entered.
void SelectHero::onBtnSelectLayerGaming(LControl*, const engine::Vec2&) {
    if (!validIndex(m_curIndex)) return;
    SinggleDataControl* data = hub();
    // 1
    const FigureData hero = data->m_heroList[static_cast<size_t>(m_curIndex)];
    showMyInfo(hero.id);
    showSelectLayer(false);
    // 2
    int gate = data->m_screenId;
    // A screen id past the end falls back to the last gate: with 20 gates, 20 becomes 19.
    if (gate >= data->m_gateCount) gate = data->m_gateCount - 1;
    // 3
    engine::log("当前 id= %d", gate);
    SceneSinggleHall* hall = SceneSinggleHall::singleton();
    // Runs the gate button's own click handler, so this start takes the same path as a touch on
    // the map. Without a hall or a matching button nothing starts.
    if (SpriteGate* button = hall ? hall->getCurrSpriteGate(gate) : nullptr) button->onBtnGateClick(nullptr, engine::Vec2());
}

std::string SelectHero::offerText(const std::string& lead, int priceFen, const std::string& goodsName) {
    return lead + "\n现在充<C=$0000FF>" + yuanText(priceFen) + "元</>马上获得<C=$0000FF>" + goodsName + "</>。";
}

// Buys or upgrades the hero at the current index. The kind only picks the payment point for the
// top-up offer; the packet is the same for both. A balance equal to the price is enough.
void SelectHero::CSBuy(int kind) {
    if (!validIndex(m_curIndex)) return;
    // 1
    const FigureData hero = hub()->m_heroList[static_cast<size_t>(m_curIndex)];
    const int price = hero.price;
    // 2
    if (myDiamonds() < price) {
        WMsgBox* box = CommonLayout::singleton()->m_pMsgBox;
        PAYSHOPITEM goods;
        bool ask = true;
        const int point = kind == 0 ? QPP_CAMPAIGN_HERO0 : QPP_CAMPAIGN_HERO1;
        // Without a matching goods item the general purchase prompt is shown instead, and goods is
        // not read.
        if (!QuickPayment::singleton()->selQuickPayGoods(point, &ask, price, &goods, true)) {
            if (box) box->showMsg(kShort, true, false, CommonLayout::singleton(), &CommonLayout::doChoosePay);
            return;
        }
        // Asked first whatever the point says: only OK buys.
        if (box)
            box->showMsg(offerText(kShort, goods.price, goods.name), true, true, CommonLayout::singleton(),
                         &CommonLayout::doChooseQuickPay);
        return;
    }
    // 3
    Packets::CSGoBuy msg;
    // Only the hero id is sent; neither the diamonds nor the owned list is changed here.
    msg.value = hero.id;
    NetManager::SendPacket(&msg);
}

// Kind 0 serves both buy buttons, tqsy and wjs; kind 1 serves sx, shown for an owned hero below
// full stars.
void SelectHero::onBtnSelectLayerBuy(LControl*, const engine::Vec2&) { CSBuy(0); }
void SelectHero::onBtnUpXing(LControl*, const engine::Vec2&) { CSBuy(1); }

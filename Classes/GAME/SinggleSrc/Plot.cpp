/*
 * Plays story dialogue page by page in a window that covers a gate's scene. readFromPlist loads
 * the layout and the speakers, and readStories the pages, so both must have run before show can
 * find anything. show picks the scene and its first page, each touch goes through onNext to the
 * next page, and setPlotInfo lays out speaker and words. After the last page plotOver hides the
 * window and starts what follows in the fight. The gate, moment and page numbers set by show are
 * the state these steps share.
 */
#include "Plot.h"

#include <cstdio>
#include <utility>

#include "CreateHeld.h"
#include "FigureManager.h"
#include "LImage.h"
#include "LLabelTTF.h"
#include "LPlistReader.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "NetManager.h"
#include "SceneManager.h"
#include "SceneSinggleGame.h"
#include "SinggleBalance.h"
#include "SinggleDataControl.h"
#include "SinggleFigure.h"
#include "UIConfig.h"
#include "VS.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

namespace {

using namespace layoutparts;

// A fight that exists but is not the current scene does not count.
bool inFight() {
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    return fight && SceneManager::scene() == fight;
}

// The boss of the fight: the combatant at the boss seat, or the list's second without one.
SinggleFigure* fightBoss() {
    FigureManager* list = FigureManager::Singleton();
    if (SinggleDataControl::singeton()->m_bossOrd < 1) return list->m_players.size() > 1 ? list->m_players[1] : nullptr;
    return list->getMonster(SinggleDataControl::singeton()->m_bossOrd);
}

} // namespace

Plot* Plot::create() { return createHeld<Plot>(); }

Plot::Plot() = default;

Plot::~Plot() = default;

bool Plot::init() {
    if (!LWindow::init()) return false;
    setOnTouches(this, nullptr, nullptr, &Plot::onBackTouch);
    setReleaseAnywhere(true);
    m_wordBack = adopt(LWindow::create(), this);
    m_wordBack->setCanTouch(false);
    m_words = adopt(LRichText::create(), this);
    m_words->setCanTouch(false);
    m_figure = adopt(LImage::create(), this);
    m_figure->setCanTouch(false);
    // The name picture and the name label are children of the figure, so their positions are
    // relative to it and they move with it.
    m_namePic = adopt(LImage::create(), m_figure);
    m_nameLabel = adopt(LLabelTTF::create(), m_figure);
    m_hint = adopt(LLabelTTF::create(), this);
    setVisible(false);
    // Comes last because it reads settings into the children made above.
    readFromPlist(section(UIConfig::sharedDict(), "singgleGame"), "plot");
    return true;
}

void Plot::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    LWindow::readFromPlist(dict, key);
    m_background = text(sec, "fileGameback");
    m_wordBack->readFromPlist(sec, "wWordBack");
    m_words->readFromPlist(sec, "rtWord");
    m_figure->readFromPlist(sec, "imgFigure");
    // Kept because setPlotInfo moves the figure from page to page and needs the configured place
    // again.
    m_figurePos = m_figure->getPosition();
    m_nameLabel->readFromPlist(sec, "lbFigureName");
    m_hint->readFromPlist(sec, "lbHint");
    m_hint->setCaption("点击任意地方继续");
    // Starting from an empty list keeps a second read from appending the speakers twice.
    m_speakers.clear();
    engine::ValueMap* figures = section(sec, "figureConfig");
    // Reads figure0, figure1 and so on up to the first missing number, so an entry after a gap is
    // not loaded.
    for (int i = 0;; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "figure%d", i);
        engine::ValueMap* f = section(figures, name);
        if (!f) break;
        FIGURECONFIG c;
        c.pic = text(f, "pic");
        c.nameFile = text(f, "nameFile");
        LPlistReader::readPoint(*f, "ccpName", c.ccpName);
        c.name = text(f, "name");
        m_speakers.push_back(c);
    }
    readStories(section(UIConfig::singleConfig(), "plotConfig"));
    setMyFigure(1);
}

// Reads three nested levels, gate, scene and page, each numbered from 0 and ended by its first
// gap. The numbers therefore equal the vector positions that show and onNext use: without gate2,
// gate3 is not read either.
void Plot::readStories(engine::ValueMap* config) {
    m_gates.clear();
    char name[24];
    for (int g = 0;; ++g) {
        std::snprintf(name, sizeof name, "gate%d", g);
        engine::ValueMap* gate = section(config, name);
        if (!gate) break;
        GATEPLOT gp;
        gp.index = g;
        for (int m = 0;; ++m) {
            std::snprintf(name, sizeof name, "scene%d", m);
            engine::ValueMap* scene = section(gate, name);
            if (!scene) break;
            SCENEPLOT sp;
            sp.index = m;
            for (int p = 0;; ++p) {
                std::snprintf(name, sizeof name, "%d", p);
                engine::ValueMap* page = section(scene, name);
                if (!page) break;
                PLOTINFO info;
                info.figure = integer(page, "figure");
                info.word = text(page, "word");
                sp.pages.push_back(std::move(info));
            }
            gp.scenes.push_back(std::move(sp));
        }
        m_gates.push_back(std::move(gp));
    }
}

// Slot 0 is the hero's place among the speakers and receives a copy of the chosen entry. Slots
// from 1 up stay intact, so the hero can be changed again. An id outside the list is still stored
// but leaves slot 0 alone.
void Plot::setMyFigure(int heroId) {
    m_myFigure = heroId;
    if (heroId > 0 && static_cast<size_t>(heroId) < m_speakers.size() && !m_speakers.empty())
        m_speakers[0] = m_speakers[static_cast<size_t>(heroId)];
}

// Every false result comes before the first change, so a refused call leaves the window and the
// current page as they were.
bool Plot::show(unsigned gate, int moment) {
    if (gate >= m_gates.size()) return false;
    const GATEPLOT& g = m_gates[gate];
    if (moment < 0 || static_cast<size_t>(moment) >= g.scenes.size()) return false;
    if (g.scenes[static_cast<size_t>(moment)].pages.empty()) return false;
    // Gate 3 plays while m_screenId is 2 or less and is refused from 3 on; gate 0 is exempt from
    // this test.
    if (gate != 0 && SinggleDataControl::singeton()->m_screenId >= static_cast<int>(gate)) return false;
    setVisible(true);
    if (inFight()) {
        setFitScreen(true);
        setFileName(m_background.c_str());
    } else {
        setFileName("");
    }
    m_gate = gate;
    m_moment = moment;
    m_page = 0;
    setPlotInfo(g.scenes[static_cast<size_t>(moment)].pages[0]);
    return true;
}

// Figure 0 is the hero and stands at the configured place. Other numbers stand on the opposite
// side: outside a fight they name a speaker of the list, while in a fight, or with a number
// outside the list, the boss is shown.
void Plot::setPlotInfo(const PLOTINFO& page) {
    m_words->setCaption(page.word);
    // Both are hidden first, so the name shown on the page before cannot stay beside the new one.
    m_namePic->setVisible(false);
    m_nameLabel->setVisible(false);
    const bool fight = inFight();
    SinggleDataControl* data = SinggleDataControl::singeton();
    const int f = page.figure;
    float speakerW = m_figure->getContentSize().width;
    if (f == 0) {
        if (!fight && !m_speakers.empty()) {
            m_figure->loadImage(m_speakers[0].pic.c_str());
            m_namePic->loadImage(m_speakers[0].nameFile.c_str());
        } else {
            FigureNativeData hero = data->getNativeDataHero(m_myFigure);
            m_figure->loadImage(hero.plotPic);
            m_namePic->loadImage(hero.plotNamePic);
        }
        // Read again after loading, since the width depends on the picture just loaded.
        speakerW = m_figure->getContentSize().width;
        m_namePic->setVisible(true);
        m_namePic->setPosition(engine::Vec2((speakerW - m_namePic->getContentSize().width) / 2, 0));
        m_figure->setPosition(m_figurePos);
        m_figure->setFlipX(false);
        // Words start 20 past the picture: a figure at 30 that is 200 wide puts them at 250.
        m_words->setPositionX(m_figure->getPositionX() + speakerW + 20);
        return;
    }
    if (!fight && static_cast<size_t>(f) < m_speakers.size()) {
        const FIGURECONFIG& c = m_speakers[static_cast<size_t>(f)];
        m_figure->loadImage(c.pic.c_str());
        m_namePic->loadImage(c.nameFile.c_str());
        m_namePic->setVisible(true);
        m_namePic->setPosition(c.ccpName);
        m_figure->setPositionY(0);
        m_figure->setFlipX(true);
    } else {
        SinggleFigure* boss = fightBoss();
        // Without a boss an empty record is used, which has no name picture and so leads to the
        // label branch.
        FigureNativeData native = boss ? data->getNativeDataMonster(boss->m_playerData.id) : FigureNativeData{};
        m_figure->loadImage(native.plotPic);
        speakerW = m_figure->getContentSize().width;
        if (native.plotNamePic[0]) {
            m_namePic->loadImage(native.plotNamePic);
            m_namePic->setVisible(true);
            m_namePic->setPosition(engine::Vec2((speakerW - m_namePic->getContentSize().width) / 2, 0));
            m_figure->setPositionY(0);
            m_figure->setFlipX(true);
        } else {
            // A boss without a name picture gets its name as text (none without a boss).
            m_nameLabel->setCaption(boss ? boss->m_playerData.name : "");
            m_nameLabel->setVisible(true);
            engine::Size ls = m_nameLabel->getContentSize();
            // The label hangs one line height below the figure and the figure is raised by the
            // same amount. With a height of 24 the label is at -24 inside a figure at 24.
            m_nameLabel->setPosition(engine::Vec2((speakerW - ls.width) / 2, -ls.height));
            m_figure->setPositionY(ls.height);
            m_figure->setFlipX(false);
        }
    }
    speakerW = m_figure->getContentSize().width;
    // Mirrors the configured margin on a width of 960: with x 30 and a picture 200 wide the figure
    // goes to 730 and ends 30 short of the edge.
    m_figure->setPositionX(960 - m_figurePos.x - speakerW);
    m_words->setPositionX(50);
}

void Plot::onBackTouch(LControl*, const engine::Vec2&) { onNext(); }

// Steps to the next page. With three pages, two touches show pages 1 and 2 and the third closes
// the window.
void Plot::onNext() {
    // These tests keep a touch on a hidden window, or numbers that no longer fit the loaded
    // stories, from indexing past the vectors.
    if (!isVisible() || m_gate >= m_gates.size()) return;
    const GATEPLOT& g = m_gates[m_gate];
    if (static_cast<size_t>(m_moment) >= g.scenes.size()) return;
    const std::vector<PLOTINFO>& pages = g.scenes[static_cast<size_t>(m_moment)].pages;
    if (m_page >= pages.size()) return;
    ++m_page;
    if (m_page == pages.size()) {
        m_page = 0;
        plotOver();
        return;
    }
    setPlotInfo(pages[m_page]);
}

// Only the fight's start and a won gate have a follow-up; after other moments the window just
// closes.
void Plot::plotOver() {
    setVisible(false);
    SceneSinggleGame* fight = SceneSinggleGame::singleton();
    if (m_moment == PLOT_FIGHT_START) {
        SinggleFigure* boss = fightBoss();
        SinggleFigure* hero = FigureManager::Singleton()->Myself;
        if (hero && boss && fight && fight->m_vs) {
            // BlockProcess is reached on both paths, with the duration asked for after show or
            // with 0 when hero, boss or m_vs is absent.
            fight->m_vs->show(hero->m_playerData, boss->m_playerData);
            NetManager::BlockProcess(static_cast<int>(fight->m_vs->getShowDuration()));
        } else {
            NetManager::BlockProcess(0);
        }
    } else if (m_moment == PLOT_GATE_WON && fight) {
        SinggleBalance* balance = fight->getBalance();
        if (!balance) return;
        // The action runs on the fight scene, not on this window, which is already hidden.
        // showBalance is called at once; DelayerShowResult follows two seconds later.
        fight->runAction(engine::Sequence::create(engine::Delay::create(2.0f),
                                                  engine::Callback::create(balance, &SinggleBalance::DelayerShowResult)));
        balance->m_resultPending = 1;
        balance->showBalance(0, balance->m_playerDamage, balance->m_bossDamage);
    }
}

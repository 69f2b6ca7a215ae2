#include "UnlockHeroAndSkill.h"

#include <cstdio>

#include "CommonLayout.h"
#include "CreateHeld.h"
#include "LButton.h"
#include "LImage.h"
#include "LRichText.h"
#include "LayoutParts.h"
#include "SinggleDataControl.h"

using namespace layoutparts;

UnlockHeroAndSkill* UnlockHeroAndSkill::create() { return createHeld<UnlockHeroAndSkill>(); }

UnlockHeroAndSkill::UnlockHeroAndSkill() { initUnlockHeroAndSkill(); }

UnlockHeroAndSkill::~UnlockHeroAndSkill() = default;

void UnlockHeroAndSkill::initUnlockHeroAndSkill() {
    m_back9 = m_back = m_title = nullptr;
    m_picBack = m_main = nullptr;
    m_close = m_ok = nullptr;
    m_text = nullptr;
}

void UnlockHeroAndSkill::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    auto window = [&](const char* k, engine::Node* parent) {
        LWindow* w = adopt(LWindow::create(), parent);
        w->readFromPlist(sec, k);
        return w;
    };
    m_back9 = window("wndBack9", this);
    m_back = window("wndBack", this);
    m_title = window("wndTitle", m_back);
    m_picBack = adopt(LImage::create(), m_back);
    m_picBack->readFromPlist(sec, "imgBack");
    m_main = adopt(LImage::create(), m_picBack);
    m_main->readFromPlist(sec, "imgMain");
    m_close = adopt(LButton::create(this, &UnlockHeroAndSkill::onBtnCloseClick), m_back);
    m_close->readFromPlist(sec, "btnClose");
    m_ok = adopt(LButton::create(this, &UnlockHeroAndSkill::onBtnOkClick), m_back);
    m_ok->readFromPlist(sec, "btnOK");
    m_text = adopt(LRichText::create(), m_back);
    m_text->readFromPlist(sec, "rtDescribe");
    m_heroTitle = text(sec, "strTitleHero");
    m_skillTitle = text(sec, "strTitleSkill");
    engine::ValueMap* hero = section(sec, "Hero");
    engine::ValueMap* skill = section(sec, "Skill");
    for (int i = 0; i < 3; ++i) {
        char k[8];
        std::snprintf(k, sizeof k, "str%d", i);
        m_heroTexts[i] = text(hero, k);
        m_skillTexts[i] = text(skill, k);
    }
    setVisible(false);
}

void UnlockHeroAndSkill::showUnlockHeroAndSkill() { setVisible(true); }
void UnlockHeroAndSkill::hideUnlockHeroAndSkill() { setVisible(false); }

void UnlockHeroAndSkill::updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText) {
    showUnlockHeroAndSkill();
    if (hero) updateHero(heroId, secondText);
    else updateSkill(heroId);
}

std::string UnlockHeroAndSkill::heroSentence(const std::string& before, const std::string& name, const std::string& after) {
    return before + "\"" + name + "\"" + after;
}

std::string UnlockHeroAndSkill::skillSentence(const std::string texts[3], const std::string& hero, const std::string& skill) {
    return texts[0] + "\"" + hero + "\"" + texts[1] + "\"" + skill + "\"" + texts[2];
}

void UnlockHeroAndSkill::updateHero(int heroId, bool secondText) {
    SinggleDataControl* data = SinggleDataControl::singeton();
    if (m_title) m_title->setFileName(m_heroTitle.c_str());
    if (m_main) m_main->loadImage((CommonLayout::singleton()->facePath + "hw" + std::to_string(heroId) + ".png").c_str());
    const std::string name = data->getNativeDataHero(heroId).name;
    if (m_text) m_text->setCaption(heroSentence(m_heroTexts[secondText ? 1 : 0], name, m_heroTexts[2]));
}

void UnlockHeroAndSkill::updateSkill(int heroId) {
    SinggleDataControl* data = SinggleDataControl::singeton();
    if (m_title) m_title->setFileName(m_skillTitle.c_str());
    const FigureData figure = data->getFigureData(heroId);
    const std::string hero = data->getNativeDataHero(heroId).name;
    const SkillData skill = data->getSkillData(figure.skillId, 0);
    if (m_main) m_main->loadImage(skill.filename);
    if (m_text) m_text->setCaption(skillSentence(m_skillTexts, hero, skill.name));
}

void UnlockHeroAndSkill::onBtnCloseClick(LControl*, const engine::Vec2&) { hideUnlockHeroAndSkill(); }
void UnlockHeroAndSkill::onBtnOkClick(LControl*, const engine::Vec2&) { hideUnlockHeroAndSkill(); }

/*
 * Builds a notice window, hidden at first, from one layout section and fills it with either a hero
 * or a skill announcement. Building and later partial rereads share layOut, which creates the
 * controls in the first case and reuses them in the second. The layout's sentence pieces are kept
 * as strings, and an update joins them with names looked up through SinggleDataControl. Either
 * button hides the window, leaving its controls in place for the next update.
 */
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
    // A null m_back also marks a window that has not been built; rereadLayout tests it.
    m_back9 = m_back = m_title = nullptr;
    m_picBack = m_main = nullptr;
    m_close = m_ok = nullptr;
    m_text = nullptr;
}

void UnlockHeroAndSkill::readFromPlist(engine::ValueMap* dict, const char* key) {
    engine::ValueMap* sec = section(dict, key);
    if (!sec) return;
    // The null filter selects build mode: controls are created and every entry is read.
    layOut(sec, nullptr);
    setVisible(false);
}

void UnlockHeroAndSkill::rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed) {
    if (!m_back || !changed) return;
    if (engine::ValueMap* sec = section(dict, key)) layOut(sec, &changed);
}

void UnlockHeroAndSkill::layOut(engine::ValueMap* sec, const LayoutReads::Changed* changed) {
    const bool build = !changed;
    // On a reread the filter is asked per entry, so a change to "btnOK" alone reads m_ok again and
    // leaves the other controls as they are.
    auto wants = [&](const char* k) { return build || (*changed)(nullptr, k); };
    // Takes the member by reference, because a build has to store the new window in it; on a
    // reread parent goes unused.
    auto window = [&](LWindow*& w, const char* k, engine::Node* parent) {
        if (build) w = adopt(LWindow::create(), parent);
        if (wants(k)) w->readFromPlist(sec, k);
    };
    // Parents come before their children: m_back must exist before m_title, and m_picBack before
    // m_main, since adopt is given the parent pointer.
    window(m_back9, "wndBack9", this);
    window(m_back, "wndBack", this);
    window(m_title, "wndTitle", m_back);
    if (build) m_picBack = adopt(LImage::create(), m_back);
    if (wants("imgBack")) m_picBack->readFromPlist(sec, "imgBack");
    if (build) m_main = adopt(LImage::create(), m_picBack);
    if (wants("imgMain")) m_main->readFromPlist(sec, "imgMain");
    if (build) m_close = adopt(LButton::create(this, &UnlockHeroAndSkill::onBtnCloseClick), m_back);
    if (wants("btnClose")) m_close->readFromPlist(sec, "btnClose");
    if (build) m_ok = adopt(LButton::create(this, &UnlockHeroAndSkill::onBtnOkClick), m_back);
    if (wants("btnOK")) m_ok->readFromPlist(sec, "btnOK");
    if (build) m_text = adopt(LRichText::create(), m_back);
    if (wants("rtDescribe")) m_text->readFromPlist(sec, "rtDescribe");
    if (build || (*changed)(nullptr, nullptr)) {
        m_heroTitle = text(sec, "strTitleHero");
        m_skillTitle = text(sec, "strTitleSkill");
    }
    const bool heroTexts = wants("Hero"), skillTexts = wants("Skill");
    engine::ValueMap* hero = section(sec, "Hero");
    engine::ValueMap* skill = section(sec, "Skill");
    for (int i = 0; i < 3; ++i) {
        // Holds "str0" to "str2", five bytes with the terminator.
        char k[8];
        std::snprintf(k, sizeof k, "str%d", i);
        if (heroTexts) m_heroTexts[i] = text(hero, k);
        if (skillTexts) m_skillTexts[i] = text(skill, k);
    }
}

void UnlockHeroAndSkill::showUnlockHeroAndSkill() { setVisible(true); }
void UnlockHeroAndSkill::hideUnlockHeroAndSkill() { setVisible(false); }

void UnlockHeroAndSkill::updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText) {
    showUnlockHeroAndSkill();
    if (hero) updateHero(heroId, secondText);
    else updateSkill(heroId);
}

// With before "Got ", name "Hero" and after "!", the result is Got "Hero"!, so any spacing must
// come from the layout's texts.
std::string UnlockHeroAndSkill::heroSentence(const std::string& before, const std::string& name, const std::string& after) {
    return before + "\"" + name + "\"" + after;
}

// Needs three texts: the first opens the sentence, the second stands between the quoted names and
// the third closes it.
std::string UnlockHeroAndSkill::skillSentence(const std::string texts[3], const std::string& hero, const std::string& skill) {
    return texts[0] + "\"" + hero + "\"" + texts[1] + "\"" + skill + "\"" + texts[2];
}

void UnlockHeroAndSkill::updateHero(int heroId, bool secondText) {
    SinggleDataControl* data = SinggleDataControl::singeton();
    if (m_title) m_title->setFileName(m_heroTitle.c_str());
    // Hero 7 gives "hw7.png" under facePath.
    if (m_main) m_main->loadImage((CommonLayout::singleton()->facePath + "hw" + std::to_string(heroId) + ".png").c_str());
    const std::string name = data->getNativeDataHero(heroId).name;
    // Texts 0 and 1 are alternative openings picked by secondText; text 2 closes the sentence in
    // both cases.
    if (m_text) m_text->setCaption(heroSentence(m_heroTexts[secondText ? 1 : 0], name, m_heroTexts[2]));
}

void UnlockHeroAndSkill::updateSkill(int heroId) {
    SinggleDataControl* data = SinggleDataControl::singeton();
    if (m_title) m_title->setFileName(m_skillTitle.c_str());
    // The hero id leads to the figure record, whose skillId in turn finds the skill that supplies
    // picture and name.
    const FigureData figure = data->getFigureData(heroId);
    const std::string hero = data->getNativeDataHero(heroId).name;
    const SkillData skill = data->getSkillData(figure.skillId, 0);
    if (m_main) m_main->loadImage(skill.filename);
    if (m_text) m_text->setCaption(skillSentence(m_skillTexts, hero, skill.name));
}

void UnlockHeroAndSkill::onBtnCloseClick(LControl*, const engine::Vec2&) { hideUnlockHeroAndSkill(); }
void UnlockHeroAndSkill::onBtnOkClick(LControl*, const engine::Vec2&) { hideUnlockHeroAndSkill(); }

#pragma once
// The notice that a hero was obtained or a hero's skill unlocked: a title picture, the hero's or
// the skill's picture and a sentence made of the layout's texts with the names in quotes.
#include <string>

#include "LWindow.h"
#include "LayoutReads.h"

class LButton;
class LImage;
class LRichText;

class UnlockHeroAndSkill : public LWindow {
public:
    static UnlockHeroAndSkill* create();
    UnlockHeroAndSkill();
    ~UnlockHeroAndSkill() override;

    // Builds the window from section key of dict and leaves it hidden.
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again from section key of dict, into the controls already made, only the entries
    // changed names: (null, entry) for an entry of the section, (null, null) for its own texts.
    // Nothing before a build.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void showUnlockHeroAndSkill();
    void hideUnlockHeroAndSkill();
    // Shows the window with a hero notice (the second text for the hall) or a skill notice.
    void updateUnlockHeroAndSkill(int heroId, bool hero, bool secondText);
    void updateHero(int heroId, bool secondText);
    void updateSkill(int heroId);

    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnOkClick(LControl* sender, const engine::Vec2& point);

    // The sentences as the notice writes them (texts from the layout, names between quotes).
    static std::string heroSentence(const std::string& before, const std::string& name, const std::string& after);
    static std::string skillSentence(const std::string texts[3], const std::string& hero, const std::string& skill);

    LWindow* m_back9 = nullptr;
    LWindow* m_back = nullptr;
    LWindow* m_title = nullptr;
    LImage* m_picBack = nullptr;
    LImage* m_main = nullptr;
    LButton* m_close = nullptr;
    LButton* m_ok = nullptr;
    LRichText* m_text = nullptr;
    std::string m_heroTitle;
    std::string m_skillTitle;
    std::string m_heroTexts[3];
    std::string m_skillTexts[3];

private:
    void initUnlockHeroAndSkill();
    // Makes the controls (without changed) and reads the entries changed names (all of them
    // without it).
    void layOut(engine::ValueMap* sec, const LayoutReads::Changed* changed);
};

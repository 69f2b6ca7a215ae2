#pragma once
// The hero choice of the campaign hall: pages through the campaign's heroes, buys a hero or
// raises its stars with diamonds, and starts the current gate with the chosen one. Browsing
// onto an owned hero makes it the current hero at once.
#include <string>
#include <vector>

#include "LWindow.h"
#include "LayoutReads.h"
#include "engine/Types.h"

class LButton;
class LImage;
class LLabelTTF;
class LRichText;

class SelectHero : public LWindow {
public:
    static SelectHero* create();
    SelectHero();
    ~SelectHero() override;

    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    void createSelectLayer(engine::ValueMap* dict, const char* key);
    // Reads again from section key of dict, into the controls already made, only the entries
    // changed names: (null, entry) for an entry of the section, (null, null) for the section's
    // own fields. Nothing before a build.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    void showSelectLayer(bool show);
    void setCurSelectIndex(char index);
    int getCurSelectIndex() const { return m_curIndex; }
    void setCurMaxIdNum(char count);
    int getCurMaxIdNum() const { return m_count; }
    // Draws the hero at index (the current one when negative); an index outside the hero list
    // draws nothing.
    void upDateCurSelectData(int index);
    // Makes the hero current: the hub, the stored "currPeopleID", the hall's panel, the story.
    void showMyInfo(int heroId);
    // 0 buys the hero, 1 raises its stars.
    void CSBuy(int kind);
    // Life bar fill = frame width x ratio, the ratio kept inside 0..1.
    void setMyContentSize(float ratio);

    void onBtnSelectLayerCloseClick(LControl* sender, const engine::Vec2& point);
    void onBtnSelectLayerGaming(LControl* sender, const engine::Vec2& point);
    void onBtnSelectLayerBuy(LControl* sender, const engine::Vec2& point);
    void onBtnUpXing(LControl* sender, const engine::Vec2& point);
    void onBtnSelectLayerPrev(LControl* sender, const engine::Vec2& point);
    void onBtnSelectLayerNext(LControl* sender, const engine::Vec2& point);

    // The diamonds offer: the goods' price in yuan with two decimals.
    static std::string offerText(const std::string& lead, int priceFen, const std::string& goodsName);

    int m_curIndex = -1;
    int m_count = 2;
    LWindow* back = nullptr;
    LWindow* di = nullptr;
    LWindow* hf = nullptr;
    LWindow* hw = nullptr;
    LButton* close = nullptr;
    LWindow* qxd = nullptr;
    LWindow* txk = nullptr;
    LImage* tx = nullptr;
    LButton* wjs = nullptr;
    LWindow* xxk = nullptr;
    LWindow* jsk = nullptr;
    LRichText* jsrt = nullptr;
    LWindow* smjn = nullptr;
    LWindow* smzd = nullptr;
    LImage* smzls = nullptr;
    LImage* smzgg = nullptr;
    LLabelTTF* smzsj = nullptr;
    LWindow* mxjn = nullptr;
    LLabelTTF* jn = nullptr;
    LWindow* rwxjk = nullptr;
    LWindow* rwxj = nullptr;
    LButton* kscg = nullptr;
    LButton* tqsy = nullptr;
    LButton* sx = nullptr;
    LLabelTTF* lsx = nullptr;
    LButton* zfy = nullptr;
    LButton* yfy = nullptr;
    LWindow* wkf = nullptr;
    std::vector<LWindow*> m_stars;
    engine::Vec2 m_btnPos1;
    engine::Vec2 m_btnPos2;

private:
    void initSelectLayer();
    // Makes the controls (without changed) and reads the entries changed names (all of them
    // without it).
    void layOut(engine::ValueMap* sec, const LayoutReads::Changed* changed);
    bool validIndex(int index) const;
};

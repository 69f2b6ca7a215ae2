#pragma once
// The hall's wheel: a disc naming the shown content (game types, tournaments, rooms, other
// games) that turns half a revolution while the next content slides in, with a title button
// that opens a drop-down of the other three contents.
#include "LWindow.h"
#include "LayoutReads.h"

class LButton;
class LImage;

class WHallCircular : public LWindow {
public:
    static WHallCircular* create();
    ~WHallCircular() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads the section again where changed says it changed: changed(nullptr, entry) for an
    // entry of the section, changed(entry, key) for one inside it (either also when it was
    // replaced whole), changed(nullptr, nullptr) and changed(entry, nullptr) for the window's
    // and the entry's own fields.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    // Turns to the content of index (0 to 3); ignored while turning or for the current one.
    void setRotationIndex(int index, bool back);
    void rotationComplete();
    void onbtnTitlteClick(LControl* sender, const engine::Vec2& point);
    void onbtnListClick(LControl* sender, const engine::Vec2& point);
    void showBtnList();
    void hideBtnList();

    int getCurrentIndex() const { return m_nIndex; }
    int getTargetIndex() const { return m_nTarget; }
    int getAngle() const { return m_nAngle; }
    bool isTurning() const { return m_bTurning; }
    LWindow* getWheel() const { return m_pWheel; }
    // The content picture of an index (0 to 3).
    LImage* getContentPicture(int index) const { return index >= 0 && index < 4 ? m_pPictures[index] : nullptr; }
    // The title button of an index (1 to 3).
    LButton* getTitleButton(int index) const { return index >= 1 && index <= 3 ? m_pTitles[index - 1] : nullptr; }
    // The list button of tag 1 to 3.
    LButton* getListButton(int tag) const { return tag >= 1 && tag <= 3 ? m_pListButtons[tag - 1] : nullptr; }
    LWindow* getListWindow() const { return m_pList; }
    const engine::Vec2& getListPos(int i) const { return m_listPos[i < 1 || i > 3 ? 0 : i - 1]; }
    const engine::Vec2& getPointTop() const { return m_pointTop; }
    const engine::Vec2& getPointDown() const { return m_pointDown; }
    LImage* getUpMark() const { return m_pImgUp; }
    LImage* getDownMark() const { return m_pImgDown; }
    // "imgDown", "imgUp", and in the no-wheel mode "imgGameTitle", "imgMatchName",
    // "imgOrdinaryName", "imgMoreGameName"; null for the others.
    LImage* getImage(const char* key) const;

private:
    // The controls of the section's entries, those changed names (all without it).
    void readParts(engine::ValueMap* section, const LayoutReads::Changed& changed);
    template <class T>
    friend T* createHeld();
    WHallCircular() = default;
    LWindow* contentWindow(int index) const;

    LWindow* m_pWheel = nullptr;
    LImage* m_pImgCircular = nullptr;
    LImage* m_pPictures[4] = {};
    LButton* m_pTitles[3] = {};
    LWindow* m_pList = nullptr;
    LButton* m_pListButtons[3] = {};
    engine::Vec2 m_listPos[3];
    engine::Vec2 m_titlePos;
    engine::Vec2 m_pointTop;
    engine::Vec2 m_pointDown;
    LImage* m_pImgUp = nullptr;
    LImage* m_pImgDown = nullptr;
    LImage* m_pNames[4] = {};
    int m_nAngle = 0;
    int m_nIndex = 0;
    int m_nTarget = 0;
    bool m_bTurning = false;
};

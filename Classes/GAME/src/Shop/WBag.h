#pragma once
// The bag: the window of held items and the client's only store of them. The server alone
// changes the list (whole list, added, updated, removed items); the window shows it as a grid
// of cells with a detail text and a use button, and other windows ask it what is held.
#include <cstdint>
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"
#include "Packets/PacketRecords.h"
#include "engine/Value.h"

using Packets::CLIENTITEM;

class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;
class LListView;
class LRichText;

class WBag : public LWindow {
public:
    static WBag* create() { return createHeld<WBag>(); }
    WBag();
    ~WBag() override;
    // The controls, the buy button on pay point 7, then the descriptions.
    bool init() override;
    // Show: tick, layout once, grid, gold; hide: the usage record first.
    void setVisible(bool visible) override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    // The server's list (types above 199 left out); announces nothing.
    void addItems(const CLIENTITEM* records, int count);
    void addItem(const CLIENTITEM& record);
    // Only a held id changes; nothing is added.
    void updateItem(const CLIENTITEM& record);
    void delItem(int64_t id);
    void clearItems();
    // Rebuilds the grid from the list (the bag's own).
    void showItems(const std::vector<CLIENTITEM>& list);
    // The first record with the id, or null; valid until the list next changes.
    CLIENTITEM* findItem(int64_t id);
    // The id of the first record of exactly that name, 0 when none.
    int64_t getItemId(const char* name) const;
    // Gold and diamonds by their names, else the held count of the name.
    bool haveItem(const char* name, int count) const;
    // The same of the shared bag; false while there is none.
    static bool sharedHas(const std::string& name, int count);
    // Types 1 to 10 and 20.
    static bool canUseItem(const CLIENTITEM* record);
    // The writable copy of "itemdesc.plist" when there is one, else the packaged one.
    void loadItemDesc();
    // The detail text of a record as the detail panel shows it.
    std::string detailText(const CLIENTITEM& record) const;

    void onItemClick(LControl* sender, const engine::Vec2& point);
    void onBtnUseClick(LControl* sender, const engine::Vec2& point);
    void onBtnPageClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);

    const std::vector<CLIENTITEM>& getItems() const { return m_vItems; }
    const engine::ValueMap& getDescriptions() const { return m_descs; }
    LListView* getGrid() const { return m_pLvItems; }
    LButton* getUseButton() const { return m_pBtnUseItem; }
    LRichText* getDetail() const { return m_pRtItemDesc; }
    LButton* getNextButton() const { return m_pBtnNext; }
    LButton* getPrevButton() const { return m_pBtnPrev; }
    LButton* getBuyButton() const { return m_pBtnBuy; }
    LButton* getCloseButton() const { return m_pBtnClose; }
    LLabelTTF* getGoldLabel() const { return m_pLbGold; }
    // The text the detail panel shows now.
    const std::string& getDetailText() const { return m_sDetail; }
    // The cell at a list position, or null.
    LCheckBox* cellAt(int index) const;

    // Tests only: the next show reads the layout again.
    static void forgetLayoutForTest();

private:
    void setDetail(const std::string& text);
    void announce(const CLIENTITEM& record, int count);
    void refreshIfVisible();
    // Position of the first checked cell, -1 when none.
    int selectedIndex() const;
    int columns() const;

    int m_nShowTick = 0;
    std::vector<CLIENTITEM> m_vItems;
    engine::ValueMap m_descs;
    engine::ValueMap m_itemObj;
    std::string m_sCellFile;
    std::string m_sSelectFile;
    std::string m_sIconFormat;
    engine::Vec2 m_cellPos;
    LWindow* m_pBack = nullptr;
    LWindow* m_pMidBack = nullptr;
    LListView* m_pLvItems = nullptr;
    LButton* m_pBtnClose = nullptr;
    LButton* m_pBtnUseItem = nullptr;
    LRichText* m_pRtItemDesc = nullptr;
    LWindow* m_pTitleBar = nullptr;
    LImage* m_pLeft = nullptr;
    LImage* m_pRight = nullptr;
    LImage* m_pDown = nullptr;
    LWindow* m_pContent = nullptr;
    LWindow* m_pLeftBg1 = nullptr;
    LWindow* m_pLeftBg2 = nullptr;
    LWindow* m_pItemInfo = nullptr;
    LButton* m_pBtnNext = nullptr;
    LButton* m_pBtnPrev = nullptr;
    LWindow* m_pGoldBack = nullptr;
    LLabelTTF* m_pLbGold = nullptr;
    LButton* m_pBtnBuy = nullptr;
    std::string m_sDetail;
};

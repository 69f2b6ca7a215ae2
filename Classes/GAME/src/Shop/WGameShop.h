#pragma once
// The goods shop: goods the server offers for diamonds. The catalogue is asked once, at the
// first show, and every answer is kept for the run; a tapped cell buys one unit at once.
#include <cstdint>
#include <string>
#include <vector>

#include "LWindow.h"

namespace Packets {
class SCShopItem;
}
class LButton;
class LCheckBox;
class LImage;
class LLabelTTF;
class LListView;

struct SHOPITEM {
    uint16_t id = 0;
    std::string name;
    uint16_t icon = 0;
    // 1 diamonds, 0 gold.
    uint8_t currency = 0;
    int32_t price = 0;
    std::string desc;
};

struct GAMESHOPCHANNEL {
    uint8_t channel = 0;
    uint8_t count = 0;
    std::vector<SHOPITEM*> items;
};

class WGameShop : public LWindow {
public:
    static WGameShop* create();
    ~WGameShop() override;
    bool init() override;
    // Show: layout once, diamonds, and the catalogue query while the grid is empty.
    void setVisible(bool visible) override;
    // Gives up waiting for the catalogue after the time limit.
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void loadUI();
    // Appends a channel made from the answer.
    void loadBuyItems(Packets::SCShopItem* message);
    void showBuyItems(int channelIndex);
    // The first checked channel box, 0 when none is.
    int getSelectedChannelIdx() const;
    void onBtnBuyPayItemClick(LControl* sender, const engine::Vec2& point);
    void onBtnCloseClick(LControl* sender, const engine::Vec2& point);
    // The diamond caption.
    void setDiamondCaption(const char* text);

    const std::vector<GAMESHOPCHANNEL*>& getChannels() const { return m_vChannels; }
    const std::vector<LCheckBox*>& getChannelBoxes() const { return m_vCbChannels; }
    LListView* getGoodsList() const { return m_pList; }
    LLabelTTF* getDiamondLabel() const { return m_pLbSilver; }
    LButton* getCloseButton() const { return m_pBtnClose; }

    // How long the catalogue's answer may take before the shop says the network failed.
    static constexpr int32_t kQueryLimitMs = 10000;
    bool isWaiting() const { return m_bWaiting; }

    // Tests only: the next show reads the layout again.
    static void forgetLayoutForTest();

private:
    LWindow* m_pBack = nullptr;
    LButton* m_pBtnClose = nullptr;
    LImage* m_pWndName = nullptr;
    LWindow* m_pContent = nullptr;
    LImage* m_pImgSilverBack = nullptr;
    LImage* m_pImgSilver = nullptr;
    LLabelTTF* m_pLbSilver = nullptr;
    LListView* m_pList = nullptr;
    std::vector<GAMESHOPCHANNEL*> m_vChannels;
    std::vector<LCheckBox*> m_vCbChannels;
    // One row of text in place of the goods.
    void showRow(const char* text);
    // The catalogue query waits for its answer, sent at the tick.
    bool m_bWaiting = false;
    int32_t m_nQueryTick = 0;
};

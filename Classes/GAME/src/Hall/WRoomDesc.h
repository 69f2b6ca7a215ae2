#pragma once
// The room scene's tournament panel: framed backgrounds, a tournament picture and the prize
// lines, one row per rank range ("第1名", "第2-3名") with its prizes ("name×count,...").
#include <string>
#include <vector>

#include "CreateHeld.h"
#include "LWindow.h"

class LImage;
class LListView;

// One prize text "last rank|name|count|name|count...": the rank caption and the prizes, from
// the previous line's last rank (1 before the first line). false, with both empty and the
// previous rank kept, for a text with fewer than two fields.
bool prizeLineTexts(const std::string& text, int& previous, std::string& number, std::string& content);

class WRoomDesc : public LWindow {
public:
    static WRoomDesc* create() { return createHeld<WRoomDesc>(); }
    ~WRoomDesc() override;
    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;

    void showMatchPrize(const std::vector<std::string>& lines);

    LListView* getPrizeList() const { return m_pListJL; }
    // The two captions of prize row i (null past the rows).
    std::string rowNumber(int i) const;
    std::string rowContent(int i) const;

private:
    template <class T>
    friend T* createHeld();
    WRoomDesc() = default;

    LWindow* m_pBox9Right = nullptr;
    LImage* m_pImgMatchZL = nullptr;
    LImage* m_pImgArticle = nullptr;
    LImage* m_pBg = nullptr;
    LWindow* m_pBox9JL = nullptr;
    LWindow* m_pBox9Bg = nullptr;
    LListView* m_pListJL = nullptr;
    engine::ValueMap m_rowLayout;
};

// Rich-text markup as server texts and notices carry it, read into runs. The first byte picks
// whether tags are read and whether the layout wraps lines early. Like the rich-text control, the
// layout keeps the runs while the text is read (the reader still marks the last one's line end).
#include "FuzzSupport.h"
#include "SmallQuarantine.h"
#include "LRichTextParser.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The runs' list and the text's copy are kept from input to input: only their growth allocates
// then, not each input (the runs themselves are new for every text, as in the control).
class Collect : public LRichTextParser::Layout {
public:
    Collect(bool wraps, std::vector<std::unique_ptr<COMMANDITEM>>& items) : items_(items), wraps_(wraps) {}
    ~Collect() override { items_.clear(); }
    void AddItem(COMMANDITEM* item) override { items_.emplace_back(item); }
    bool needsWrap(const std::string& runText, const std::string& ch) override {
        return wraps_ && runText.size() + ch.size() > 12;
    }

private:
    std::vector<std::unique_ptr<COMMANDITEM>>& items_;
    bool wraps_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    static std::vector<std::unique_ptr<COMMANDITEM>> items;
    static std::string text;
    Collect layout((data[0] & 2) != 0, items);
    LRichTextParser parser(&layout);
    text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    parser.addText(text, engine::Color3B{1, 2, 3}, (data[0] & 1) != 0);
    return 0;
}

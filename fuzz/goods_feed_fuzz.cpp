// libFuzzer target: a goods-feed reply (any bytes) parsed and read into a pay channel, behind
// goods it already holds; every kept goods must be whole and no picture path may climb out of
// the picture folder.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Shop/ShopFeed.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    PAYCHANNEL channel;
    channel.key = "web";
    channel.goods.push_back(new PAYSHOPITEM());
    tinyxml2::XMLDocument doc;
    doc.Parse(reinterpret_cast<const char*>(data), size);
    int count = appendFeedGoods(&channel, &doc, "pic/shop/");
    if (count != static_cast<int>(channel.goods.size()) || count < 1) __builtin_trap();
    for (size_t i = 1; i < channel.goods.size(); ++i) {
        const std::string& pic = channel.goods[i]->picPath;
        if (!pic.empty() && (pic.rfind("pic/shop/", 0) != 0 || pic.find("/../") != std::string::npos ||
                             pic.compare(pic.size() >= 3 ? pic.size() - 3 : 0, 3, "/..") == 0))
            __builtin_trap();
        if (channel.goods[i]->desc.find_first_of("{}") != std::string::npos) __builtin_trap();
    }
    for (PAYSHOPITEM* g : channel.goods) delete g;
    return 0;
}

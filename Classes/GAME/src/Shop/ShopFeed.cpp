/*
 * Turns the elements of a parsed goods feed into PAYSHOPITEM objects at the end of a channel's
 * list. The id, price and game tests run before anything is allocated, so a skipped element leaves
 * no object behind. Picture names are checked before they are joined to the folder.
 */
#include "ShopFeed.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

#include "StringUtil.h"
#include "XmlText.h"
#include "engine/Log.h"

namespace {

constexpr int kGameId = 53;

// A picture name from the web becomes a file path: no absolute path, no ".." segment.
bool safePictureName(const std::string& name) {
    // Backslashes count as separators, so "a\..\b" is refused too. Only a whole ".." segment
    // matters: "a..b.png" passes.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::string normalised = name;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    std::vector<std::string> parts;
    split(normalised, "/", parts);
    return std::find(parts.begin(), parts.end(), "..") == parts.end();
}

} // namespace

int appendFeedGoods(PAYCHANNEL* channel, const tinyxml2::XMLDocument* document, const std::string& pictureFolder) {
    if (!channel) return 0;
    const tinyxml2::XMLElement* root = document ? document->RootElement() : nullptr;
    if (!root) return static_cast<int>(channel->goods.size());
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("goods"); e; e = e->NextSiblingElement()) {
        std::string id = getXmlItemText(e, "id");
        std::string price = getXmlItemText(e, "price");
        if (id.empty() || price.empty()) {
            engine::log("WShop: a %s goods without id or price is skipped", channel->key.c_str());
            continue;
        }
        std::string game = getXmlItemText(e, "game");
        if (!game.empty()) {
            std::vector<std::string> games;
            split(game, ",", games);
            // An empty list or a first number of 0 admits the goods to every game. "60,53" passes,
            // "60,61" is skipped.
            if (!games.empty() && strToInt(games[0]) != 0 &&
                std::none_of(games.begin(), games.end(), [](const std::string& g) { return strToInt(g) == kGameId; }))
                continue;
        }
        // The channel's list holds the raw pointer from the push_back on; nothing here frees it.
        PAYSHOPITEM* goods = new PAYSHOPITEM();
        goods->id = strToInt(id);
        goods->price = strToInt(price);
        goods->desc = getXmlItemText(e, "desc");
        // Rich-text tags travel in braces inside the XML text.
        std::replace(goods->desc.begin(), goods->desc.end(), '{', '<');
        std::replace(goods->desc.begin(), goods->desc.end(), '}', '>');
        goods->name = getXmlItemText(e, "name");
        std::string pic = getXmlItemText(e, "pic");
        if (safePictureName(pic)) goods->picPath = pictureFolder + pic;
        else if (!pic.empty()) engine::log("WShop: goods picture %s is not used", pic.c_str());
        goods->gold = strToInt(getXmlItemText(e, "gold"));
        // The feed's "silver" is the amount quick payment compares when its second flag is set.
        goods->diamond = strToInt(getXmlItemText(e, "silver"));
        goods->show = getXmlItemText(e, "show") == "1";
        channel->goods.push_back(goods);
    }
    return static_cast<int>(channel->goods.size());
}

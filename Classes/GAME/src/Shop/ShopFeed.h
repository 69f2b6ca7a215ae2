#pragma once
// The reader of a pay channel's goods feed: an XML document whose root holds the goods from
// its first "goods" child on (later siblings of any name count too).
#include <string>

#include "PAYSHOPITEM.h"

namespace tinyxml2 {
class XMLDocument;
}

// Appends the feed's goods to the channel behind those it has; its goods count. A goods without
// "id" or "price" is skipped (logged); so is one whose "game" list leaves this game out. A
// picture name that is absolute or climbs with ".." is not used.
int appendFeedGoods(PAYCHANNEL* channel, const tinyxml2::XMLDocument* document, const std::string& pictureFolder);

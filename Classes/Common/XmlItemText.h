#pragma once
// The text of a named child element, as every XML reply reader of the client reads it.
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The text of the element's first child node named so, when that node is an element with
// text; otherwise empty. Later children of the same name are never looked at.
std::string getXmlItemText(const tinyxml2::XMLElement* element, const char* name);

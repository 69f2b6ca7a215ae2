#pragma once
// The text of an XML element's child, the way every web reply of the client is read.
#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The text of the element's first child node named name, when that node is an element that
// holds text; otherwise (no element, no such child, a later child of the name, an empty
// element) the empty text.
std::string getXmlItemText(const tinyxml2::XMLElement* element, const char* name);

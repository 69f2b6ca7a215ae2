/*
 * Returns the text of the first direct child element with the given name, or an empty string for
 * null arguments, no match or a match without text.
 */
#include "XmlItemText.h"

#include <tinyxml2.h>

#include <cstring>

std::string getXmlItemText(const tinyxml2::XMLElement* element, const char* name) {
    if (!element || !name) return std::string();
    for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        const tinyxml2::XMLElement* child = node->ToElement();
        if (!child || std::strcmp(child->Name(), name) != 0) continue;
        const char* text = child->GetText();
        return text ? std::string(text) : std::string();
    }
    return std::string();
}

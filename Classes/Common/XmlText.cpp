/*
 * Finds an element's child by comparing node names in document order and returns the text of the
 * first match, or an empty string.
 */
#include "XmlText.h"

#include <tinyxml2.h>

#include <cstring>

std::string getXmlItemText(const tinyxml2::XMLElement* element, const char* name) {
    if (!element || !name) return std::string();
    for (const tinyxml2::XMLNode* node = element->FirstChild(); node; node = node->NextSibling()) {
        if (!node->Value() || std::strcmp(node->Value(), name) != 0) continue;
        // Only the first node of the name counts, whatever it is.
        const tinyxml2::XMLElement* child = node->ToElement();
        // A text or comment node can match by its content; ToElement gives null for it, so the
        // result is empty.
        const char* text = child ? child->GetText() : nullptr;
        return text ? std::string(text) : std::string();
    }
    return std::string();
}

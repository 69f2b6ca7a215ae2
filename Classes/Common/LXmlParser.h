#pragma once
// A flat XML reader: turns <root><name>text</name>...</root> into a map from element names
// to their trimmed texts. UTF-8 only.
#include <cstddef>
#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

class LXmlParser : public engine::Ref {
public:
    // Parses the file found through the engine's file utilities; autoreleased, or null.
    static LXmlParser* parserWithFile(const char* path);
    // Parses a memory buffer; autoreleased, or null.
    static LXmlParser* parserWithData(const char* bytes, size_t length);

    // Element name -> text (strings); a later text for the same name replaces the earlier.
    const engine::ValueMap& getDictionary() const { return dictionary_; }

    // The parse callbacks.
    void startElement(const char* name);
    void endElement(const char* name);
    void textHandler(const char* bytes, size_t length);

    // Without leading and trailing BEL, BS, FF, LF, CR, TAB, VT and space.
    static std::string trim(const std::string& text);

private:
    LXmlParser() = default;
    bool parse(const char* bytes, size_t length);

    std::string rootName_;
    std::string currentElement_;
    std::string lastEndedElement_;
    std::string currentText_;
    bool insideRoot_ = false;
    engine::ValueMap dictionary_;
};

/*
 * Turns XML bytes into a flat dictionary from element name to trimmed text. The bytes must pass a
 * UTF-8 check, the tinyxml2 parse and a check of the declared encoding; only then is the tree
 * walked in document order and replayed as start, text and end events. Those events share the
 * current element name and the inside-root flag, which decide where a text is stored. Nesting is
 * not kept, so a later text under the same name replaces the earlier one.
 */
#include "LXmlParser.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

const char* const kUtf8Only = "----LXmlParser:请使用UTF-8格式！";

// Decodes each sequence and rejects bad continuation bytes, overlong forms, surrogates and values
// above U+10FFFF. For E4 B8 AD, extra is 2 and cp goes from 0x4 to 0x138 to 0x4E2D, which is not
// below min 0x800 and passes.
bool isValidUtf8(const unsigned char* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t extra;
        unsigned min;
        unsigned cp;
        if (c < 0x80) { ++i; continue; }
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; min = 0x80; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; min = 0x800; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; min = 0x10000; cp = c & 0x07; }
        else return false;
        // The last byte of the sequence sits at i + extra, so a sequence cut off by the end of the
        // data fails here before the loop could read past it.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The encoding named by the XML declaration, lower-cased; "" when none is named.
std::string declaredEncoding(const tinyxml2::XMLDocument& doc) {
    for (const tinyxml2::XMLNode* n = doc.FirstChild(); n; n = n->NextSibling()) {
        const tinyxml2::XMLDeclaration* decl = n->ToDeclaration();
        if (!decl || !decl->Value()) continue;
        std::string v = decl->Value();
        for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        size_t p = v.find("encoding");
        if (p == std::string::npos) return std::string();
        p = v.find_first_of("\"'", p);
        if (p == std::string::npos) return std::string();
        // The closing quote must be of the same kind as the opening one.
        size_t e = v.find(v[p], p + 1);
        if (e == std::string::npos) return std::string();
        return v.substr(p + 1, e - p - 1);
    }
    return std::string();
}

void feed(LXmlParser* parser, const tinyxml2::XMLElement* element) {
    parser->startElement(element->Name());
    for (const tinyxml2::XMLNode* n = element->FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLElement* child = n->ToElement()) {
            feed(parser, child);
        } else if (const tinyxml2::XMLText* text = n->ToText()) {
            const char* v = text->Value();
            if (v) parser->textHandler(v, std::strlen(v));
        }
    }
    parser->endElement(element->Name());
}

} // namespace

LXmlParser* LXmlParser::parserWithFile(const char* path) {
    if (!path || !*path) return nullptr;
    std::vector<uint8_t> data = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        engine::log("LXmlParser: cannot read %s", path);
        return nullptr;
    }
    return parserWithData(reinterpret_cast<const char*>(data.data()), data.size());
}

LXmlParser* LXmlParser::parserWithData(const char* bytes, size_t length) {
    auto* parser = new LXmlParser();
    if (!parser->parse(bytes, length)) {
        // A failed parser is released at once and a good one is autoreleased, so a caller that
        // wants to keep it must retain it.
        parser->release();
        return nullptr;
    }
    parser->autorelease();
    return parser;
}

bool LXmlParser::parse(const char* bytes, size_t length) {
    if (!bytes || length == 0) {
        engine::log("LXmlParser: empty XML");
        return false;
    }
    if (!isValidUtf8(reinterpret_cast<const unsigned char*>(bytes), length)) {
        engine::log("%s", kUtf8Only);
        return false;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(bytes, length) != tinyxml2::XML_SUCCESS) {
        engine::log("LXmlParser: broken XML: %s", doc.ErrorStr());
        return false;
    }
    std::string encoding = declaredEncoding(doc);
    // A missing encoding is accepted because XML then defaults to UTF-8. Any other name is
    // refused, even if the bytes themselves are valid UTF-8.
    if (!encoding.empty() && encoding != "utf-8" && encoding != "utf8") {
        engine::log("%s", kUtf8Only);
        return false;
    }
    // Cleared only after all checks have passed, so a failed parse leaves earlier entries alone.
    dictionary_.clear();
    for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement()) {
        feed(this, e);
    }
    return true;
}

void LXmlParser::startElement(const char* name) {
    currentElement_ = name ? name : "";
    if (!insideRoot_) {
        insideRoot_ = true;
        rootName_ = currentElement_;
    }
}

void LXmlParser::endElement(const char* name) {
    lastEndedElement_ = name ? name : "";
    if (lastEndedElement_ == rootName_) {
        insideRoot_ = false;
        rootName_.clear();
    }
}

void LXmlParser::textHandler(const char* bytes, size_t length) {
    currentText_ = trim(std::string(bytes, length));
    // Indentation between elements trims to an empty string and is skipped; stored, it would blank
    // the value just recorded under the current name.
    if (insideRoot_ && !currentText_.empty() && currentText_[0] != '\n') {
        dictionary_[currentElement_] = engine::Value(currentText_);
    }
}

std::string LXmlParser::trim(const std::string& text) {
    static const char* const kBlank = "\a\b\f\n\r\t\v ";
    size_t b = text.find_first_not_of(kBlank);
    // Text of blanks alone has no first character to keep and gives an empty string. For two
    // spaces, "12" and a newline, b is 2 and e is 3, so two characters remain.
    if (b == std::string::npos) return std::string();
    size_t e = text.find_last_not_of(kBlank);
    return text.substr(b, e - b + 1);
}

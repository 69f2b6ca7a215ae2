// Replies of the web services as the flat XML reader takes them (element name -> trimmed text).
#include "FuzzSupport.h"
#include "LXmlParser.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    LXmlParser* parser = LXmlParser::parserWithData(reinterpret_cast<const char*>(data), size);
    if (parser) {
        for (const auto& entry : parser->getDictionary()) (void)entry.second.asString();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

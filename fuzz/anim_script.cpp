// Animation scripts (sprites, commands, timelines) as the script player loads them. Pictures
// named in a script are looked up in an empty search path, so none is found.
#include "FuzzSupport.h"
#include "LAnimationScript.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        fuzzsupport::quietLog();
        // The resource root is searched first: point it away from the shipped pictures too.
        engine::FileUtils::getInstance()->setResourceRoot("/nonexistent-fuzz-resources/");
        engine::FileUtils::getInstance()->setSearchPaths({});
        return true;
    }();
    (void)ready;
    {
        LAnimationScript script;
        script.load(std::vector<uint8_t>(data, data + size));
        for (const auto* line : script.timelines()) (void)line->commands.size();
    }
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}

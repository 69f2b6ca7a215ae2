// Animation scripts (sprites, commands, timelines) as the script player loads them. A few
// picture names (those of the seeds and the dictionary) are in-memory pictures, so sprites are
// cut from textures and frame animations get frames; any other name is looked up in an empty
// search path and not found.
#include "LAnimationScript.h"
#include "SmallQuarantine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kPictures[] = {"bg.png", "bl.png", "coin_0.png", "coin_1.png"};

// Set when the texture cache noted a name it had not seen missing: its record of such names
// would then grow with every input, and each growth costs a leak check.
bool g_missingNoted = false;

void addPictures() {
    for (const char* name : kPictures) {
        std::vector<uint8_t> rgba(8 * 8 * 4, 0xFF);
        engine::TextureCache::getInstance()->addTexture(name, engine::Texture::createWithRGBA(rgba.data(), 8, 8));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        engine::setLogSink([](const std::string& line) {
            static const char kMissing[] = "TextureCache: missing image";
            if (line.compare(0, sizeof kMissing - 1, kMissing) == 0) g_missingNoted = true;
        });
        // The resource root is searched first: point it away from the shipped pictures too.
        engine::FileUtils::getInstance()->setResourceRoot("/nonexistent-fuzz-resources/");
        engine::FileUtils::getInstance()->setSearchPaths({});
        addPictures();
        engine::AutoreleasePool::getInstance()->clear();
        return true;
    }();
    (void)ready;
    {
        // Kept from input to input: only its growth allocates.
        static std::vector<uint8_t> bytes;
        bytes.assign(data, data + size);
        LAnimationScript script;
        script.load(bytes);
        for (const auto* line : script.timelines()) (void)line->commands.size();
    }
    engine::AutoreleasePool::getInstance()->clear();
    if (g_missingNoted) {
        // Only the record of missing names goes: the pictures stay in the cache.
        g_missingNoted = false;
        engine::TextureCache::getInstance()->forgetReportedMissing();
    }
    return 0;
}

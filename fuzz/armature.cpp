// Armature descriptions (JSON) as the armature data manager registers them.
#include "FuzzSupport.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    engine::Value description;
    // Text that does not parse as JSON ends here, so the manager sees only parsed values.
    if (!engine::parseJson(reinterpret_cast<const char*>(data), size, description)) return 0;
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    manager->addArmatureDescription(description, "fuzz", "fuzz/");
    // Every input registers under the same name in the shared manager, so it is cleared before the
    // next one.
    manager->clearCache();
    return 0;
}

#pragma once
// Armature (frame-by-frame skeletal animation) data by armature name.
//
// An armature is registered from three files: its picture, its atlas plist (loaded into the
// sprite-frame cache with that picture) and its description, a small JSON file of our own:
//
//   {
//     "name": "coin",              armature name; default: the file name without extension
//     "width": 120, "height": 90,  content size; default: the first frame's size
//     "movements": [               played by index (0 first)
//       {
//         "name": "spin",          movement id given to callbacks; default "movement<index>"
//         "frameRate": 24,         frames per second, default 24
//         "frameCount": 12,        length in frames; default the number of images (at least 1)
//         "loop": true,            false or 0: once; true or 1: for ever; n > 1: n cycles
//         "tween": 0,              0 linear, 1 ease in, 2 ease out, 3 ease in-out (quadratic)
//         "frames": ["coin_0.png", "coin_1.png"]
//                                  images spread evenly over the frames: sprite-frame names
//                                  of the atlas or image files (next to the description first)
//       }
//     ]
//   }
//
// An armature whose name has no data plays one placeholder movement ("placeholder") of the
// configured length (default 1 s, looping) and still reports its events; it draws nothing.
// Clearing the cache drops only the manager's hold: armatures already made keep their data.
// Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"
#include "engine/Value.h"

namespace engine {

class SpriteFrame;

enum class ArmatureTween { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

struct ArmatureMovement {
    std::string name;
    int frameCount = 1;
    float frameRate = 24;
    int loop = 0;  // 0 once, 1 for ever, n > 1 cycles
    ArmatureTween tween = ArmatureTween::Linear;
    std::vector<SpriteFrame*> frames;  // retained by the data; an entry may be null (missing image)
};

struct ArmatureData {
    ArmatureData() = default;
    ~ArmatureData();
    ArmatureData(const ArmatureData&) = delete;
    ArmatureData& operator=(const ArmatureData&) = delete;

    std::string name;
    Size size;
    bool placeholder = false;
    std::vector<ArmatureMovement> movements;
};

class ArmatureDataManager {
public:
    // Bounds on what one description may ask for.
    static constexpr size_t kMaxMovements = 256;
    static constexpr size_t kMaxImagesPerMovement = 4096;
    static constexpr int kMaxFrameCount = 1000000;

    static ArmatureDataManager* getInstance();

    // Loads the atlas plist (with the picture) into the sprite-frame cache and the
    // description into armature data under its name (an earlier one of that name is
    // replaced). Empty names are skipped. false (and a log line) when the description is
    // missing or broken; the atlas is still loaded.
    bool addArmatureFiles(const std::string& imageFile, const std::string& plistFile,
                          const std::string& descriptionFile);
    // Registers data built from a parsed description; fallbackName is used without "name".
    bool addArmatureDescription(const Value& description, const std::string& fallbackName,
                                const std::string& baseDir = "");

    // The data of a name, or null.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    bool hasArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);
    // Forgets every armature's data (armatures already made are unaffected).
    void clearCache();
    size_t getArmatureCount() const { return data_.size(); }

    // The movement an armature without data plays.
    void setPlaceholderMovement(float seconds, bool loop);
    float getPlaceholderDuration() const { return placeholderSeconds_; }
    bool isPlaceholderLooping() const { return placeholderLoop_; }
    // Fresh placeholder data for a name.
    std::shared_ptr<const ArmatureData> makePlaceholder(const std::string& name) const;

private:
    ArmatureDataManager() = default;
    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> data_;
    float placeholderSeconds_ = 1.0f;
    bool placeholderLoop_ = true;
};

} // namespace engine

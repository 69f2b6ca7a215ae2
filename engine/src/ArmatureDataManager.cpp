#include "engine/ArmatureDataManager.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

// "anim/hero.json" gives "hero". A dot in first place is not an extension, so ".hero" stays whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Keeps the final slash, so a file name can be appended directly: "anim/hero.json" gives "anim/".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A missing key reads as Null, which lets the callers treat absent and null fields alike. The
// result refers into the map and is valid only as long as the map is.
const Value& field(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// An image of a movement: a file (next to the description first) or an atlas frame.
SpriteFrame* resolveFrame(const std::string& name, const std::string& baseDir) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path;
    // An image beside the description wins over one of the same name on the search paths.
    if (!name.empty() && name[0] != '/' && !baseDir.empty() && fu->isFileExist(baseDir + name))
        path = baseDir + name;
    else if (name.find('/') != std::string::npos || name.find('.') != std::string::npos) {
        // Only names that look like files are tried on the search paths; atlas frame names
        // come next either way.
        std::string full = fu->fullPathForFilename(name);
        if (!full.empty() && fu->isFileExist(full)) path = full;
    }
    // A file that exists but does not load as a texture falls through to the atlas lookup.
    if (!path.empty()) {
        Texture* tex = TextureCache::getInstance()->addImage(path);
        if (tex)
            return SpriteFrame::createWithTexture(
                tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())));
    }
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

} // namespace

ArmatureData::~ArmatureData() {
    // Gives back the references taken while the description was read; runs when the last holder of
    // the data lets go.
    for (ArmatureMovement& m : movements)
        for (SpriteFrame*& f : m.frames) safeRelease(f);
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFiles(const std::string& imageFile, const std::string& plistFile,
                                           const std::string& descriptionFile) {
    // The atlas has to come before the description, whose image names may refer to its frames. A
    // failed atlas is only logged, since the images may also be separate files.
    if (!plistFile.empty()) {
        bool ok = imageFile.empty() ? SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistFile)
                                    : SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistFile, imageFile);
        if (!ok) log("armature: atlas \"%s\" not loaded", plistFile.c_str());
    }
    if (descriptionFile.empty()) {
        log("armature: no description file given");
        return false;
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(descriptionFile);
    if (full.empty() || !fu->isFileExist(full)) {
        fu->reportMissing("armature", descriptionFile);
        return false;
    }
    std::string text = fu->getStringFromFile(full);
    Value json;
    std::string error;
    if (!parseJson(text, json, &error)) {
        log("armature: description \"%s\" is not JSON (%s)", descriptionFile.c_str(), error.c_str());
        return false;
    }
    // The file name without its extension serves when the description names no armature.
    if (!addArmatureDescription(json, baseName(full), directoryOf(full))) {
        log("armature: description \"%s\" has no usable armature", descriptionFile.c_str());
        return false;
    }
    return true;
}

// Builds the data on the side and stores it in the last step, so a description that is turned down
// leaves an existing entry of that name untouched.
bool ArmatureDataManager::addArmatureDescription(const Value& description, const std::string& fallbackName,
                                                 const std::string& baseDir) {
    if (description.getType() != Value::Type::MAP) return false;
    const ValueMap& root = description.asValueMap();
    auto data = std::make_shared<ArmatureData>();
    const Value& nameV = field(root, "name");
    data->name = nameV.getType() == Value::Type::STRING && !nameV.asString().empty() ? nameV.asString() : fallbackName;
    if (data->name.empty()) return false;
    // Missing or negative sizes become 0, which lets the first image decide further down.
    data->size = Size(std::max(0.f, field(root, "width").asFloat()), std::max(0.f, field(root, "height").asFloat()));

    const Value& movesV = field(root, "movements");
    if (movesV.getType() != Value::Type::VECTOR) return false;
    const ValueVector& moves = movesV.asValueVector();
    if (moves.size() > kMaxMovements) log("armature %s: only the first %zu movements are kept", data->name.c_str(), kMaxMovements);
    for (size_t i = 0; i < moves.size() && i < kMaxMovements; ++i) {
        ArmatureMovement m;
        // Gives unnamed movements a name by position, such as "movement2" for the third.
        m.name = "movement" + std::to_string(i);
        if (moves[i].getType() != Value::Type::MAP) {
            log("armature %s: movement %zu is not an object", data->name.c_str(), i);
            data->movements.push_back(std::move(m));  // keeps the indexes of the rest
            continue;
        }
        const ValueMap& mv = moves[i].asValueMap();
        const Value& mName = field(mv, "name");
        if (mName.getType() == Value::Type::STRING && !mName.asString().empty()) m.name = mName.asString();
        float rate = field(mv, "frameRate").isNull() ? 24.f : field(mv, "frameRate").asFloat();
        // Armature divides by the rate, so zero, negative, non-finite or very large values fall
        // back to 24.
        m.frameRate = (std::isfinite(rate) && rate > 0 && rate <= 1000) ? rate : 24.f;
        const Value& loopV = field(mv, "loop");
        // True becomes 1, which Armature plays forever, and false becomes 0, which plays once.
        // Numbers pass through, with negatives raised to 0.
        if (loopV.getType() == Value::Type::BOOLEAN) m.loop = loopV.asBool() ? 1 : 0;
        else m.loop = std::max(0, loopV.asInt());
        int tween = field(mv, "tween").asInt();
        m.tween = (tween >= 0 && tween <= 3) ? ArmatureTween(tween) : ArmatureTween::Linear;
        const Value& framesV = field(mv, "frames");
        if (framesV.getType() == Value::Type::VECTOR) {
            const ValueVector& frames = framesV.asValueVector();
            for (size_t k = 0; k < frames.size() && k < kMaxImagesPerMovement; ++k) {
                SpriteFrame* f = resolveFrame(frames[k].asString(), baseDir);
                if (!f) log("armature %s: image \"%s\" not found", data->name.c_str(), frames[k].asString().c_str());
                safeRetain(f);
                // A missing image keeps its place as null, so the others keep their share of the
                // cycle; Armature then leaves the previous image showing.
                m.frames.push_back(f);
            }
        }
        // Without a usable frameCount, each image lasts one frame: 5 images at 24 per second take
        // about 0.21 seconds. The lower bound of 1 keeps the cycle longer than zero even for a
        // movement without images.
        int count = field(mv, "frameCount").asInt();
        if (count <= 0) count = int(m.frames.size());
        m.frameCount = std::min(std::max(count, 1), kMaxFrameCount);
        data->movements.push_back(std::move(m));
    }
    if (data->movements.empty()) return false;

    // Applies only when neither side is given; a description with just a width keeps its height of
    // 0. The first image found in movement 0 sets the size, by its original size if it has one and
    // otherwise by its rectangle.
    if (data->size.width <= 0 && data->size.height <= 0) {
        for (SpriteFrame* f : data->movements[0].frames) {
            if (!f) continue;
            Size s = f->getOriginalSize();
            data->size = (s.width > 0 || s.height > 0) ? s : f->getRect().size;
            break;
        }
    }
    // Replaces earlier data of the same name; nodes holding the old pointer go on with the old
    // movements.
    data_[data->name] = data;
    return true;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

bool ArmatureDataManager::hasArmatureData(const std::string& name) const { return data_.count(name) != 0; }

void ArmatureDataManager::removeArmatureData(const std::string& name) { data_.erase(name); }

void ArmatureDataManager::clearCache() { data_.clear(); }

// Affects only placeholders made after this call. A duration that is not finite and positive
// becomes one second.
void ArmatureDataManager::setPlaceholderMovement(float seconds, bool loop) {
    placeholderSeconds_ = (std::isfinite(seconds) && seconds > 0) ? seconds : 1.0f;
    placeholderLoop_ = loop;
}

// The result is not stored in data_, so a description added later under this name is used by the
// next Armature::create().
std::shared_ptr<const ArmatureData> ArmatureDataManager::makePlaceholder(const std::string& name) const {
    auto data = std::make_shared<ArmatureData>();
    data->name = name;
    data->placeholder = true;
    ArmatureMovement m;
    m.name = "placeholder";
    m.frameRate = 60;
    // Seconds become frames at the rate of 60 set above: 0.5 gives 30. Very short times still get
    // one frame.
    m.frameCount = std::min(std::max(1, int(std::lround(placeholderSeconds_ * 60.f))), kMaxFrameCount);
    m.loop = placeholderLoop_ ? 1 : 0;
    data->movements.push_back(std::move(m));
    return data;
}

} // namespace engine

/*
 * Loads particle emitter settings from a plist dictionary, then spawns, moves and draws the
 * particles. Creation reads the config, initialises the node and picks a texture, falling back to
 * plain squares when there is none. Each update first emits new particles at the configured rate,
 * then ages and moves the live ones and squeezes out the dead. Randomness is spent at birth: a
 * particle stores its start values and per-second rates, so later steps only add rate times dt.
 * Drawing reads that state and does not change it.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/DataCodec.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
// GL blend factor GL_ONE as written in particle files.
constexpr int kBlendOne = 1;
// Largest embedded picture we inflate.
constexpr size_t kMaxEmbeddedImage = 16u << 20;

// A missing key, a null value and a non-finite number all yield the fallback, so one bad entry
// cannot spread NaN through the simulation.
float num(const ValueMap& d, const char* key, float fallback = 0) {
    auto it = d.find(key);
    if (it == d.end() || it->second.isNull()) return fallback;
    float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
}

std::string text(const ValueMap& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : it->second.asString();
}

// Builds keys such as "startColorRed" from the prefix. Each channel falls back separately, so a
// file may give only some of them.
Color4F color(const ValueMap& d, const char* prefix, const Color4F& fallback) {
    std::string p(prefix);
    return Color4F(num(d, (p + "Red").c_str(), fallback.r), num(d, (p + "Green").c_str(), fallback.g),
                   num(d, (p + "Blue").c_str(), fallback.b), num(d, (p + "Alpha").c_str(), fallback.a));
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool readParticleConfig(const ValueMap& d, ParticleConfig& c) {
    // Start from defaults so nothing from an earlier use of c survives, even when the required
    // keys are missing and the result is false.
    c = ParticleConfig();
    if (d.find("maxParticles") == d.end() || d.find("particleLifespan") == d.end()) return false;

    float maxP = num(d, "maxParticles");
    // Clamp while still a float, since converting an out-of-range float to int is undefined.
    c.maxParticles = int(std::min<float>(std::max(maxP, 0.f), float(ParticleSystem::kParticleLimit)));
    c.duration = num(d, "duration", -1);
    // All negative durations collapse to -1, which update treats as no time limit.
    if (c.duration < 0) c.duration = -1;
    c.life = std::max(0.f, num(d, "particleLifespan"));
    c.lifeVar = num(d, "particleLifespanVariance");
    c.angle = num(d, "angle");
    c.angleVar = num(d, "angleVariance");
    c.startSize = num(d, "startParticleSize");
    c.startSizeVar = num(d, "startParticleSizeVariance");
    // The -1 fallback is a marker: a negative end size makes emitOne set no size change.
    c.endSize = num(d, "finishParticleSize", -1);
    c.endSizeVar = num(d, "finishParticleSizeVariance");
    c.startSpin = num(d, "rotationStart");
    c.startSpinVar = num(d, "rotationStartVariance");
    c.endSpin = num(d, "rotationEnd");
    c.endSpinVar = num(d, "rotationEndVariance");
    c.startColor = color(d, "startColor", Color4F(1, 1, 1, 1));
    c.startColorVar = color(d, "startColorVariance", Color4F(0, 0, 0, 0));
    c.endColor = color(d, "finishColor", Color4F(1, 1, 1, 1));
    c.endColorVar = color(d, "finishColorVariance", Color4F(0, 0, 0, 0));
    c.positionVar = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    c.mode = int(num(d, "emitterType")) == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;

    c.gravity = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    c.speed = num(d, "speed");
    c.speedVar = num(d, "speedVariance");
    c.radialAccel = num(d, "radialAcceleration");
    c.radialAccelVar = num(d, "radialAccelVariance");
    c.tangentialAccel = num(d, "tangentialAcceleration");
    c.tangentialAccelVar = num(d, "tangentialAccelVariance");
    auto dirIt = d.find("rotationIsDir");
    c.rotationIsDir = dirIt != d.end() && dirIt->second.asBool();

    c.startRadius = num(d, "maxRadius");
    c.startRadiusVar = num(d, "maxRadiusVariance");
    // As with the end size, negative means no end value; emitOne then reuses the start radius, so
    // the radius stays constant.
    c.endRadius = num(d, "minRadius", -1);
    c.endRadiusVar = num(d, "minRadiusVariance");
    c.rotatePerSecond = num(d, "rotatePerSecond");
    c.rotatePerSecondVar = num(d, "rotatePerSecondVariance");

    c.blend = int(num(d, "blendFuncDestination", 771)) == kBlendOne ? BlendFunc::Additive : BlendFunc::Normal;

    // An explicit rate wins. Otherwise the rate is chosen to keep the emitter about full: 100
    // particles living 2 seconds need 50 births a second. With zero life there is nothing to
    // divide by and the default rate stays.
    if (d.find("emissionRate") != d.end()) {
        c.emissionRate = std::max(0.f, num(d, "emissionRate"));
    } else if (c.life > 0) {
        c.emissionRate = float(c.maxParticles) / c.life;
    }

    c.textureFile = text(d, "textureFileName");
    std::string data = text(d, "textureImageData");
    // Embedded bytes are base64 text, optionally compressed inside. Inflating is capped so a small
    // string cannot expand without limit. A bad picture is only logged, and the config still
    // counts as read.
    if (!data.empty()) {
        std::vector<uint8_t> raw;
        if (!base64Decode(data, raw)) {
            log("particle: textureImageData is not base64, ignored");
        } else if (looksCompressed(raw.data(), raw.size())) {
            if (!inflateData(raw.data(), raw.size(), c.textureImage, kMaxEmbeddedImage))
                log("particle: textureImageData cannot be inflated, ignored");
        } else {
            c.textureImage = std::move(raw);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    ps->autorelease();
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
        FileUtils::getInstance()->reportMissing("particle", plistFile);
        ps->empty_ = true;
        ps->init();
        return ps;
    }
    ValueMap dict = loadPlistDictionary(full);
    ParticleConfig config;
    if (!readParticleConfig(dict, config)) {
        log("particle: \"%s\" is not a particle file, empty emitter", plistFile.c_str());
        ps->empty_ = true;
        ps->init();
        return ps;
    }
    // Calls init itself, which is why only the early-return paths above call init directly. It
    // copies config, so the local one is still usable for the texture below.
    ps->initWithConfig(config);

    // The picture: a file next to the plist or on the search paths, else the embedded bytes.
    Texture* tex = nullptr;
    const std::string& name = config.textureFile;
    if (!name.empty()) {
        // An absolute name is used as it stands; others are tried beside the plist first, so
        // "fx/fire.plist" naming "dot.png" looks for "fx/dot.png" before the search paths.
        std::string candidate = name[0] == '/' ? name : directoryOf(full) + name;
        if (!FileUtils::getInstance()->isFileExist(candidate))
            candidate = FileUtils::getInstance()->fullPathForFilename(name);
        if (!candidate.empty() && FileUtils::getInstance()->isFileExist(candidate))
            tex = TextureCache::getInstance()->addImage(candidate);
        // Looks for a picture that an earlier load decoded from embedded data and stored under
        // this prefixed key, which saves decoding it again.
        if (!tex) tex = TextureCache::getInstance()->getTextureForKey("particle:" + name);
    }
    if (!tex && !config.textureImage.empty()) {
        tex = Texture::createFromData(config.textureImage.data(), config.textureImage.size());
        if (tex && !name.empty()) TextureCache::getInstance()->addTexture("particle:" + name, tex);
        if (!tex) log("particle: embedded picture of \"%s\" cannot be decoded", plistFile.c_str());
    }
    if (!tex) log("particle: no picture for \"%s\", drawing plain squares", plistFile.c_str());
    ps->setTexture(tex);
    // The decoded bytes live in the texture now.
    ps->config_.textureImage.clear();
    ps->config_.textureImage.shrink_to_fit();
    return ps;
}

// Uses only the embedded bytes; textureFile is not looked up on this path.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* ps = new ParticleSystem();
    ps->autorelease();
    ps->initWithConfig(config);
    if (!config.textureImage.empty()) {
        Texture* tex = Texture::createFromData(config.textureImage.data(), config.textureImage.size());
        ps->setTexture(tex);
    }
    return ps;
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() { safeRelease(texture_); }

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    init();
    config_ = config;
    // Clamped again because createWithConfig accepts a config that did not pass through
    // readParticleConfig.
    config_.maxParticles = std::max(0, std::min(config_.maxParticles, kParticleLimit));
    blend_ = config_.blend;
    // Reserve at most 1024 slots up front; the vector grows if a larger emitter really fills.
    particles_.reserve(size_t(std::min(config_.maxParticles, 1024)));
    active_ = config_.maxParticles > 0;
    return true;
}

// The emitter owns one reference to its texture, given up here on replacement or in the
// destructor. Setting the same texture again leaves the count alone, and null selects plain
// squares.
void ParticleSystem::setTexture(Texture* texture) {
    if (texture == texture_) return;
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
}

void ParticleSystem::restart() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = !empty_ && config_.maxParticles > 0;
}

// Ends births only. Particles already alive keep moving in update until their life runs out.
void ParticleSystem::stop() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    TexturedNode::onEnter();
    scheduleUpdate();
}

// Scales a variance around its base: speed 100 with variance 20 gives values from 80 up to 120.
float ParticleSystem::randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.f, 1.f)(rng_);
}

// Rolls all random values for one particle and turns start and end values into rates per second.
// Size 10 to 30 over a life of 2 gives inv 0.5 and a rate of 10. The caller checks that there is
// room.
void ParticleSystem::emitOne() {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = Vec2(c.positionVar.x * randomMinus1To1(), c.positionVar.y * randomMinus1To1());
    // The emitter's world position is frozen at birth. draw maps it back to local space, so older
    // particles stay behind when the emitter moves.
    p.birth = convertToWorldSpace(Vec2());

    Color4F start(clamp01(c.startColor.r + c.startColorVar.r * randomMinus1To1()),
                  clamp01(c.startColor.g + c.startColorVar.g * randomMinus1To1()),
                  clamp01(c.startColor.b + c.startColorVar.b * randomMinus1To1()),
                  clamp01(c.startColor.a + c.startColorVar.a * randomMinus1To1()));
    Color4F end(clamp01(c.endColor.r + c.endColorVar.r * randomMinus1To1()),
                clamp01(c.endColor.g + c.endColorVar.g * randomMinus1To1()),
                clamp01(c.endColor.b + c.endColorVar.b * randomMinus1To1()),
                clamp01(c.endColor.a + c.endColorVar.a * randomMinus1To1()));
    // A zero life would divide by zero; with inv at 0 the rates are 0, and the ageing pass of the
    // same update removes the particle.
    float inv = p.life > 0 ? 1.f / p.life : 0.f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);

    float startSize = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (c.endSize >= 0) {
        float endSize = std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) * inv;
    }
    float startSpin = c.startSpin + c.startSpinVar * randomMinus1To1();
    float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    float a = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin with the flight direction, in degrees. The sign flips because
        // draw turns clockwise while atan2 counts counterclockwise: direction (0, 1) gives -90.
        // The spin rate set above still applies.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * randomMinus1To1();
        float endRadius = c.endRadius < 0 ? startRadius : c.endRadius + c.endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // Despite its name this field holds radians per second, matching p.angle: a setting of 90
        // is stored as about 1.57.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * randomMinus1To1()) * kDegToRad;
        // Overrides the position variance applied earlier; in radius mode the position comes from
        // angle and radius alone.
        p.pos = Vec2(std::cos(a) * startRadius, std::sin(a) * startRadius);
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    const ParticleConfig& c = config_;
    if (active_ && c.emissionRate > 0) {
        float period = 1.f / c.emissionRate;
        // Time is banked only while there is room. At 50 births a second the period is 0.02, so a
        // step of 0.05 from an empty counter emits two and carries 0.01 over.
        if (particles_.size() < size_t(c.maxParticles)) emitCounter_ += dt;
        while (particles_.size() < size_t(c.maxParticles) && emitCounter_ >= period) {
            emitOne();
            emitCounter_ -= period;
        }
        // No backlog of births while the emitter is full.
        if (particles_.size() >= size_t(c.maxParticles)) emitCounter_ = std::min(emitCounter_, period);
        elapsed_ += dt;
        // Checked after emitting, so the step that reaches the duration still gives its births; a
        // duration of 0 allows one step.
        if (c.duration >= 0 && elapsed_ >= c.duration) stop();
    }

    // Compacts in place: survivors slide down to index kept, preserving order, and the resize
    // below cuts the leftover tail. If the second of three dies, the third moves to slot 1 and two
    // remain. Particles born in this call are aged by the full dt as well.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.life -= dt;
        if (p.life <= 0) continue;
        if (c.mode == ParticleConfig::Mode::Gravity) {
            Vec2 radial;
            float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly at the origin has no outward direction, and dividing by its zero
            // length would give NaN.
            if (len > 0) radial = Vec2(p.pos.x / len, p.pos.y / len);
            // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            // Velocity changes before position, so this step already moves with the new speed.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        // A particle that shrinks to zero stays alive and keeps its place in the count until its
        // life ends; draw just skips it.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);
}

void ParticleSystem::draw() {
    Renderer* r = Renderer::current();
    if (!r->hasPixels() || particles_.empty()) return;
    // Computed once per draw, because every particle's birth point is in world space and uses the
    // same mapping.
    AffineTransform toLocal = getWorldToNodeTransform();
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    Rect source;
    if (texture_) source = Rect(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
    for (const Particle& p : particles_) {
        // Skipping before pushTransform keeps pushes and pops paired.
        if (p.size <= 0) continue;
        Vec2 at = toLocal.apply(p.birth) + p.pos;
        float rad = p.rotation * kDegToRad;
        float cs = std::cos(rad), sn = std::sin(rad);
        AffineTransform t;  // clockwise turn, then move to the particle
        t.a = cs; t.b = -sn; t.c = sn; t.d = cs; t.tx = at.x; t.ty = at.y;
        r->pushTransform(t);
        // Half the size centres the square on the transform's origin, so it turns about its own
        // middle.
        float h = p.size / 2;
        // The node's colour and opacity scale the particle's own: red 0.5 under a tint of 128
        // comes out near 0.25.
        Color4F col(p.color.r * tint.r / 255.f, p.color.g * tint.g / 255.f, p.color.b * tint.b / 255.f,
                    p.color.a * opacity);
        if (texture_) {
            TexturedQuad q;
            q.texture = texture_;
            q.source = source;
            q.dest = Rect(-h, -h, p.size, p.size);
            // Adding 0.5 rounds to the nearest byte instead of cutting down, so 0.5 becomes 128.
            q.color = Color4B(uint8_t(col.r * 255.f + 0.5f), uint8_t(col.g * 255.f + 0.5f),
                              uint8_t(col.b * 255.f + 0.5f), uint8_t(col.a * 255.f + 0.5f));
            q.blend = blend_;
            r->drawQuad(q);
        } else {
            r->drawSolidRect(Vec2(-h, -h), Vec2(h, h), col, blend_);
        }
        r->popTransform();
    }
}

} // namespace engine

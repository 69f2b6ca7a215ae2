#pragma once
// Particle emitters described by particle plists (the designer tools' key names:
// "maxParticles", "particleLifespan", "emitterType", "gravityx", "textureFileName",
// "textureImageData", ...). Two modes: gravity (particles fly off at a speed and angle and
// fall with gravity, radial and tangential acceleration) and radius (particles circle the
// emitter while their radius moves from a start to an end value).
//
// The emitter sits at the node's origin; its content size is zero. Particles, once emitted,
// stay where they are in the world when the node moves (they trail behind it).
// A missing or broken plist gives an emitter that emits nothing, with a log line.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "engine/TexturedNode.h"
#include "engine/Value.h"

namespace engine {

class Texture;

struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1;      // seconds of emission; -1 emits for ever
    float emissionRate = 0;   // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;              // degrees, counter-clockwise from +x
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;         // -1: same as the start size
    float startSpin = 0, startSpinVar = 0;      // degrees
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    Vec2 positionVar;                           // spread of the birth point, points
    Mode mode = Mode::Gravity;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = -1, endRadiusVar = 0;     // -1: same as the start radius
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    BlendFunc blend = BlendFunc::Normal;
    std::string textureFile;                    // as named in the plist
    std::vector<uint8_t> textureImage;          // embedded image bytes (decoded, inflated)
};

// Reads a particle dictionary. false (config left with what could be read) when the
// dictionary lacks the emitter's essentials (maxParticles, particleLifespan).
bool readParticleConfig(const ValueMap& dict, ParticleConfig& config);

class ParticleSystem : public TexturedNode {
public:
    // Most particles one emitter keeps, whatever the file says.
    static constexpr int kParticleLimit = 10000;

    // From a particle plist (name resolved through FileUtils). Never null: on a missing or
    // broken file the emitter is empty (it emits nothing) and a line is logged. Active at once.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    ParticleSystem();
    ~ParticleSystem() override;

    // Clears the particles and starts emitting again from the beginning of the duration.
    void restart();
    // Stops emitting; live particles play out their lives.
    void stop();
    bool isActive() const { return active_; }
    // True when the emitter was made from a missing or broken file.
    bool isEmpty() const { return empty_; }
    size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& getConfig() const { return config_; }
    // Seconds since the last (re)start.
    float getElapsed() const { return elapsed_; }

    // The picture of one particle (retained); null draws plain squares of the particle colour.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // Seeds the random source (tests use it for repeatable runs).
    void setRandomSeed(uint32_t seed) { rng_.seed(seed); }

    void onEnter() override;
    // Advances emission and every particle by dt seconds (scheduled every frame while running).
    void update(float dt) override;
    void draw() override;

private:
    struct Particle {
        Vec2 pos;          // relative to the birth point of the emitter
        Vec2 birth;        // emitter origin in world points at birth
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float life = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    bool initWithConfig(const ParticleConfig& config);
    void emitOne();
    float randomMinus1To1();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Texture* texture_ = nullptr;
    bool active_ = false;
    bool empty_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::mt19937 rng_{20240611u};
};

} // namespace engine

#pragma once
// Sound effects and background music over SDL2_mixer. Without an audio device (or when the
// device cannot be opened) every call is accepted and does nothing; playEffect then returns 0.
#include <string>

namespace engine {

class Audio {
public:
    static Audio* getInstance();
    // Closes the device and frees every sound (also done at exit).
    static void destroyInstance();

    // Plays a sound file once or looping; returns a handle for stopEffect (0 = not playing).
    unsigned int playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Loads an effect ahead of its first play.
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    // 0..1, clamped.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void preloadMusic(const std::string& path);
    void playMusic(const std::string& path, bool loop = true);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    bool isMusicPlaying() const;

    // Whether a device is open (false in CI and after an open failure).
    bool hasDevice() const;

    // Asks the device to vibrate; a desktop has no motor, so it logs the request.
    void vibrate(int milliseconds);
    // Requests made so far.
    int getVibrateCount() const { return vibrateCount_; }

private:
    Audio();
    ~Audio();
    struct Impl;
    Impl* impl_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    int vibrateCount_ = 0;
};

} // namespace engine

// Sound effects and music over SDL2_mixer; silent when no device opens.
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
// Both the number of mixer channels and the length of channelIds, so a channel number can index
// that list directly.
constexpr int kChannels = 32;
Audio* g_audio = nullptr;

float clampVolume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }   // NaN -> 0
} // namespace

// Device state and loaded sounds. Both caches are keyed by the resolved path, so different
// spellings of one file share one load. channelIds holds the id last started on each channel, with
// 0 for none.
struct Audio::Impl {
    bool tried = false;
    bool open = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    std::unordered_map<std::string, Mix_Music*> music;
    std::vector<unsigned int> channelIds = std::vector<unsigned int>(kChannels, 0);
    unsigned int nextId = 1;
    Mix_Music* current = nullptr;
    bool musicPlaying = false;
    bool musicPaused = false;
    // Paths whose load failure has been logged; later failures of the same file stay quiet.
    std::set<std::string> reported;

    // Opens the device on first use; false (once logged) when there is none.
    bool ensure(float effectsVolume, float musicVolume) {
        // The device is tried only once; after a failure each later call returns false at once.
        if (tried) return open;
        tried = true;
        if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("Audio: no audio device (%s); sound is off", SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("Audio: cannot open the audio device (%s); sound is off", Mix_GetError());
            Mix_Quit();
            // Undoes the start of the audio subsystem, so a failed open leaves nothing running.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kChannels);
        // The mixer counts volume from 0 to 128, so 0.5 becomes 64. Volumes set before the device
        // opened take effect here.
        Mix_Volume(-1, int(effectsVolume * MIX_MAX_VOLUME));
        Mix_VolumeMusic(int(musicVolume * MIX_MAX_VOLUME));
        open = true;
        return true;
    }

    std::string resolve(const std::string& path) {
        if (path.empty()) return std::string();
        std::string full = FileUtils::getInstance()->fullPathForFilename(path);
        if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
            FileUtils::getInstance()->reportMissing("Audio", path);
            return std::string();
        }
        return full;
    }

    // Returns the cached sound or loads it. A failed load is not cached, so the next call tries
    // again.
    Mix_Chunk* chunk(const std::string& path) {
        std::string full = resolve(path);
        if (full.empty()) return nullptr;
        auto it = chunks.find(full);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(full.c_str());
        if (!c && reported.insert(full).second) log("Audio: cannot load %s: %s", full.c_str(), Mix_GetError());
        if (c) chunks[full] = c;
        return c;
    }

    // Works like chunk(), but for streamed music, which the mixer handles as a separate type.
    Mix_Music* track(const std::string& path) {
        std::string full = resolve(path);
        if (full.empty()) return nullptr;
        auto it = music.find(full);
        if (it != music.end()) return it->second;
        Mix_Music* m = Mix_LoadMUS(full.c_str());
        if (!m && reported.insert(full).second) log("Audio: cannot load %s: %s", full.c_str(), Mix_GetError());
        if (m) music[full] = m;
        return m;
    }

    void close() {
        if (!open) return;
        // Playback stops first, then the sounds are freed, and the device closes last, because the
        // mixer must still be open to free them.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& kv : chunks) Mix_FreeChunk(kv.second);
        for (auto& kv : music) Mix_FreeMusic(kv.second);
        chunks.clear();
        music.clear();
        current = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
    }
};

Audio::Audio() : impl_(new Impl()) {}

Audio::~Audio() {
    impl_->close();
    delete impl_;
}

Audio* Audio::getInstance() {
    if (!g_audio) g_audio = new Audio();
    return g_audio;
}

// A later getInstance() builds a new object that tries the device afresh.
void Audio::destroyInstance() {
    delete g_audio;
    g_audio = nullptr;
}

bool Audio::hasDevice() const { return impl_->open; }

// Returns an id for stopEffect(), or 0 when nothing was started.
unsigned int Audio::playEffect(const std::string& path, bool loop) {
    // A missing file is reported with the sound off too: the log does not depend on the device.
    if (!impl_->ensure(effectsVolume_, musicVolume_)) {
        impl_->resolve(path);
        return 0;
    }
    Mix_Chunk* c = impl_->chunk(path);
    if (!c) return 0;
    // The first -1 asks for any free channel. The last argument counts extra repeats: 0 plays once
    // and -1 repeats without end.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;   // every channel busy
    Mix_Volume(channel, int(effectsVolume_ * MIX_MAX_VOLUME));
    unsigned int id = impl_->nextId++;
    // After the counter wraps, 0 is skipped because it means that nothing is playing.
    if (impl_->nextId == 0) impl_->nextId = 1;
    // Overwrites the id of the effect that used the channel before, so a stale id can no longer
    // stop the new sound.
    impl_->channelIds[size_t(channel)] = id;
    return id;
}

// An effect that ended by itself keeps its id here until its channel is used again; halting that
// idle channel does nothing.
void Audio::stopEffect(unsigned int id) {
    if (!impl_->open || id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (impl_->channelIds[size_t(ch)] == id) {
            Mix_HaltChannel(ch);
            impl_->channelIds[size_t(ch)] = 0;
        }
    }
}

// Only counts and logs the request.
void Audio::vibrate(int milliseconds) {
    ++vibrateCount_;
    log("Audio::vibrate %d ms", milliseconds);
}

void Audio::stopAllEffects() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    std::fill(impl_->channelIds.begin(), impl_->channelIds.end(), 0u);
}

void Audio::pauseAllEffects() {
    if (impl_->open) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    if (impl_->open) Mix_Resume(-1);
}

void Audio::preloadEffect(const std::string& path) {
    if (impl_->ensure(effectsVolume_, musicVolume_)) impl_->chunk(path);
}

// Looks the path up without resolve(), so unloading an unknown file is not reported as missing.
void Audio::unloadEffect(const std::string& path) {
    if (!impl_->open) return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = impl_->chunks.find(full);
    if (it == impl_->chunks.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (int ch = 0; ch < kChannels; ++ch) {
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    impl_->chunks.erase(it);
}

void Audio::setEffectsVolume(float volume) {
    // Kept even without an open device; ensure() applies it when one opens.
    effectsVolume_ = clampVolume(volume);
    if (impl_->open) Mix_Volume(-1, int(effectsVolume_ * MIX_MAX_VOLUME));
}

void Audio::preloadMusic(const std::string& path) {
    if (impl_->ensure(effectsVolume_, musicVolume_)) impl_->track(path);
}

void Audio::playMusic(const std::string& path, bool loop) {
    if (!impl_->ensure(effectsVolume_, musicVolume_)) {
        impl_->resolve(path);
        return;
    }
    Mix_Music* m = impl_->track(path);
    if (!m) return;
    // For music, 1 means a single play, unlike the repeat count of Mix_PlayChannel().
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        log("Audio: cannot play %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
    impl_->current = m;
    // Stays true when a track ends by itself, which is why isMusicPlaying() also asks the mixer.
    impl_->musicPlaying = true;
    impl_->musicPaused = false;
}

void Audio::pauseMusic() {
    if (!impl_->open || !impl_->musicPlaying) return;
    Mix_PauseMusic();
    impl_->musicPaused = true;
}

void Audio::resumeMusic() {
    if (!impl_->open || !impl_->musicPlaying) return;
    Mix_ResumeMusic();
    impl_->musicPaused = false;
}

void Audio::stopMusic() {
    if (!impl_->open) return;
    Mix_HaltMusic();
    impl_->musicPlaying = false;
    impl_->musicPaused = false;
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (impl_->open) Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
}

bool Audio::isMusicPlaying() const {
    // The mixer still counts a paused track as playing, so the pause has to be tracked here.
    if (!impl_->open || !impl_->musicPlaying || impl_->musicPaused) return false;
    // A track played once ends by itself.
    return Mix_PlayingMusic() != 0;
}

} // namespace engine

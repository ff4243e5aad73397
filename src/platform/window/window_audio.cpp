#include "platform/window/window_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

namespace {

// ALSA tells every step of a failed open on the error output through a handler of its
// own: eight lines at the first beep on a machine without a sound card. The speaker says
// in one line itself that there is no sound, so ALSA's handler is made one that says
// nothing. The library is loaded here before SDL loads it; both then share it, and the
// quiet handler covers SDL's first use of it.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

AlsaSetErrorHandler SetHandlerOf(void* library)
{
    return library ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

// Null when there is no ALSA library: then there is nothing to quieten.
void* LoadQuietAlsa()
{
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (AlsaSetErrorHandler set = SetHandlerOf(library)) set(&QuietAlsaError);
    return library;
}

// Its own handler back, before the library may be unloaded with this one's code still set.
void UnloadQuietAlsa(void* library)
{
    if (!library) return;
    if (AlsaSetErrorHandler set = SetHandlerOf(library)) set(nullptr);
    dlclose(library);
}

}  // namespace

void SquareWave::Fill(int16_t* samples, size_t count, uint32_t frequency)
{
    if (frequency == 0 || frequency >= rate_ / 2) {
        // Start the next tone at the beginning of its period.
        phase_ = 0;
        for (size_t i = 0; i < count; ++i) samples[i] = 0;
        return;
    }
    // One period is `rate_` steps long; each sample moves `frequency` steps.
    if (phase_ >= rate_) phase_ %= rate_;
    for (size_t i = 0; i < count; ++i) {
        samples[i] = phase_ < rate_ / 2 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        phase_ += frequency;
        if (phase_ >= rate_) phase_ -= rate_;
    }
}

WindowSpeaker::~WindowSpeaker() { Close(); }

void WindowSpeaker::Callback(void* self, uint8_t* stream, int length)
{
    auto* speaker = static_cast<WindowSpeaker*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    size_t count = length > 0 ? static_cast<size_t>(length) / sizeof(int16_t) : 0;
    speaker->wave_->Fill(samples, count, speaker->frequency_.load(std::memory_order_relaxed));
}

bool WindowSpeaker::Open()
{
    if (device_) return true;
    if (failed_) return false;
    if (!alsa_) alsa_ = LoadQuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "kaleidon: no sound (%s)\n", SDL_GetError());
        failed_ = true;
        return false;
    }
    audioStarted_ = true;

    SDL_AudioSpec wanted{}, obtained{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    // Small buffers: a key click of a few milliseconds must not wait behind a long one.
    wanted.samples = 512;
    wanted.callback = &WindowSpeaker::Callback;
    wanted.userdata = this;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        std::fprintf(stderr, "kaleidon: no sound (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
        failed_ = true;
        return false;
    }
    wave_ = std::make_unique<SquareWave>(obtained.freq);
    device_ = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void WindowSpeaker::Play(uint32_t frequency)
{
    frequency_.store(frequency, std::memory_order_relaxed);
    // Silence needs no device; a tone opens it.
    if (frequency != 0) Open();
}

void WindowSpeaker::Close()
{
    if (device_) SDL_CloseAudioDevice(device_);   // waits for a running callback
    device_ = 0;
    wave_.reset();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    UnloadQuietAlsa(alsa_);
    alsa_ = nullptr;
}

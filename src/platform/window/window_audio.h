// The PC speaker through the host's sound device: a square wave at the tone's frequency.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Samples of a square wave. The phase runs on across calls and changes of frequency, so
// a long tone comes out as one wave however the device asks for it.
class SquareWave {
public:
    static constexpr int16_t kAmplitude = 2500;   // about a tenth of full scale

    explicit SquareWave(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 1) {}
    // `frequency` 0, or one the sample rate cannot carry (half the rate or more), is silence.
    void Fill(int16_t* samples, size_t count, uint32_t frequency);

private:
    uint32_t rate_;
    uint32_t phase_ = 0;   // position in the period, which is `rate_` steps long
};

// The sound device, opened on the first tone. When it cannot be opened the speaker stays
// silent and no further attempt is made.
class WindowSpeaker {
public:
    WindowSpeaker() = default;
    ~WindowSpeaker();
    WindowSpeaker(const WindowSpeaker&) = delete;
    WindowSpeaker& operator=(const WindowSpeaker&) = delete;

    void Play(uint32_t frequency);   // 0 = silence
    void Close();

private:
    static void Callback(void* self, uint8_t* stream, int length);
    bool Open();

    uint32_t device_ = 0;
    bool failed_ = false;
    bool audioStarted_ = false;
    void* alsa_ = nullptr;   // the ALSA library, loaded with a quiet error handler
    std::atomic<uint32_t> frequency_{0};
    std::unique_ptr<SquareWave> wave_;
};

#pragma once
// Sound through SDL's audio device with a mixer of our own. The mix is made on the main thread
// once per frame, a little ahead of what the device plays, and queued; the audio clock is the
// number of samples the device has played. A voice's place in its clip is a function of that
// clock alone (start time, pitch, loop), so the mix follows the audio model exactly.
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/audio/AudioSystem.h"

namespace Engine::Window {

class AudioDevice : public Audio::IAudioBackend {
public:
    // Null when no audio device can be opened: the world keeps its silent backend then.
    static std::shared_ptr<AudioDevice> Open(World& world);
    ~AudioDevice() override;

    double DspTime() const override { return _dspTime; }
    void AdvanceFrame(double unscaledSeconds) override;
    void SourceStarted(const Audio::AudioSource&, double) override {}
    void SourceStopped(const Audio::AudioSource&) override {}

private:
    // Mixes count samples beginning at that clock time from the voices.
    void Mix(double startTime, float* out, int count);
    AudioDevice(World& world, unsigned device, int sampleRate);
    void CollectVoices();

    struct Voice {
        std::shared_ptr<const Assets::AudioClip> Clip;
        double Start = 0.0; // on the audio clock, when the clip's first sample sounds
        float Gain = 1.0f;
        float Pitch = 1.0f;
        bool Loop = false;
    };
    struct Heard {
        double Start = 0.0;     // the start the source asked for
        double Effective = 0.0; // when it sounds: never before the mix head
    };

    World* _world;
    unsigned _device;
    int _sampleRate;
    double _dspTime = 0.0;
    long long _queuedSamples = 0;
    std::vector<Voice> _voices;
    std::map<const Audio::AudioSource*, Heard> _heard;
    std::vector<float> _buffer;
};

} // namespace Engine::Window

#pragma once
// The audio of one World: its audio clock, the sources that live in its scenes and the backend
// that turns them into sound. The clock is the backend's, in seconds as a double so that
// scheduling stays sample-exact over long runs; the null backend advances it by the real
// (unscaled) duration of each frame once the frame has been rendered, so headless runs and
// tests are deterministic and a frame's callbacks all see the same audio time.
#include <memory>
#include <vector>

namespace Engine {
class World;
}

namespace Engine::Audio {

class AudioSource;

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // Seconds on the audio clock.
    virtual double DspTime() const = 0;
    // Called once per frame, after rendering, with the frame's real duration.
    virtual void AdvanceFrame(double unscaledSeconds) = 0;
    // A source was started (now or, scheduled, at startDspTime on the audio clock).
    virtual void SourceStarted(const AudioSource& source, double startDspTime) = 0;
    virtual void SourceStopped(const AudioSource& source) = 0;
};

// Plays nothing; keeps the clock.
class NullAudioBackend : public IAudioBackend {
public:
    double DspTime() const override { return _dspTime; }
    void AdvanceFrame(double unscaledSeconds) override {
        if (unscaledSeconds > 0.0) _dspTime += unscaledSeconds;
    }
    void SourceStarted(const AudioSource&, double) override {}
    void SourceStopped(const AudioSource&) override {}

private:
    double _dspTime = 0.0;
};

class AudioSystem {
public:
    // The audio of that world, made on first use with a null backend; it lives as long as the
    // world does.
    static AudioSystem& Of(World& world);
    static AudioSystem& Current();
    // The audio of the current world if it has been made.
    static AudioSystem* TryCurrent();

    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    double DspTime() const { return _backend->DspTime(); }
    IAudioBackend& Backend() const { return *_backend; }
    // Replaces the backend; the new one brings its own clock. Null is refused with
    // ArgumentNullException.
    void SetBackend(std::shared_ptr<IAudioBackend> backend);

    // Every source created in the world's scenes and not yet destroyed, in creation order.
    const std::vector<AudioSource*>& Sources() const { return _sources; }

private:
    friend class AudioSource;
    explicit AudioSystem(World& world);
    void Add(AudioSource* source);
    void Remove(AudioSource* source);

    const World* _worldKey;
    std::shared_ptr<IAudioBackend> _backend;
    std::vector<AudioSource*> _sources;
};

} // namespace Engine::Audio

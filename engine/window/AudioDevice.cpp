/*
 * Feeds SDL's queue with a mono float mix. AdvanceFrame derives the clock from what is still
 * queued, lets CollectVoices take a snapshot of the playing sources, and has Mix produce just the
 * samples needed to stay Lead seconds ahead. The steps share _queuedSamples, the count of samples
 * queued so far: divided by the sample rate it is the mix head, where the next block begins and
 * the earliest moment a new voice can sound. _heard carries each voice's effective start from one
 * frame to the next.
 */
#include "engine/window/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/audio/AudioSource.h"
#include "engine/loop/FrameLoop.h"

namespace Engine::Window {

namespace {
// How far the queued mix runs ahead of what is heard: enough to ride over a slow frame.
constexpr double Lead = 0.08;
} // namespace

std::shared_ptr<AudioDevice> AudioDevice::Open(World& world) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = nullptr; // queued from the main thread
    SDL_AudioSpec obtained{};
    // Only the frequency may differ from the request, so obtained.freq is passed on while the
    // mixer can rely on mono floats.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::shared_ptr<AudioDevice> result(new AudioDevice(world, device, obtained.freq));
    // SDL opens a device paused; 0 starts it.
    SDL_PauseAudioDevice(device, 0);
    Audio::AudioSystem::Of(world).SetBackend(result);
    return result;
}

AudioDevice::AudioDevice(World& world, unsigned device, int sampleRate) : _world(&world), _device(device), _sampleRate(sampleRate) {}

AudioDevice::~AudioDevice() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::CollectVoices() {
    _voices.clear();
    auto* system = Audio::AudioSystem::TryCurrent();
    // _voices is already empty here, so while another world's system is current this device queues
    // silence.
    if (!system || &Audio::AudioSystem::Of(*_world) != system) return;
    double head = static_cast<double>(_queuedSamples) / _sampleRate;
    std::map<const Audio::AudioSource*, Heard> heard;
    for (auto* source : system->Sources()) {
        if (!source->IsPlaying() || !source->Clip() || source->Clip()->Samples.empty()) continue;
        Heard entry{source->StartDspTime(), source->StartDspTime()};
        auto known = _heard.find(source);
        // The same Start means the same playback, so its effective start is kept. A sound asked
        // for at 1.00 with the head at 1.05 begins at 1.05; taking the maximum again next frame
        // would push it later each time.
        if (known != _heard.end() && known->second.Start == entry.Start) entry = known->second;
        // What was already queued cannot change; a sound started "now" begins where the queue
        // ends rather than losing its first milliseconds.
        else entry.Effective = std::max(entry.Start, head);
        // Recorded before the gain test, so a muted source keeps its place and returns in time.
        heard[source] = entry;
        float gain = source->Volume();
        if (const auto& group = source->OutputAudioMixerGroup()) gain *= group->EffectiveVolume();
        if (gain <= 0.0f) continue;
        _voices.push_back({source->Clip(), entry.Effective, gain, source->Pitch(), source->Loop()});
    }
    _heard = std::move(heard);
}

void AudioDevice::AdvanceFrame(double) {
    // One mono float is one sample, so bytes divide straight into samples.
    long long pending = static_cast<long long>(SDL_GetQueuedAudioSize(_device) / sizeof(float));
    _dspTime = static_cast<double>(_queuedSamples - pending) / _sampleRate;
    CollectVoices();
    long long target = static_cast<long long>((_dspTime + Lead) * _sampleRate);
    // At 48000 Hz the lead is 3840 samples: with 3000 still pending about 840 are mixed, and with
    // 3840 or more none are.
    if (target <= _queuedSamples) return;
    int count = static_cast<int>(target - _queuedSamples);
    _buffer.assign(static_cast<size_t>(count), 0.0f);
    Mix(static_cast<double>(_queuedSamples) / _sampleRate, _buffer.data(), count);
    SDL_QueueAudio(_device, _buffer.data(), static_cast<Uint32>(_buffer.size() * sizeof(float)));
    _queuedSamples = target;
}

void AudioDevice::Mix(double startTime, float* out, int count) {
    std::fill(out, out + count, 0.0f);
    for (const auto& voice : _voices) {
        const auto& samples = voice.Clip->Samples;
        const double length = static_cast<double>(samples.size());
        const double rate = voice.Clip->SampleRate;
        for (int i = 0; i < count; ++i) {
            double elapsed = startTime + static_cast<double>(i) / _sampleRate - voice.Start;
            // A voice may start partway through the block; the samples before its start stay
            // silent.
            if (elapsed < 0.0) continue;
            // Backwards playback starts at the clip's end.
            double position = elapsed * rate * std::abs(voice.Pitch);
            if (voice.Loop) position = std::fmod(position, length);
            else if (position >= length) break;
            // In a clip of 100 samples, position 0 becomes 99 and 99.5 becomes -0.5, which the
            // next line skips before it could be turned into an index.
            if (voice.Pitch < 0.0f) position = length - 1.0 - position;
            if (position < 0.0) continue;
            auto index = static_cast<size_t>(position);
            double fraction = position - static_cast<double>(index);
            float a = samples[index];
            // Past the last sample a loop blends into its first one, and a single playback fades
            // to zero.
            float b = index + 1 < samples.size() ? samples[index + 1] : (voice.Loop ? samples[0] : 0.0f);
            out[i] += voice.Gain * static_cast<float>(a + (b - a) * fraction);
        }
    }
    // Voices are summed unscaled, so together they can exceed the range; clamping waits until all
    // are added.
    for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace Engine::Window

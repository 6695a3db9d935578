#pragma once
// Game time of the running world: scaled and unscaled frame time, time scale (0 pauses scaled
// time), the fixed step length and the frame count.
namespace Engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeSinceStart();         // scaled
    static float UnscaledTimeSinceStart(); // unscaled
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static long long FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static int VSyncCount();
    static void SetVSyncCount(int count);
    // True while the fixed physics steps of a frame run.
    static bool InFixedStep();
};

struct TimeState {
    float DeltaTime = 0.0f;
    float UnscaledDeltaTime = 0.0f;
    float Time = 0.0f;
    float UnscaledTime = 0.0f;
    float TimeScale = 1.0f;
    float FixedDeltaTime = 0.02f;
    float MaximumDeltaTime = 1.0f / 3.0f;
    float FixedAccumulator = 0.0f;
    long long FrameCount = 0;
    int TargetFrameRate = -1;
    int VSyncCount = 1;
    bool InFixedStep = false;
};

} // namespace Engine

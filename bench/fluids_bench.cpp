// One stirring step of the stable-fluids solver at the glass's sizes (velocity and pressure
// 512², colour 2048²), on all cores and on one thread, beside two baselines measured in the same
// run: the textbook single-threaded Gauss–Seidel step of the classic real-time paper (20 sweeps
// a solve) at the same grid, and a memcpy of the colour bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/fluids/StableFluids.h"
#include "engine/jobs/Jobs.h"

namespace {

using namespace Engine::Fluids;
using Clock = std::chrono::steady_clock;

constexpr double VelocitySweeps = 84.0; // the grid passes of one step
// Bytes the four colour passes move at fill 0.5 (one colour buffer is 2048² × 8 bytes):
// paint half a buffer, restore (read two, write one), advect (read one and the velocity, write
// one), paint half a buffer again.
constexpr double ColorBuffer = 2048.0 * 2048.0 * 8.0;
constexpr double ColorBytes = ColorBuffer * (0.5 + 3.0 + 2.0 + 0.5) + 512.0 * 512.0 * 8.0;

StableFluidsSolver::StepInput Input() {
    StableFluidsSolver::StepInput input;
    input.VectorX = 2.0f;
    input.VectorY = -5.0f;
    input.OriginY = -0.2f;
    input.DrinkColor = {0.9f, 0.4f, 0.2f, 1.0f};
    input.Fill = 0.5f;
    return input;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times the whole step and its colour passes alone (the same four blits recorded on their own).
void StableFluidsStep(benchmark::State& state) {
    const bool oneThread = state.range(0) == 1;
    std::unique_ptr<Engine::Jobs::ThreadLimit> limit;
    if (oneThread) limit = std::make_unique<Engine::Jobs::ThreadLimit>(1);
    StableFluidsSizes::SetDivisor(1);
    StableFluidsSolver solver;
    RenderContext context;
    auto input = Input();
    solver.Step(context, input); // first touch of every buffer
    CommandBuffer colour;
    solver.MaterialBlit->SetColorValue(input.DrinkColor);
    solver.MaterialBlit->SetFloat("_AlphaClipThreshold", input.Fill);
    solver.MaterialRestore->SetTexture("_CurrentTex", solver.ColorRT1);
    solver.ShaderSheet->SetTexture("_VelocityField", solver.V1);
    solver.ShaderSheet->SetFloat("_DeltaTime", input.DeltaTime);
    colour.Blit(RenderTexture::White(), solver.NoMixRT, *solver.MaterialBlit);
    colour.Blit(solver.NoMixRT, solver.RestoreRT, *solver.MaterialRestore);
    colour.Blit(solver.RestoreRT, solver.ColorRT2, *solver.ShaderSheet);
    colour.Blit(RenderTexture::White(), solver.ColorRT2, *solver.MaterialBlit);
    double stepSeconds = 0, colourSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        solver.Step(context, input);
        auto middle = Clock::now();
        solver.MaterialRestore->SetTexture("_CurrentTex", solver.ColorRT1);
        colour.Execute();
        auto end = Clock::now();
        stepSeconds += Seconds(middle - start);
        colourSeconds += Seconds(end - middle);
        state.SetIterationTime(Seconds(middle - start));
    }
    const double n = static_cast<double>(state.iterations());
    const double gridSeconds = (stepSeconds - colourSeconds) / n;
    state.counters["step_ms"] = stepSeconds / n * 1e3;
    state.counters["grid_ns_per_cell_sweep"] = gridSeconds * 1e9 / (VelocitySweeps * 512.0 * 512.0);
    state.counters["colour_GBps"] = ColorBytes / (colourSeconds / n) / 1e9;
    StableFluidsSizes::SetDivisor(1);
}
BENCHMARK(StableFluidsStep)->Arg(0)->Arg(1)->ArgName("one_thread")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The textbook step: Gauss–Seidel relaxation in place, 20 sweeps a solve, one thread, on a
// 510² interior with a boundary ring (512² in all): diffuse both components, project, advect
// both, project again.
class TextbookFluid {
public:
    explicit TextbookFluid(int n) : _n(n), _size(static_cast<size_t>((n + 2) * (n + 2))), u(_size), v(_size), u0(_size), v0(_size) {}

    void Step(float dt, float viscosity) {
        AddSource(u, u0, dt);
        AddSource(v, v0, dt);
        std::swap(u0, u);
        Diffuse(1, u, u0, viscosity, dt);
        std::swap(v0, v);
        Diffuse(2, v, v0, viscosity, dt);
        Project(u, v, u0, v0);
        std::swap(u0, u);
        std::swap(v0, v);
        Advect(1, u, u0, u0, v0, dt);
        Advect(2, v, v0, u0, v0, dt);
        Project(u, v, u0, v0);
        Sweeps = 80;
    }
    void Stir() {
        for (int j = _n / 2 - 8; j < _n / 2 + 8; ++j)
            for (int i = _n / 2 - 8; i < _n / 2 + 8; ++i) v0[At(i, j)] = -5.0f;
    }
    int Sweeps = 0;

private:
    size_t At(int i, int j) const { return static_cast<size_t>(i + (_n + 2) * j); }
    void AddSource(std::vector<float>& x, const std::vector<float>& s, float dt) {
        for (size_t i = 0; i < _size; ++i) x[i] += dt * s[i];
    }
    void SetBoundary(int b, std::vector<float>& x) {
        for (int i = 1; i <= _n; ++i) {
            x[At(0, i)] = b == 1 ? -x[At(1, i)] : x[At(1, i)];
            x[At(_n + 1, i)] = b == 1 ? -x[At(_n, i)] : x[At(_n, i)];
            x[At(i, 0)] = b == 2 ? -x[At(i, 1)] : x[At(i, 1)];
            x[At(i, _n + 1)] = b == 2 ? -x[At(i, _n)] : x[At(i, _n)];
        }
        x[At(0, 0)] = 0.5f * (x[At(1, 0)] + x[At(0, 1)]);
        x[At(0, _n + 1)] = 0.5f * (x[At(1, _n + 1)] + x[At(0, _n)]);
        x[At(_n + 1, 0)] = 0.5f * (x[At(_n, 0)] + x[At(_n + 1, 1)]);
        x[At(_n + 1, _n + 1)] = 0.5f * (x[At(_n, _n + 1)] + x[At(_n + 1, _n)]);
    }
    void LinearSolve(int b, std::vector<float>& x, const std::vector<float>& x0, float a, float c) {
        for (int k = 0; k < 20; ++k) {
            for (int j = 1; j <= _n; ++j)
                for (int i = 1; i <= _n; ++i)
                    x[At(i, j)] = (x0[At(i, j)] + a * (x[At(i - 1, j)] + x[At(i + 1, j)] + x[At(i, j - 1)] + x[At(i, j + 1)])) / c;
            SetBoundary(b, x);
        }
    }
    void Diffuse(int b, std::vector<float>& x, const std::vector<float>& x0, float diff, float dt) {
        float a = dt * diff * static_cast<float>(_n * _n);
        LinearSolve(b, x, x0, a, 1 + 4 * a);
    }
    void Advect(int b, std::vector<float>& d, const std::vector<float>& d0, const std::vector<float>& uu, const std::vector<float>& vv, float dt) {
        float dt0 = dt * static_cast<float>(_n);
        for (int j = 1; j <= _n; ++j)
            for (int i = 1; i <= _n; ++i) {
                float x = static_cast<float>(i) - dt0 * uu[At(i, j)], y = static_cast<float>(j) - dt0 * vv[At(i, j)];
                x = std::clamp(x, 0.5f, static_cast<float>(_n) + 0.5f);
                y = std::clamp(y, 0.5f, static_cast<float>(_n) + 0.5f);
                int i0 = static_cast<int>(x), j0 = static_cast<int>(y);
                float s1 = x - static_cast<float>(i0), s0 = 1 - s1, t1 = y - static_cast<float>(j0), t0 = 1 - t1;
                d[At(i, j)] = s0 * (t0 * d0[At(i0, j0)] + t1 * d0[At(i0, j0 + 1)]) + s1 * (t0 * d0[At(i0 + 1, j0)] + t1 * d0[At(i0 + 1, j0 + 1)]);
            }
        SetBoundary(b, d);
    }
    void Project(std::vector<float>& uu, std::vector<float>& vv, std::vector<float>& p, std::vector<float>& div) {
        float h = 1.0f / static_cast<float>(_n);
        for (int j = 1; j <= _n; ++j)
            for (int i = 1; i <= _n; ++i) {
                div[At(i, j)] = -0.5f * h * (uu[At(i + 1, j)] - uu[At(i - 1, j)] + vv[At(i, j + 1)] - vv[At(i, j - 1)]);
                p[At(i, j)] = 0;
            }
        SetBoundary(0, div);
        SetBoundary(0, p);
        LinearSolve(0, p, div, 1, 4);
        for (int j = 1; j <= _n; ++j)
            for (int i = 1; i <= _n; ++i) {
                uu[At(i, j)] -= 0.5f * (p[At(i + 1, j)] - p[At(i - 1, j)]) / h;
                vv[At(i, j)] -= 0.5f * (p[At(i, j + 1)] - p[At(i, j - 1)]) / h;
            }
        SetBoundary(1, uu);
        SetBoundary(2, vv);
    }

    int _n;
    size_t _size;
    std::vector<float> u, v, u0, v0;
};

void TextbookGaussSeidelStep(benchmark::State& state) {
    TextbookFluid fluid(510);
    fluid.Stir();
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        fluid.Step(1.0f / 60.0f, 1e-6f);
        seconds += Seconds(Clock::now() - start);
    }
    state.counters["ns_per_cell_sweep"] = seconds / static_cast<double>(state.iterations()) * 1e9 / (fluid.Sweeps * 512.0 * 512.0);
}
BENCHMARK(TextbookGaussSeidelStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The memory baseline: copying one colour buffer (2048² × 8 bytes), counted as the bytes read
// and written.
void ColorBufferMemcpy(benchmark::State& state) {
    std::vector<char> from(static_cast<size_t>(ColorBuffer), 1), to(static_cast<size_t>(ColorBuffer), 0);
    double seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
        seconds += Seconds(Clock::now() - start);
    }
    state.counters["GBps"] = 2.0 * ColorBuffer * static_cast<double>(state.iterations()) / seconds / 1e9;
}
BENCHMARK(ColorBufferMemcpy)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

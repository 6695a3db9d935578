#pragma once
// Stable fluids on the compute stand-in: the six kernels of a two-dimensional solver
// (semi-Lagrangian advection, Jacobi iteration, force, divergence, gradient), the three blit
// programs that paint and move the colour, and a solver that records one step of them into a
// command buffer.
//
// Units: positions in texture space (0..1 across a grid), velocities in texture widths per
// second, so DeltaTime moves a texel by velocity × DeltaTime × side. The velocity grids are
// staggered: channel 0 is the horizontal velocity on a texel's left face, channel 1 the vertical
// velocity on its bottom face; no flow passes the walls, and pressure reads past an edge repeat
// the edge texel. Divergence and gradient are then the exact partners of the Jacobi iteration's
// five-point Laplacian. Kernel parameters, by the names the kernels read:
//   Advect  (0)  U_in, W_out; DeltaTime
//   Force   (1)  W_in, W_out; ForceOrigin (x, y in -0.5..0.5), ForceVector (x, y), ForceExponent
//                (fall-off exp(-ForceExponent × distance²))
//   PSetup  (2)  W_in, DivW_out (divergence in the first channel), P_out (set to 0)
//   PFinish (3)  W_in, P_in, U_out (W minus the gradient of P)
//   Jacobi1 (4)  B1_in, X1_in, X1_out; Alpha, Beta  (one channel; B's first channel)
//   Jacobi2 (5)  B2_in, X2_in, X2_out; Alpha, Beta  (two channels)
// A Jacobi iteration writes (sum of the four neighbours of X + Alpha × B) ÷ Beta. An Alpha or
// Beta that is not finite, or a Beta of 0 (diffusion with no time step or no viscosity), copies
// B instead: no diffusion rather than a division by zero. A force whose origin, vector or
// exponent is not finite adds nothing, and a velocity that would not be finite is written as 0,
// so a NaN never spreads through the field.
#include <memory>

#include "engine/fluids/Compute.h"

namespace Engine::Fluids {

struct StableFluidsKernels {
    static constexpr int Advect = 0;
    static constexpr int Force = 1;
    static constexpr int PSetup = 2;
    static constexpr int PFinish = 3;
    static constexpr int Jacobi1 = 4;
    static constexpr int Jacobi2 = 5;
};

// The compute shader with the six kernels at the indices above (groups of 8 × 8 threads).
std::shared_ptr<ComputeShader> CreateStableFluidsShader();

// The blit programs. Each reads the destination row's height as v = (row + 0.5) ÷ height.
//  "SimpleColor": paints "_Color" × the source above the fill line v > "_AlphaClipThreshold",
//    keeping what is at or below it: the liquid keeps its stirred colour while the part above
//    the surface holds the drink's current colour, ready for the level to rise into.
//  "Restore": the fresh colour (source) blended into "_CurrentTex" by "_RestoreWeight"
//    (0.02 when unset); texels of "_CurrentTex" with no colour yet take the fresh colour, and
//    texels with no fresh colour keep the current one.
//  "StableFluid": the source moved along "_VelocityField" over the frame's time step
//    ("_DeltaTime" when set, else the running world's frame time) with bilinear sampling.
//    "_ForceOrigin" and "_ForceExponent" are accepted for shaders that mark the stirring point;
//    ours moves colour only.
std::shared_ptr<const BlitShader> SimpleColorBlitShader();
std::shared_ptr<const BlitShader> RestoreBlitShader();
std::shared_ptr<const BlitShader> StableFluidBlitShader();

// The sizes of the solver: velocity and pressure grids of 512², colour buffers of 2048², 64
// groups of 8 threads per axis. A divisor (a power of two, 1..64) scales every side down for test
// builds and headless scripted runs, where nobody looks at the glass; the host takes it from the
// "FluidGridDivisor" setting.
class StableFluidsSizes {
public:
    static constexpr int FullResolution = 512;
    static constexpr int FullColorSize = 2048;
    static constexpr int MaxDivisor = 64; // still one group of 8 × 8 threads a side
    static int Divisor();
    static bool IsDivisor(int divisor) { return divisor >= 1 && divisor <= MaxDivisor && (divisor & (divisor - 1)) == 0; }
    // Refused with ArgumentOutOfRangeException unless a power of two in 1..64.
    static void SetDivisor(int divisor);
    static int Resolution() { return FullResolution / Divisor(); }
    static int ColorSize() { return FullColorSize / Divisor(); }
    static int ThreadGroups() { return Resolution() / 8; }
};

// One solver's buffers and the recording of a step, in the order a stirred glass needs: advect,
// diffuse (40 Jacobi iterations), force, projection (40 Jacobi iterations), then the four colour
// blits and the swap of the two colour buffers. Built at the sizes in force when constructed.
class StableFluidsSolver {
public:
    struct StepInput {
        float Time = 0.0f;
        float DeltaTime = 1.0f / 60.0f;
        float Viscosity = 1e-6f;
        float ForceExponent = 200.0f;
        float OriginX = 0.0f, OriginY = 0.0f; // -0.5..0.5
        float VectorX = 0.0f, VectorY = 0.0f;
        Color DrinkColor = Color::White();
        float Fill = 0.0f; // 0..1
    };

    StableFluidsSolver();
    int Resolution() const { return _resolution; }
    int ColorSize() const { return _colorSize; }

    // Records one step into the buffer (nothing runs yet).
    void RecordStep(CommandBuffer& buffer, const StepInput& input);
    // Records, runs in the context, and swaps the colour buffers; the current colour texture.
    const std::shared_ptr<RenderTexture>& Step(RenderContext& context, const StepInput& input);
    // After a recorded step has run: the two colour buffers trade places.
    void SwapColor() { std::swap(ColorRT1, ColorRT2); }

    std::shared_ptr<ComputeShader> Shader;
    std::shared_ptr<BlitMaterial> MaterialBlit, MaterialRestore, ShaderSheet;
    std::shared_ptr<RenderTexture> V1, V2, V3, P1, P2;
    std::shared_ptr<RenderTexture> ColorRT1, ColorRT2, NoMixRT, RestoreRT;

private:
    int _resolution;
    int _colorSize;
    int _groups;
};

} // namespace Engine::Fluids

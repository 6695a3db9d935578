#pragma once
// Inside the solver: the loops over neighbour pairs, in two builds of one source
// (PairKernels.inl), one for processors with 256-bit integer and float vectors, one portable.
// Both do the same operations in the same order, lane for lane, and sum every neighbour term into
// eight partial sums joined in one fixed order, so the two builds give the same bits: a seeded
// run repeats on any machine. Neither build fuses a multiply with an add.
#include <cstdint>

namespace Engine::Solver::Detail::PairKernels {

// Neighbour lists hold up to this many entries a particle, fluid and other neighbours together.
constexpr int ListStride = 64;

// The substep's sorted working copy, as the fluid passes read it: a neighbour is named by its
// offset into the positions, three times its entry, which finds its multiplier and velocity too.
// Behind the last entry lies the sentinel, infinitely far away, with a multiplier and a velocity
// of 0; one more float of padding follows the positions and velocities.
struct FluidView {
    const float* P = nullptr;            // x, y, z of each entry
    const float* V3 = nullptr;           // x, y, z of each entry's velocity
    const int* Neighbours = nullptr;     // the fluid neighbours' offsets, ListStride a entry, padded with the sentinel's to whole blocks of eight
    const std::uint8_t* FluidCount = nullptr;
    const std::uint8_t* Fluid = nullptr; // 1 for fluid entries
    const float* W = nullptr;            // inverse masses
    const float* H = nullptr;            // smoothing lengths
    const float* Rest = nullptr;         // rest densities
    const float* Lambda = nullptr;       // the density multipliers of the pass before, at the entries' offsets
};

// The substep's sorted working copy, as the neighbour search reads it: the predicted positions
// side by side, followed by eight entries of padding.
struct CandidateView {
    const float* X = nullptr;
    const float* Y = nullptr;
    const float* Z = nullptr;
    const float* Radius = nullptr;
    const int* Fluid = nullptr; // -1 for fluid, 0 otherwise
    const int* Body = nullptr;  // the owning body, -1 for none
};

// Sorted entries [Begin, End).
struct Run {
    int Begin = 0, End = 0;
};

// The particle whose neighbours are picked from a cell's candidates.
struct Seeker {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    float Radius = 0.0f;
    float H2 = 0.0f;
    int Fluid = 0; // -1 for fluid
    int Body = -1;
    int Sorted = 0; // its own entry, which is not its neighbour
};

#define GAMEHOST_PAIR_KERNEL_DECLARATIONS                                                                                          \
    /* lambda[3e] for the fluid entries of [begin, end): the density constraint's multiplier; and, unless factors is null, */ \
    /* each pair's gradient factor (0 out of reach), laid out as the neighbour lists. */                                        \
    void Lambdas(const FluidView& view, int begin, int end, float* lambda, float* factors);                                     \
    /* out[e] = P[e] moved by the density term for the fluid entries with weight, P[e] for the rest; from the factors */        \
    /* Lambdas left for the same positions, or, with none, from the same factors worked out again. */                          \
    void DensityMoves(const FluidView& view, const float* factors, int begin, int end, float* out);                             \
    /* correction[e] = viscosity × the weighted mean of the fluid neighbours' relative velocities (0 for the rest). */          \
    void Viscosity(const FluidView& view, int begin, int end, float viscosity, float* correction);                              \
    /* The seeker's neighbours among the entries of the runs, in run order, into list (fluid ones) and others until the two */ \
    /* counts together reach capacity (a multiple of eight, at most ListStride); the fluid list is padded with the sentinel. */  \
    void PickNeighbours(const CandidateView& candidates, const Run* runs, int runCount, const Seeker& seeker, int capacity,     \
                        int sentinel, int* list, int& fluidCount, int* others, int& otherCount);

namespace Wide {
GAMEHOST_PAIR_KERNEL_DECLARATIONS
}
namespace Portable {
GAMEHOST_PAIR_KERNEL_DECLARATIONS
}
#undef GAMEHOST_PAIR_KERNEL_DECLARATIONS

// Whether this processor runs the wide build; false while a test holds the portable one.
bool UseWide();
// The build the solver uses from now on: false keeps it on the portable one (tests compare them).
void AllowWide(bool allow);

} // namespace Engine::Solver::Detail::PairKernels

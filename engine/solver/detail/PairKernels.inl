// The neighbour-pair loops, eight pairs at a time: in one 256-bit vector where the build has them,
// as two halves of four elsewhere, lane for lane the same operations. Included by two sources, each inside a namespace of its
// own and built for its own processors; keep it free of library templates and of inline
// functions from headers (the processor's own intrinsics aside), so that the two builds share no
// code the linker could fold together.
//
// A fluid list is padded to whole blocks of eight with the sentinel entry, which lies infinitely
// far away: its lanes fail every distance test, and the selects drop whatever infinities or NaN
// they computed, bit for bit. Each pass keeps eight partial sums and joins them in one fixed order.

namespace {

typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));
typedef float F4Unaligned __attribute__((vector_size(16), aligned(4), may_alias));
typedef int I4Unaligned __attribute__((vector_size(16), aligned(4), may_alias));

#define GAMEHOST_INLINE inline __attribute__((always_inline))

constexpr float Pi = 3.14159265358979323846f;

GAMEHOST_INLINE F4 Load4(const float* at) { return *reinterpret_cast<const F4Unaligned*>(at); }
GAMEHOST_INLINE I4 LoadInt4(const int* at) { return *reinterpret_cast<const I4Unaligned*>(at); }

// Four loaded places transposed: the first three floats of each, as three vectors.
GAMEHOST_INLINE void Transpose(F4 a0, F4 a1, F4 a2, F4 a3, F4& x, F4& y, F4& z) {
    const F4 t0 = __builtin_shufflevector(a0, a1, 0, 4, 1, 5), t1 = __builtin_shufflevector(a0, a1, 2, 6, 3, 7);
    const F4 t2 = __builtin_shufflevector(a2, a3, 0, 4, 1, 5), t3 = __builtin_shufflevector(a2, a3, 2, 6, 3, 7);
    x = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    y = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    z = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
}

#if defined(__AVX__)

// Eight lanes in one 256-bit vector.
typedef float F8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));
typedef float F8Unaligned __attribute__((vector_size(32), aligned(4), may_alias));
typedef int I8Unaligned __attribute__((vector_size(32), aligned(4), may_alias));

GAMEHOST_INLINE F8 Splat(float value) { return F8{value, value, value, value, value, value, value, value}; }
GAMEHOST_INLINE I8 SplatInt(int value) { return I8{value, value, value, value, value, value, value, value}; }
GAMEHOST_INLINE I8 Lanes() { return I8{0, 1, 2, 3, 4, 5, 6, 7}; }
GAMEHOST_INLINE F8 Load(const float* at) { return *reinterpret_cast<const F8Unaligned*>(at); }
GAMEHOST_INLINE I8 LoadInt(const int* at) { return *reinterpret_cast<const I8Unaligned*>(at); }
GAMEHOST_INLINE void Store(float* at, F8 value) { *reinterpret_cast<F8Unaligned*>(at) = value; }
GAMEHOST_INLINE F8 Keep(I8 mask, F8 a) { return reinterpret_cast<F8>(mask & reinterpret_cast<I8>(a)); }
GAMEHOST_INLINE F8 Sqrt(F8 v) { return reinterpret_cast<F8>(_mm256_sqrt_ps(reinterpret_cast<__m256>(v))); }
GAMEHOST_INLINE F4 Fold(F8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3) + __builtin_shufflevector(v, v, 4, 5, 6, 7); }
GAMEHOST_INLINE unsigned Bits(I8 mask) { return static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(mask))); }
GAMEHOST_INLINE F8 Join(F4 low, F4 high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7); }

#else

// Eight lanes as two halves of four, the operations done half by half.
struct F8 {
    F4 Lo, Hi;
};
struct I8 {
    I4 Lo, Hi;
};
GAMEHOST_INLINE F8 operator+(F8 a, F8 b) { return {a.Lo + b.Lo, a.Hi + b.Hi}; }
GAMEHOST_INLINE F8 operator-(F8 a, F8 b) { return {a.Lo - b.Lo, a.Hi - b.Hi}; }
GAMEHOST_INLINE F8 operator*(F8 a, F8 b) { return {a.Lo * b.Lo, a.Hi * b.Hi}; }
GAMEHOST_INLINE F8 operator/(F8 a, F8 b) { return {a.Lo / b.Lo, a.Hi / b.Hi}; }
GAMEHOST_INLINE F8& operator+=(F8& a, F8 b) { return a = a + b; }
GAMEHOST_INLINE I8 operator<(F8 a, F8 b) { return {a.Lo < b.Lo, a.Hi < b.Hi}; }
GAMEHOST_INLINE I8 operator>(F8 a, F8 b) { return {a.Lo > b.Lo, a.Hi > b.Hi}; }
GAMEHOST_INLINE I8 operator!=(F8 a, F8 b) { return {a.Lo != b.Lo, a.Hi != b.Hi}; }
GAMEHOST_INLINE I8 operator+(I8 a, I8 b) { return {a.Lo + b.Lo, a.Hi + b.Hi}; }
GAMEHOST_INLINE I8 operator&(I8 a, I8 b) { return {a.Lo & b.Lo, a.Hi & b.Hi}; }
GAMEHOST_INLINE I8 operator~(I8 a) { return {~a.Lo, ~a.Hi}; }
GAMEHOST_INLINE I8 operator<(I8 a, I8 b) { return {a.Lo < b.Lo, a.Hi < b.Hi}; }
GAMEHOST_INLINE I8 operator!=(I8 a, I8 b) { return {a.Lo != b.Lo, a.Hi != b.Hi}; }
GAMEHOST_INLINE I8 operator==(I8 a, I8 b) { return {a.Lo == b.Lo, a.Hi == b.Hi}; }

GAMEHOST_INLINE F8 Splat(float value) {
    const F4 v{value, value, value, value};
    return {v, v};
}
GAMEHOST_INLINE I8 SplatInt(int value) {
    const I4 v{value, value, value, value};
    return {v, v};
}
GAMEHOST_INLINE I8 Lanes() { return {I4{0, 1, 2, 3}, I4{4, 5, 6, 7}}; }
GAMEHOST_INLINE F8 Load(const float* at) { return {Load4(at), Load4(at + 4)}; }
GAMEHOST_INLINE I8 LoadInt(const int* at) { return {LoadInt4(at), LoadInt4(at + 4)}; }
GAMEHOST_INLINE void Store(float* at, F8 value) {
    *reinterpret_cast<F4Unaligned*>(at) = value.Lo;
    *reinterpret_cast<F4Unaligned*>(at + 4) = value.Hi;
}
GAMEHOST_INLINE F8 Keep(I8 mask, F8 a) {
    return {reinterpret_cast<F4>(mask.Lo & reinterpret_cast<I4>(a.Lo)), reinterpret_cast<F4>(mask.Hi & reinterpret_cast<I4>(a.Hi))};
}
GAMEHOST_INLINE F4 Sqrt4(F4 v) {
#if defined(__SSE2__)
    return reinterpret_cast<F4>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    return F4{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]), __builtin_sqrtf(v[3])};
#endif
}
GAMEHOST_INLINE F8 Sqrt(F8 v) { return {Sqrt4(v.Lo), Sqrt4(v.Hi)}; }
GAMEHOST_INLINE F4 Fold(F8 v) { return v.Lo + v.Hi; }
GAMEHOST_INLINE unsigned Bits4(I4 mask) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(mask)));
#else
    return static_cast<unsigned>((mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8));
#endif
}
GAMEHOST_INLINE unsigned Bits(I8 mask) { return Bits4(mask.Lo) | (Bits4(mask.Hi) << 4); }
GAMEHOST_INLINE F8 Join(F4 low, F4 high) { return {low, high}; }

#endif

// The eight partial sums, always joined the same way: lane k with lane k + 4, then those four
// pairwise.
GAMEHOST_INLINE float Sum(F8 v) {
    const F4 t = Fold(v);
    return (t[0] + t[2]) + (t[1] + t[3]);
}

// The first three of four floats at each of eight offsets, as three vectors: each place is read
// in one load (its fourth float is the next entry's, or padding) and the loads are transposed.
GAMEHOST_INLINE void Gather3(const float* base, const int* offsets, F8& x, F8& y, F8& z) {
#if defined(__AVX__)
    // Places k and k + 4 share a 256-bit register, so one transpose covers both halves.
    const F8 r04 = Join(Load4(base + offsets[0]), Load4(base + offsets[4]));
    const F8 r15 = Join(Load4(base + offsets[1]), Load4(base + offsets[5]));
    const F8 r26 = Join(Load4(base + offsets[2]), Load4(base + offsets[6]));
    const F8 r37 = Join(Load4(base + offsets[3]), Load4(base + offsets[7]));
    const F8 t0 = __builtin_shufflevector(r04, r15, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t1 = __builtin_shufflevector(r04, r15, 2, 10, 3, 11, 6, 14, 7, 15);
    const F8 t2 = __builtin_shufflevector(r26, r37, 0, 8, 1, 9, 4, 12, 5, 13);
    const F8 t3 = __builtin_shufflevector(r26, r37, 2, 10, 3, 11, 6, 14, 7, 15);
    x = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    y = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    z = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
#else
    F4 x0, y0, z0, x1, y1, z1;
    Transpose(Load4(base + offsets[0]), Load4(base + offsets[1]), Load4(base + offsets[2]), Load4(base + offsets[3]), x0, y0, z0);
    Transpose(Load4(base + offsets[4]), Load4(base + offsets[5]), Load4(base + offsets[6]), Load4(base + offsets[7]), x1, y1, z1);
    x = Join(x0, x1);
    y = Join(y0, y1);
    z = Join(z0, z1);
#endif
}

GAMEHOST_INLINE F8 Gather(const float* base, const int* offsets) {
    return Join(F4{base[offsets[0]], base[offsets[1]], base[offsets[2]], base[offsets[3]]},
                F4{base[offsets[4]], base[offsets[5]], base[offsets[6]], base[offsets[7]]});
}

// For each eight-bit mask, the lanes it holds in ascending order.
struct LaneTable {
    unsigned char Lanes[256][8] = {};
    constexpr LaneTable() {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int lane = 0; lane < 8; ++lane)
                if ((mask >> lane) & 1) Lanes[mask][at++] = static_cast<unsigned char>(lane);
        }
    }
};
constexpr LaneTable SetLanes;

// out[k] = scale × (first + the k-th lane set in bits), for every k below the count of bits;
// writes a whole block of eight.
GAMEHOST_INLINE void Compress(int* out, int first, unsigned bits, int scale) {
#if defined(__AVX2__)
    const __m256i lanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(SetLanes.Lanes[bits])));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_mullo_epi32(_mm256_add_epi32(lanes, _mm256_set1_epi32(first)), _mm256_set1_epi32(scale)));
#else
    for (int k = 0; k < 8; ++k) out[k] = scale * (first + SetLanes.Lanes[bits][k]);
#endif
}

// The mass-1 kernels' constants for one smoothing length; most particles share one.
struct Constants {
    float H = -1.0f, H2 = 0.0f, Poly6 = 0.0f, Spiky = 0.0f, Floor = 0.0f;
    void For(float h) {
        if (h == H) return;
        H = h;
        H2 = h * h;
        const float h3 = H2 * h;
        Poly6 = 315.0f / (64.0f * Pi * h3 * h3 * h3);
        Spiky = 45.0f / (Pi * h3 * h3);
        // Keeps the constraint's denominator away from zero where a particle has few neighbours.
        Floor = 1.0e-2f * (Spiky * Spiky) * H2 * H2;
    }
};

} // namespace

void Lambdas(const FluidView& view, int begin, int end, float* lambda, float* factors) {
    Constants kernel;
    const F8 zero = Splat(0.0f), tiny = Splat(1.0e-9f);
    for (int e = begin; e < end; ++e) {
        if (!view.Fluid[e]) continue;
        kernel.For(view.H[e]);
        const float rest = view.Rest[e];
        const F8 px = Splat(view.P[3 * e]), py = Splat(view.P[3 * e + 1]), pz = Splat(view.P[3 * e + 2]);
        const F8 h = Splat(kernel.H), h2 = Splat(kernel.H2), poly6 = Splat(kernel.Poly6), spiky = Splat(kernel.Spiky);
        const F8 inverseRest = Splat(1.0f / rest);
        const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
        float* factor = factors ? factors + static_cast<long>(e) * ListStride : nullptr;
        const int count = view.FluidCount[e];
        F8 density = zero, sumX = zero, sumY = zero, sumZ = zero, squares = zero;
        for (int block = 0; block < count; block += 8) {
            F8 qx, qy, qz;
            Gather3(view.P, list + block, qx, qy, qz);
            const F8 dx = px - qx, dy = py - qy, dz = pz - qz;
            const F8 r2 = dx * dx + dy * dy + dz * dz;
            const I8 inside = r2 < h2;
            const F8 q = h2 - r2;
            density += Keep(inside, poly6 * q * q * q);
            const F8 r = Sqrt(r2);
            const F8 f = h - r;
            // The pair's gradient factor, which the relaxation of the same positions reads again.
            const I8 near = inside & (r > tiny);
            const F8 shared = Keep(near, spiky * f * f / r);
            if (factor) Store(factor + block, shared);
            const F8 scale = shared * inverseRest;
            const F8 gx = Keep(near, scale * dx), gy = Keep(near, scale * dy), gz = Keep(near, scale * dz);
            sumX += gx;
            sumY += gy;
            sumZ += gz;
            squares += gx * gx + gy * gy + gz * gz;
        }
        const float h2s = kernel.H2;
        const float total = kernel.Poly6 * h2s * h2s * h2s + Sum(density);
        // Only compression is resisted: a free surface does not pull particles together.
        const float constraint = total / rest - 1.0f;
        if (!(constraint > 0.0f)) {
            lambda[3 * e] = 0.0f;
            continue;
        }
        const float gx = Sum(sumX), gy = Sum(sumY), gz = Sum(sumZ);
        const float denominator = Sum(squares) + (gx * gx + gy * gy + gz * gz) + kernel.Floor / (rest * rest);
        lambda[3 * e] = -constraint / denominator;
    }
}

void DensityMoves(const FluidView& view, const float* factors, int begin, int end, float* out) {
    Constants kernel;
    const F8 zero = Splat(0.0f), tiny = Splat(1.0e-9f);
    for (int e = begin; e < end; ++e) {
        float x = view.P[3 * e], y = view.P[3 * e + 1], z = view.P[3 * e + 2];
        if (view.Fluid[e] && view.W[e] > 0.0f) {
            kernel.For(view.H[e]);
            const F8 h = Splat(kernel.H), h2 = Splat(kernel.H2), spiky = Splat(kernel.Spiky);
            const F8 px = Splat(x), py = Splat(y), pz = Splat(z);
            const F8 own = Splat(view.Lambda[3 * e]);
            const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
            const float* factor = factors ? factors + static_cast<long>(e) * ListStride : nullptr;
            const int count = view.FluidCount[e];
            F8 moveX = zero, moveY = zero, moveZ = zero;
            for (int block = 0; block < count; block += 8) {
                F8 qx, qy, qz;
                Gather3(view.P, list + block, qx, qy, qz);
                const F8 lambdas = Gather(view.Lambda, list + block);
                const F8 dx = px - qx, dy = py - qy, dz = pz - qz;
                F8 shared;
                if (factor) {
                    shared = Load(factor + block);
                } else {
                    // The same sums as the multipliers' pass, so either way gives the same bits.
                    const F8 r2 = dx * dx + dy * dy + dz * dz;
                    const F8 r = Sqrt(r2);
                    const F8 f = h - r;
                    shared = Keep((r2 < h2) & (r > tiny), spiky * f * f / r);
                }
                // Pairs out of reach have no factor; the sentinel's distance is infinite.
                const I8 acting = shared != zero;
                const F8 scale = (own + lambdas) * shared;
                moveX += Keep(acting, scale * dx);
                moveY += Keep(acting, scale * dy);
                moveZ += Keep(acting, scale * dz);
            }
            const float rest = view.Rest[e];
            x -= Sum(moveX) / rest;
            y -= Sum(moveY) / rest;
            z -= Sum(moveZ) / rest;
        }
        out[3 * e] = x;
        out[3 * e + 1] = y;
        out[3 * e + 2] = z;
    }
}

void Viscosity(const FluidView& view, int begin, int end, float viscosity, float* correction) {
    const F8 zero = Splat(0.0f), one = Splat(1.0f);
    for (int e = begin; e < end; ++e) {
        float* c = correction + 3 * e;
        c[0] = c[1] = c[2] = 0.0f;
        if (!view.Fluid[e]) continue;
        const float hs = view.H[e];
        const F8 h2 = Splat(hs * hs), inverseH2 = Splat(1.0f / (hs * hs));
        const F8 px = Splat(view.P[3 * e]), py = Splat(view.P[3 * e + 1]), pz = Splat(view.P[3 * e + 2]);
        const F8 vx = Splat(view.V3[3 * e]), vy = Splat(view.V3[3 * e + 1]), vz = Splat(view.V3[3 * e + 2]);
        const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
        const int count = view.FluidCount[e];
        F8 sumX = zero, sumY = zero, sumZ = zero, total = zero;
        for (int block = 0; block < count; block += 8) {
            F8 qx, qy, qz, ux, uy, uz;
            Gather3(view.P, list + block, qx, qy, qz);
            Gather3(view.V3, list + block, ux, uy, uz);
            const F8 dx = qx - px, dy = qy - py, dz = qz - pz;
            const F8 r2 = dx * dx + dy * dy + dz * dz;
            F8 weight = one - r2 * inverseH2;
            weight = weight * weight * weight;
            const I8 inside = r2 < h2;
            sumX += Keep(inside, (ux - vx) * weight);
            sumY += Keep(inside, (uy - vy) * weight);
            sumZ += Keep(inside, (uz - vz) * weight);
            total += Keep(inside, weight);
        }
        const float weights = Sum(total);
        if (!(weights > 0.0f)) continue;
        c[0] = Sum(sumX) / weights * viscosity;
        c[1] = Sum(sumY) / weights * viscosity;
        c[2] = Sum(sumZ) / weights * viscosity;
    }
}

void PickNeighbours(const CandidateView& candidates, const Run* runs, int runCount, const Seeker& seeker, int capacity, int sentinel,
                    int* list, int& fluidCount, int* others, int& otherCount) {
    const F8 px = Splat(seeker.X), py = Splat(seeker.Y), pz = Splat(seeker.Z);
    const F8 radius = Splat(seeker.Radius), h2 = Splat(seeker.H2), slack = Splat(1.1f);
    const I8 fluid = SplatInt(seeker.Fluid), self = SplatInt(seeker.Sorted), lanes = Lanes();
    // No body matches a particle of none.
    const I8 body = SplatInt(seeker.Body >= 0 ? seeker.Body : -2);
    // Whole blocks are written at the end of each list, so each has a block to spare.
    int fluidList[ListStride + 8], otherList[ListStride + 8];
    int fluids = 0, rest = 0;
    for (int run = 0; run < runCount && fluids + rest < capacity; ++run) {
        const int last = runs[run].End;
        for (int c = runs[run].Begin; c < last && fluids + rest < capacity; c += 8) {
            const I8 entries = lanes + SplatInt(c);
            const F8 dx = Load(candidates.X + c) - px, dy = Load(candidates.Y + c) - py, dz = Load(candidates.Z + c) - pz;
            const F8 d2 = dx * dx + dy * dy + dz * dz;
            const F8 reach = slack * (radius + Load(candidates.Radius + c));
            const I8 both = fluid & LoadInt(candidates.Fluid + c);
            const I8 wanted = (entries != self) & (entries < SplatInt(last));
            const I8 asFluid = both & (d2 < h2) & wanted;
            // Particles of one body never push each other: their shape holds them apart.
            const I8 asOther = ~both & ~(LoadInt(candidates.Body + c) == body) & (d2 < reach * reach) & wanted;
            const unsigned fluidBits = Bits(asFluid), otherBits = Bits(asOther);
            if ((fluidBits | otherBits) == 0) continue;
            const int fluidCountHere = __builtin_popcount(fluidBits), otherCountHere = __builtin_popcount(otherBits);
            if (fluids + rest + fluidCountHere + otherCountHere <= capacity) {
                Compress(fluidList + fluids, c, fluidBits, 3);
                Compress(otherList + rest, c, otherBits, 1);
                fluids += fluidCountHere;
                rest += otherCountHere;
                continue;
            }
            // The lists fill up inside this block: the entries in order until they are full.
            for (unsigned bits = fluidBits | otherBits; bits != 0 && fluids + rest < capacity; bits &= bits - 1) {
                const int lane = __builtin_ctz(bits);
                if ((fluidBits >> lane) & 1u) fluidList[fluids++] = 3 * (c + lane);
                else otherList[rest++] = c + lane;
            }
        }
    }
    const int padded = (fluids + 7) / 8 * 8;
    for (int pad = fluids; pad < padded; ++pad) fluidList[pad] = 3 * sentinel;
    __builtin_memcpy(list, fluidList, sizeof(int) * static_cast<unsigned>(padded));
    __builtin_memcpy(others, otherList, sizeof(int) * static_cast<unsigned>(rest));
    fluidCount = fluids;
    otherCount = rest;
}

#undef GAMEHOST_INLINE

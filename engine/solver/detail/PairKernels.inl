// The neighbour-pair loops, eight pairs at a time in the compiler's vector types (two halves on
// processors without 256-bit vectors). Included by two sources, each inside a namespace of its
// own and built for its own processors; keep it free of library templates and of inline
// functions from headers, so that the two builds share no code the linker could fold together.
//
// Every list is walked in blocks of eight: lanes past the list's end read the entry itself and
// are masked out. Masked lanes may hold infinities or NaN (a distance of zero), which the
// selects drop bit for bit. Each pass keeps eight partial sums and joins them in one fixed order.

namespace {

typedef float F8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));

constexpr float Pi = 3.14159265358979323846f;

inline __attribute__((always_inline)) F8 Splat(float value) { return F8{value, value, value, value, value, value, value, value}; }
inline __attribute__((always_inline)) I8 SplatInt(int value) { return I8{value, value, value, value, value, value, value, value}; }

// mask ? a : 0, lane by lane, bit for bit.
inline __attribute__((always_inline)) F8 Keep(I8 mask, F8 a) { return reinterpret_cast<F8>(mask & reinterpret_cast<I8>(a)); }

inline __attribute__((always_inline)) F8 Sqrt(F8 v) {
    F8 r;
    for (int k = 0; k < 8; ++k) r[k] = __builtin_sqrtf(v[k]);
    return r;
}

// The eight partial sums, always joined the same way.
inline __attribute__((always_inline)) float Sum(F8 v) {
    const float a = v[0] + v[4], b = v[1] + v[5], c = v[2] + v[6], d = v[3] + v[7];
    return (a + c) + (b + d);
}

inline __attribute__((always_inline)) unsigned Bits(I8 mask) {
    unsigned bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<unsigned>(mask[k] & 1) << k;
    return bits;
}

// The block's neighbour indices; lanes at or past count take the entry itself.
inline __attribute__((always_inline)) I8 BlockIndices(const int* list, int block, int count, int self, I8& valid) {
    const I8 lanes{0, 1, 2, 3, 4, 5, 6, 7};
    I8 indices;
    __builtin_memcpy(&indices, list + block, sizeof indices);
    valid = (lanes + SplatInt(block)) < SplatInt(count);
    return (indices & valid) | (SplatInt(self) & ~valid);
}

inline __attribute__((always_inline)) void Gather3(const float* base, I8 indices, F8& x, F8& y, F8& z) {
    for (int k = 0; k < 8; ++k) {
        const float* q = base + 3 * indices[k];
        x[k] = q[0];
        y[k] = q[1];
        z[k] = q[2];
    }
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

void Lambdas(const FluidView& view, int begin, int end, float* lambda) {
    Constants kernel;
    for (int e = begin; e < end; ++e) {
        if (!view.Fluid[e]) continue;
        kernel.For(view.H[e]);
        const float rest = view.Rest[e];
        const F8 px = Splat(view.P[3 * e]), py = Splat(view.P[3 * e + 1]), pz = Splat(view.P[3 * e + 2]);
        const F8 h = Splat(kernel.H), h2 = Splat(kernel.H2), poly6 = Splat(kernel.Poly6), spiky = Splat(kernel.Spiky);
        const F8 restDensity = Splat(rest), tiny = Splat(1.0e-9f);
        const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
        const int count = view.FluidCount[e];
        F8 density = Splat(0.0f), sumX = density, sumY = density, sumZ = density, squares = density;
        for (int block = 0; block < count; block += 8) {
            I8 valid;
            const I8 indices = BlockIndices(list, block, count, e, valid);
            F8 qx, qy, qz;
            Gather3(view.P, indices, qx, qy, qz);
            const F8 dx = px - qx, dy = py - qy, dz = pz - qz;
            const F8 r2 = dx * dx + dy * dy + dz * dz;
            const I8 inside = valid & (r2 < h2);
            const F8 q = h2 - r2;
            density += Keep(inside, poly6 * q * q * q);
            const F8 r = Sqrt(r2);
            const F8 f = h - r;
            const F8 scale = spiky * f * f / (restDensity * r);
            const F8 gx = scale * dx, gy = scale * dy, gz = scale * dz;
            const I8 near = inside & (r > tiny);
            sumX += Keep(near, gx);
            sumY += Keep(near, gy);
            sumZ += Keep(near, gz);
            squares += Keep(near, gx * gx + gy * gy + gz * gz);
        }
        const float h2s = kernel.H2;
        const float total = kernel.Poly6 * h2s * h2s * h2s + Sum(density);
        // Only compression is resisted: a free surface does not pull particles together.
        const float constraint = total / rest - 1.0f;
        if (!(constraint > 0.0f)) {
            lambda[e] = 0.0f;
            continue;
        }
        const float gx = Sum(sumX), gy = Sum(sumY), gz = Sum(sumZ);
        const float denominator = Sum(squares) + (gx * gx + gy * gy + gz * gz) + kernel.Floor / (rest * rest);
        lambda[e] = -constraint / denominator;
    }
}

void DensityMoves(const FluidView& view, int begin, int end, float* out) {
    Constants kernel;
    for (int e = begin; e < end; ++e) {
        float x = view.P[3 * e], y = view.P[3 * e + 1], z = view.P[3 * e + 2];
        if (view.Fluid[e] && view.W[e] > 0.0f) {
            kernel.For(view.H[e]);
            const F8 px = Splat(x), py = Splat(y), pz = Splat(z);
            const F8 h = Splat(kernel.H), h2 = Splat(kernel.H2), spiky = Splat(kernel.Spiky), tiny = Splat(1.0e-9f);
            const F8 own = Splat(view.Lambda[e]);
            const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
            const int count = view.FluidCount[e];
            F8 moveX = Splat(0.0f), moveY = moveX, moveZ = moveX;
            for (int block = 0; block < count; block += 8) {
                I8 valid;
                const I8 indices = BlockIndices(list, block, count, e, valid);
                F8 qx, qy, qz, lambdas;
                Gather3(view.P, indices, qx, qy, qz);
                for (int k = 0; k < 8; ++k) lambdas[k] = view.Lambda[indices[k]];
                const F8 dx = px - qx, dy = py - qy, dz = pz - qz;
                const F8 r2 = dx * dx + dy * dy + dz * dz;
                const F8 r = Sqrt(r2);
                const F8 f = h - r;
                const F8 scale = (own + lambdas) * spiky * f * f / r;
                const I8 acting = valid & (r2 < h2) & (r > tiny);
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
    for (int e = begin; e < end; ++e) {
        float* c = correction + 3 * e;
        c[0] = c[1] = c[2] = 0.0f;
        if (!view.Fluid[e]) continue;
        const float hs = view.H[e];
        const F8 h2 = Splat(hs * hs), one = Splat(1.0f);
        const F8 px = Splat(view.P[3 * e]), py = Splat(view.P[3 * e + 1]), pz = Splat(view.P[3 * e + 2]);
        const F8 vx = Splat(view.V[4 * e]), vy = Splat(view.V[4 * e + 1]), vz = Splat(view.V[4 * e + 2]);
        const int* list = view.Neighbours + static_cast<long>(e) * ListStride;
        const int count = view.FluidCount[e];
        F8 sumX = Splat(0.0f), sumY = sumX, sumZ = sumX, total = sumX;
        for (int block = 0; block < count; block += 8) {
            I8 valid;
            const I8 indices = BlockIndices(list, block, count, e, valid);
            F8 qx, qy, qz, ux, uy, uz;
            Gather3(view.P, indices, qx, qy, qz);
            for (int k = 0; k < 8; ++k) {
                const float* v = view.V + 4 * indices[k];
                ux[k] = v[0];
                uy[k] = v[1];
                uz[k] = v[2];
            }
            const F8 dx = qx - px, dy = qy - py, dz = qz - pz;
            const F8 r2 = dx * dx + dy * dy + dz * dz;
            F8 weight = one - r2 / h2;
            weight = weight * weight * weight;
            const I8 inside = valid & (r2 < h2);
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

void PickNeighbours(const CandidateView& candidates, const Seeker& seeker, int capacity, int* list, int& fluidCount, int* others,
                    int& otherCount) {
    const F8 px = Splat(seeker.X), py = Splat(seeker.Y), pz = Splat(seeker.Z);
    const F8 radius = Splat(seeker.Radius), h2 = Splat(seeker.H2), slack = Splat(1.1f);
    const I8 fluid = SplatInt(seeker.Fluid), self = SplatInt(seeker.Sorted);
    // No body matches a particle of none.
    const I8 body = SplatInt(seeker.Body >= 0 ? seeker.Body : -2);
    int fluids = 0, rest = 0;
    for (int c = 0; c < candidates.Count && fluids + rest < capacity; c += 8) {
        F8 cx, cy, cz, cr;
        I8 cf, cb, ct;
        __builtin_memcpy(&cx, candidates.X + c, sizeof cx);
        __builtin_memcpy(&cy, candidates.Y + c, sizeof cy);
        __builtin_memcpy(&cz, candidates.Z + c, sizeof cz);
        __builtin_memcpy(&cr, candidates.Radius + c, sizeof cr);
        __builtin_memcpy(&cf, candidates.Fluid + c, sizeof cf);
        __builtin_memcpy(&cb, candidates.Body + c, sizeof cb);
        __builtin_memcpy(&ct, candidates.Sorted + c, sizeof ct);
        const F8 dx = cx - px, dy = cy - py, dz = cz - pz;
        const F8 d2 = dx * dx + dy * dy + dz * dz;
        const F8 reach = slack * (radius + cr);
        const I8 both = fluid & cf;
        const I8 other = ct != self;
        const I8 asFluid = both & (d2 < h2) & other;
        // Particles of one body never push each other: their shape holds them apart.
        const I8 asOther = ~both & ~(cb == body) & (d2 < reach * reach) & other;
        unsigned fluidBits = Bits(asFluid), otherBits = Bits(asOther);
        const int accepted = __builtin_popcount(fluidBits | otherBits);
        if (accepted == 0) continue;
        if (fluids + rest + accepted <= capacity) {
            for (; fluidBits != 0; fluidBits &= fluidBits - 1) list[fluids++] = candidates.Sorted[c + __builtin_ctz(fluidBits)];
            for (; otherBits != 0; otherBits &= otherBits - 1) others[rest++] = candidates.Sorted[c + __builtin_ctz(otherBits)];
            continue;
        }
        // The list fills up inside this block: the candidates in order until it is full.
        for (unsigned bits = fluidBits | otherBits; bits != 0 && fluids + rest < capacity; bits &= bits - 1) {
            const int lane = __builtin_ctz(bits);
            if ((fluidBits >> lane) & 1u) list[fluids++] = candidates.Sorted[c + lane];
            else others[rest++] = candidates.Sorted[c + lane];
        }
    }
    fluidCount = fluids;
    otherCount = rest;
}

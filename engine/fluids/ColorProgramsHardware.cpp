// The colour programs for processors with half-float conversion and 256-bit integer and
// fused multiply-add instructions; built with them enabled and only called after the processor
// was found to have them.
//
// At 2048² the passes move 32 MB a buffer, so the common shapes (source and target of one size,
// the 1 × 1 white texture) take straight paths: halves converted eight at a time, no per-texel
// size checks, and the colour advection samples its footprint with one 16-byte load per row.
// Other sizes take the general per-texel code of ColorPrograms.inl.
#include "engine/fluids/ColorPrograms.h"

#include <immintrin.h>

#include <cstdint>
#include <cstdlib>

namespace Engine::Fluids::ColorPasses::Hardware {

namespace {
struct H {
    static void Load(const Half* p, float* out) { _mm_storeu_ps(out, _mm_cvtph_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))); }
    static void Store(const float* in, Half* p) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvtps_ph(_mm_loadu_ps(in), _MM_FROUND_TO_NEAREST_INT));
    }
};

#include "engine/fluids/ColorPrograms.inl"

// Two texels (eight halves) to eight floats and back.
inline __m256 LoadPair(const Half* p) { return _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
inline void StorePair(Half* p, __m256 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT)); }
// Around the caches, for the passes' outputs: a 32 MB buffer does not stay in them anyway, and
// streaming saves reading each line before it is overwritten. Needs 16-byte alignment; each
// pass ends its rows with a store fence.
inline void StreamPair(Half* p, __m256 v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), _mm256_cvtps_ph(v, _MM_FROUND_TO_NEAREST_INT)); }
inline bool Aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0; }

// max first: a NaN becomes the low bound instead of reaching an index.
inline __m256 Clamp8(__m256 v, __m256 lo, __m256 hi) { return _mm256_min_ps(_mm256_max_ps(v, lo), hi); }

Half* RowOf(Half* texels, int width, int y) { return texels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4; }
const Half* RowOf(const Half* texels, int width, int y) { return texels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4; }

void SimpleColorConstant(const Half* source, Half* target, int w, int h, const float* color, float threshold, Rows rows) {
    float fixed[4];
    H::Load(source, fixed);
    for (int k = 0; k < 4; ++k) fixed[k] *= color[k];
    Half halves[4];
    H::Store(fixed, halves);
    const __m256i pattern = _mm256_set1_epi64x(static_cast<long long>(static_cast<unsigned long long>(halves[0]) |
                                                                      (static_cast<unsigned long long>(halves[1]) << 16) |
                                                                      (static_cast<unsigned long long>(halves[2]) << 32) |
                                                                      (static_cast<unsigned long long>(halves[3]) << 48)));
    for (int y = rows.Begin; y < rows.End; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        if (!(v > threshold)) continue; // the liquid keeps its stirred colour
        Half* row = RowOf(target, w, y);
        int x = 0;
        if (Aligned16(row))
            for (; x + 2 <= w; x += 2)
                _mm_stream_si128(reinterpret_cast<__m128i*>(row + static_cast<size_t>(x) * 4), _mm256_castsi256_si128(pattern));
        for (; x + 4 <= w; x += 4) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + static_cast<size_t>(x) * 4), pattern);
        for (; x < w; ++x)
            for (int k = 0; k < 4; ++k) row[static_cast<size_t>(x) * 4 + static_cast<size_t>(k)] = halves[k];
    }
    _mm_sfence();
}

void SimpleColorSameSize(const Half* source, Half* target, int w, int h, const float* color, float threshold, Rows rows) {
    const __m256 tint = _mm256_setr_ps(color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3]);
    for (int y = rows.Begin; y < rows.End; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        if (!(v > threshold)) continue;
        const Half* s = RowOf(source, w, y);
        Half* t = RowOf(target, w, y);
        int x = 0;
        for (; x + 2 <= w; x += 2) StorePair(t + static_cast<size_t>(x) * 4, _mm256_mul_ps(LoadPair(s + static_cast<size_t>(x) * 4), tint));
        for (; x < w; ++x) {
            float texel[4];
            H::Load(s + static_cast<size_t>(x) * 4, texel);
            for (int k = 0; k < 4; ++k) texel[k] *= color[k];
            H::Store(texel, t + static_cast<size_t>(x) * 4);
        }
    }
}

void RestoreSameSize(const Half* fresh, const Half* current, Half* target, int w, float weight, Rows rows) {
    const size_t first = static_cast<size_t>(rows.Begin) * static_cast<size_t>(w);
    const size_t last = static_cast<size_t>(rows.End) * static_cast<size_t>(w);
    const __m256 mix = _mm256_set1_ps(weight), zero = _mm256_setzero_ps();
    size_t i = first;
    const bool stream = Aligned16(target + i * 4);
    for (; i + 2 <= last; i += 2) {
        const __m256 f = LoadPair(fresh + i * 4), c = LoadPair(current + i * 4);
        // Each texel's alpha in all four of its lanes.
        const __m256 hasFresh = _mm256_cmp_ps(_mm256_permute_ps(f, 0xff), zero, _CMP_GT_OQ);
        const __m256 hasCurrent = _mm256_cmp_ps(_mm256_permute_ps(c, 0xff), zero, _CMP_GT_OQ);
        const __m256 blended = _mm256_fmadd_ps(_mm256_sub_ps(f, c), mix, c);
        // Nothing fresh: keep what is stirred; nothing stirred yet: take the fresh colour.
        const __m256 out = _mm256_blendv_ps(c, _mm256_blendv_ps(f, blended, hasCurrent), hasFresh);
        if (stream) StreamPair(target + i * 4, out);
        else StorePair(target + i * 4, out);
    }
    _mm_sfence();
    for (; i < last; ++i) {
        float f[4], c[4], out[4];
        H::Load(fresh + i * 4, f);
        H::Load(current + i * 4, c);
        for (int k = 0; k < 4; ++k) out[k] = !(f[3] > 0.0f) ? c[k] : (!(c[3] > 0.0f) ? f[k] : c[k] + (f[k] - c[k]) * weight);
        H::Store(out, target + i * 4);
    }
}

// The velocity rows a target row samples, blended in y once per row: the horizontal faces with
// the wall faces (0 and width) and one past them at 0, the vertical faces with the last column
// repeated, so the per-texel part is a blend in x of two neighbours. Padded by a vector's width,
// so eight neighbours can be read from any face. One per thread, grown once; plain storage
// rather than a library container, whose code this build must not share.
struct VelocityRows {
    static constexpr size_t Padding = 8;
    float* U = nullptr;
    float* V = nullptr;
    int Capacity = 0;
    VelocityRows() = default;
    VelocityRows(const VelocityRows&) = delete;
    VelocityRows& operator=(const VelocityRows&) = delete;
    ~VelocityRows() {
        std::free(U);
        std::free(V);
    }
    bool Reserve(int width) {
        if (width <= Capacity) return true;
        std::free(U);
        std::free(V);
        U = static_cast<float*>(std::calloc(static_cast<size_t>(width) + 2 + Padding, sizeof(float)));
        V = static_cast<float*>(std::calloc(static_cast<size_t>(width) + 1 + Padding, sizeof(float)));
        Capacity = U && V ? width : 0;
        return Capacity != 0;
    }
};

void BlendVelocityRows(const float* velocity, int vw, int vh, float py, VelocityRows& rows) {
    float* u = rows.U;
    float* v = rows.V;
    const size_t stride = static_cast<size_t>(vw) * 2;
    {
        const float fy = ClampF(py - 0.5f, 0.0f, static_cast<float>(vh - 1));
        const int y0 = FloorI(fy);
        const int y1 = y0 + 1 < vh ? y0 + 1 : vh - 1;
        const float ty = fy - static_cast<float>(y0);
        const float* a = velocity + static_cast<size_t>(y0) * stride;
        const float* b = velocity + static_cast<size_t>(y1) * stride;
        u[0] = 0.0f;
        for (int x = 1; x < vw; ++x) u[x] = a[2 * x] + (b[2 * x] - a[2 * x]) * ty;
        u[vw] = 0.0f;
        u[vw + 1] = 0.0f;
    }
    {
        const float fy = ClampF(py, 0.0f, static_cast<float>(vh));
        const int y0 = FloorI(fy);
        const float ty = fy - static_cast<float>(y0);
        // Faces on the bottom and top walls carry no flow.
        const float* a = y0 > 0 && y0 < vh ? velocity + static_cast<size_t>(y0) * stride : nullptr;
        const float* b = y0 + 1 > 0 && y0 + 1 < vh ? velocity + static_cast<size_t>(y0 + 1) * stride : nullptr;
        if (a && b)
            for (int x = 0; x < vw; ++x) v[x] = a[2 * x + 1] + (b[2 * x + 1] - a[2 * x + 1]) * ty;
        else if (a)
            for (int x = 0; x < vw; ++x) v[x] = a[2 * x + 1] + (0.0f - a[2 * x + 1]) * ty;
        else if (b)
            for (int x = 0; x < vw; ++x) v[x] = b[2 * x + 1] * ty;
        else
            for (int x = 0; x < vw; ++x) v[x] = 0.0f;
        v[vw] = v[vw - 1];
    }
}

// Source and target of one size, at least 2 × 2, a multiple of 8 texels wide; false when there
// was no memory for the velocity rows.
bool AdvectColorSameSize(const Half* source, const float* velocity, int vw, int vh, Half* target, int w, int h, float deltaTime,
                         Rows rows) {
    thread_local VelocityRows blended;
    if (!blended.Reserve(vw)) return false;
    const float invW = 1.0f / static_cast<float>(w), invH = 1.0f / static_cast<float>(h);
    const __m256 lanes = _mm256_setr_ps(0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f);
    const __m256 vInvW = _mm256_set1_ps(invW), vVw = _mm256_set1_ps(static_cast<float>(vw));
    const __m256 zero = _mm256_setzero_ps(), half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f);
    const __m256 uMax = _mm256_set1_ps(static_cast<float>(vw)), vMax = _mm256_set1_ps(static_cast<float>(vw - 1));
    const __m256 vW = _mm256_set1_ps(static_cast<float>(w)), vH = _mm256_set1_ps(static_cast<float>(h));
    const __m256 xMax = _mm256_set1_ps(static_cast<float>(w - 1)), yMax = _mm256_set1_ps(static_cast<float>(h - 1));
    const __m256 dt = _mm256_set1_ps(deltaTime);
    const __m256i pairMax = _mm256_set1_epi32(w - 2), rowMax = _mm256_set1_epi32(h - 1), oneI = _mm256_set1_epi32(1);
    const __m256i widthI = _mm256_set1_epi32(w);
    // A velocity grid no finer than the colour: eight texels then span at most eight faces.
    const bool coarse = vw <= w;
    // Rows of a multiple of 8 texels keep every pair on 16 bytes when the buffer starts there.
    const bool stream = Aligned16(target);
    alignas(32) int top[8], bottom[8];
    alignas(32) float wy[8];
    const __m256i pairLanes[4] = {_mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3),
                                  _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5), _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7)};
    for (int y = rows.Begin; y < rows.End; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) * invH;
        BlendVelocityRows(velocity, vw, vh, v * static_cast<float>(vh), blended);
        const float* rowU = blended.U;
        const float* rowV = blended.V;
        const __m256 vv = _mm256_set1_ps(v);
        Half* out = RowOf(target, w, y);
        for (int x = 0; x < w; x += 8) {
            const __m256 u = _mm256_mul_ps(_mm256_add_ps(_mm256_set1_ps(static_cast<float>(x)), lanes), vInvW);
            const __m256 px = _mm256_mul_ps(u, vVw);
            // The velocity at the texel centre, each component from its own faces.
            const __m256 fu = Clamp8(px, zero, uMax);
            const __m256i iu = _mm256_cvttps_epi32(fu);
            const __m256 tu = _mm256_sub_ps(fu, _mm256_cvtepi32_ps(iu));
            const __m256 fv = Clamp8(_mm256_sub_ps(px, half), zero, vMax);
            const __m256i iv = _mm256_cvttps_epi32(fv);
            const __m256 tv = _mm256_sub_ps(fv, _mm256_cvtepi32_ps(iv));
            __m256 u0, u1, v0, v1;
            if (coarse) {
                // Eight texels span a few faces: their neighbours come from one window of eight
                // faces, picked by lane, instead of eight separate reads.
                const int firstU = _mm256_cvtsi256_si32(iu), firstV = _mm256_cvtsi256_si32(iv);
                const __m256i du = _mm256_sub_epi32(iu, _mm256_set1_epi32(firstU)), dv = _mm256_sub_epi32(iv, _mm256_set1_epi32(firstV));
                const __m256 windowU = _mm256_loadu_ps(rowU + firstU), windowV = _mm256_loadu_ps(rowV + firstV);
                const __m256 nextU = _mm256_loadu_ps(rowU + firstU + 1), nextV = _mm256_loadu_ps(rowV + firstV + 1);
                u0 = _mm256_permutevar8x32_ps(windowU, du), u1 = _mm256_permutevar8x32_ps(nextU, du);
                v0 = _mm256_permutevar8x32_ps(windowV, dv), v1 = _mm256_permutevar8x32_ps(nextV, dv);
            } else {
                u0 = _mm256_i32gather_ps(rowU, iu, 4), u1 = _mm256_i32gather_ps(rowU, _mm256_add_epi32(iu, oneI), 4);
                v0 = _mm256_i32gather_ps(rowV, iv, 4), v1 = _mm256_i32gather_ps(rowV, _mm256_add_epi32(iv, oneI), 4);
            }
            const __m256 velocityX = _mm256_fmadd_ps(_mm256_sub_ps(u1, u0), tu, u0);
            const __m256 velocityY = _mm256_fmadd_ps(_mm256_sub_ps(v1, v0), tv, v0);
            // Back along the velocity; texel centres at (i + 0.5) / size, edges repeat.
            const __m256 sx = _mm256_fnmadd_ps(velocityX, dt, u), sy = _mm256_fnmadd_ps(velocityY, dt, vv);
            const __m256 fx = Clamp8(_mm256_fmsub_ps(sx, vW, half), zero, xMax);
            const __m256 fy = Clamp8(_mm256_fmsub_ps(sy, vH, half), zero, yMax);
            __m256i ix = _mm256_cvttps_epi32(fx);
            const __m256i iy = _mm256_cvttps_epi32(fy);
            __m256 tx = _mm256_sub_ps(fx, _mm256_cvtepi32_ps(ix));
            const __m256 ty = _mm256_sub_ps(fy, _mm256_cvtepi32_ps(iy));
            // On the last column the pair starts one texel left and takes all of its second texel.
            const __m256i lastColumn = _mm256_cmpgt_epi32(ix, pairMax);
            tx = _mm256_blendv_ps(tx, one, _mm256_castsi256_ps(lastColumn));
            ix = _mm256_min_epi32(ix, pairMax);
            const __m256i iy1 = _mm256_min_epi32(_mm256_add_epi32(iy, oneI), rowMax);
            _mm256_store_si256(reinterpret_cast<__m256i*>(top), _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(iy, widthI), ix), 2));
            _mm256_store_si256(reinterpret_cast<__m256i*>(bottom), _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(iy1, widthI), ix), 2));
            _mm256_store_ps(wy, ty);
            for (int j = 0; j < 8; j += 2) {
                // Two texels at once: each blended in y as a pair of neighbours, then both
                // blended in x together.
                const __m256 a0 = LoadPair(source + top[j]), b0 = LoadPair(source + bottom[j]);
                const __m256 a1 = LoadPair(source + top[j + 1]), b1 = LoadPair(source + bottom[j + 1]);
                const __m256 m0 = _mm256_fmadd_ps(_mm256_sub_ps(b0, a0), _mm256_broadcast_ss(&wy[j]), a0);
                const __m256 m1 = _mm256_fmadd_ps(_mm256_sub_ps(b1, a1), _mm256_broadcast_ss(&wy[j + 1]), a1);
                const __m256 left = _mm256_permute2f128_ps(m0, m1, 0x20), right = _mm256_permute2f128_ps(m0, m1, 0x31);
                const __m256 t = _mm256_permutevar8x32_ps(tx, pairLanes[j / 2]);
                // left × (1 − t) + right × t: exactly one texel at either end.
                const __m256 pair = _mm256_fmadd_ps(right, t, _mm256_fnmadd_ps(left, t, left));
                if (stream) StreamPair(out + static_cast<size_t>(x + j) * 4, pair);
                else StorePair(out + static_cast<size_t>(x + j) * 4, pair);
            }
        }
    }
    _mm_sfence();
    return true;
}
} // namespace

void SimpleColor(const Half* source, int sourceW, int sourceH, Half* target, int w, int h, const float* color, float threshold, Rows rows) {
    if (sourceW == 1 && sourceH == 1) SimpleColorConstant(source, target, w, h, color, threshold, rows);
    else if (sourceW == w && sourceH == h) SimpleColorSameSize(source, target, w, h, color, threshold, rows);
    else SimpleColorRows<H>({source, sourceW, sourceH}, {target, w, h}, color, threshold, rows.Begin, rows.End);
}
void Restore(const Half* fresh, int freshW, int freshH, const Half* current, int currentW, int currentH, Half* target, int w, int h,
             float weight, Rows rows) {
    if (freshW == w && freshH == h && currentW == w && currentH == h) RestoreSameSize(fresh, current, target, w, weight, rows);
    else RestoreRows<H>({fresh, freshW, freshH}, {current, currentW, currentH}, {target, w, h}, weight, rows.Begin, rows.End);
}
void AdvectColor(const Half* source, int sourceW, int sourceH, const float* velocity, int velocityW, int velocityH, Half* target, int w,
                 int h, float deltaTime, Rows rows) {
    if (sourceW == w && sourceH == h && w >= 8 && w % 8 == 0 && h >= 2 &&
        AdvectColorSameSize(source, velocity, velocityW, velocityH, target, w, h, deltaTime, rows))
        return;
    AdvectColorRows<H>({source, sourceW, sourceH}, {velocity, velocityW, velocityH}, {target, w, h}, deltaTime, rows.Begin, rows.End);
}
void HalfToFloatRow(const Half* source, float* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(target + i, _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))));
    for (; i < count; ++i) target[i] = _cvtsh_ss(source[i]);
}
void HalfToBytesRow(const Half* source, std::uint8_t* target, std::size_t count) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f), scale = _mm256_set1_ps(255.0f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)), infinity = _mm256_set1_ps(__builtin_inff());
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256 v = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        // What is not finite shows as 0.
        v = Clamp8(_mm256_and_ps(v, _mm256_cmp_ps(_mm256_and_ps(v, magnitude), infinity, _CMP_LT_OQ)), zero, one);
        // To nearest: a half times 255 is exact in a float, so the one tie is 127.5, which goes up either way.
        const __m256i ints = _mm256_cvtps_epi32(_mm256_mul_ps(v, scale));
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(ints), _mm256_extracti128_si256(ints, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(words, words));
    }
    for (; i < count; ++i) {
        float v = _cvtsh_ss(source[i]);
        v = v > 0.0f && v < __builtin_inff() ? (v < 1.0f ? v : 1.0f) : 0.0f;
        target[i] = static_cast<std::uint8_t>(_mm_cvtss_si32(_mm_set_ss(v * 255.0f)));
    }
}
void FloatToHalfRow(const float* source, Half* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm256_cvtps_ph(_mm256_loadu_ps(source + i), _MM_FROUND_TO_NEAREST_INT));
    for (; i < count; ++i) target[i] = _cvtss_sh(source[i], _MM_FROUND_TO_NEAREST_INT);
}

} // namespace Engine::Fluids::ColorPasses::Hardware

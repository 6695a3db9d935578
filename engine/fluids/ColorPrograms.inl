// The colour blit programs over half-float RGBA buffers, written once over a conversion policy
// H (Load: 4 halves to 4 floats, Store: back). Included by two sources, each inside a namespace
// of its own: one built for processors with half conversion instructions, one portable. Keep it
// free of library templates, so the two builds share no inline code.
//
// H must provide: static void Load(const Half* p, float* out4); static void Store(const float* in4, Half* p);

struct ColorImage {
    Half* Texels;
    int Width;
    int Height;
};
struct ConstColorImage {
    const Half* Texels;
    int Width;
    int Height;
};
struct VelocityGrid {
    const float* Texels; // two channels
    int Width;
    int Height;
};

inline float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int ClampI(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int FloorI(float v) {
    int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

template <class H>
inline void SampleColor(const ConstColorImage& image, float u, float v, float* out) {
    // Texel centres at (i + 0.5) / size; edges repeat.
    float fx = ClampF(u * static_cast<float>(image.Width) - 0.5f, 0.0f, static_cast<float>(image.Width - 1));
    float fy = ClampF(v * static_cast<float>(image.Height) - 0.5f, 0.0f, static_cast<float>(image.Height - 1));
    int x0 = FloorI(fx), y0 = FloorI(fy);
    int x1 = x0 + 1 < image.Width ? x0 + 1 : x0, y1 = y0 + 1 < image.Height ? y0 + 1 : y0;
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const size_t w = static_cast<size_t>(image.Width);
    float a[4], b[4], c[4], d[4];
    H::Load(image.Texels + (static_cast<size_t>(y0) * w + static_cast<size_t>(x0)) * 4, a);
    H::Load(image.Texels + (static_cast<size_t>(y0) * w + static_cast<size_t>(x1)) * 4, b);
    H::Load(image.Texels + (static_cast<size_t>(y1) * w + static_cast<size_t>(x0)) * 4, c);
    H::Load(image.Texels + (static_cast<size_t>(y1) * w + static_cast<size_t>(x1)) * 4, d);
    for (int k = 0; k < 4; ++k) {
        float top = a[k] + (b[k] - a[k]) * tx;
        float bottom = c[k] + (d[k] - c[k]) * tx;
        out[k] = top + (bottom - top) * ty;
    }
}

// The velocity grid is staggered (see the kernels): x on the left face of a texel, y on its
// bottom face, and no flow through the walls. (px, py) in velocity texels.
inline float FaceU(const VelocityGrid& g, int x, int y) {
    if (x <= 0 || x >= g.Width) return 0.0f;
    y = ClampI(y, 0, g.Height - 1);
    return g.Texels[(static_cast<size_t>(y) * static_cast<size_t>(g.Width) + static_cast<size_t>(x)) * 2];
}
inline float FaceV(const VelocityGrid& g, int x, int y) {
    if (y <= 0 || y >= g.Height) return 0.0f;
    x = ClampI(x, 0, g.Width - 1);
    return g.Texels[(static_cast<size_t>(y) * static_cast<size_t>(g.Width) + static_cast<size_t>(x)) * 2 + 1];
}
inline void SampleVelocity(const VelocityGrid& grid, float u, float v, float& vx, float& vy) {
    const float px = u * static_cast<float>(grid.Width), py = v * static_cast<float>(grid.Height);
    {
        float fx = ClampF(px, 0.0f, static_cast<float>(grid.Width));
        float fy = ClampF(py - 0.5f, 0.0f, static_cast<float>(grid.Height - 1));
        int x0 = FloorI(fx), y0 = FloorI(fy);
        float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        float top = FaceU(grid, x0, y0) + (FaceU(grid, x0 + 1, y0) - FaceU(grid, x0, y0)) * tx;
        float bottom = FaceU(grid, x0, y0 + 1) + (FaceU(grid, x0 + 1, y0 + 1) - FaceU(grid, x0, y0 + 1)) * tx;
        vx = top + (bottom - top) * ty;
    }
    {
        float fx = ClampF(px - 0.5f, 0.0f, static_cast<float>(grid.Width - 1));
        float fy = ClampF(py, 0.0f, static_cast<float>(grid.Height));
        int x0 = FloorI(fx), y0 = FloorI(fy);
        float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        float top = FaceV(grid, x0, y0) + (FaceV(grid, x0 + 1, y0) - FaceV(grid, x0, y0)) * tx;
        float bottom = FaceV(grid, x0, y0 + 1) + (FaceV(grid, x0 + 1, y0 + 1) - FaceV(grid, x0, y0 + 1)) * tx;
        vy = top + (bottom - top) * ty;
    }
}

// Rows [begin, end) of the destination.
template <class H>
void SimpleColorRows(const ConstColorImage& source, ColorImage target, const float* color, float threshold, int begin, int end) {
    const bool constant = source.Width == 1 && source.Height == 1;
    const bool sameSize = source.Width == target.Width && source.Height == target.Height;
    float fixed[4] = {0, 0, 0, 0};
    Half fixedHalves[4] = {0, 0, 0, 0};
    if (constant) {
        H::Load(source.Texels, fixed);
        for (int k = 0; k < 4; ++k) fixed[k] *= color[k];
        H::Store(fixed, fixedHalves);
    }
    for (int y = begin; y < end; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(target.Height);
        if (!(v > threshold)) continue; // the liquid keeps its stirred colour
        Half* row = target.Texels + static_cast<size_t>(y) * static_cast<size_t>(target.Width) * 4;
        for (int x = 0; x < target.Width; ++x) {
            Half* texel = row + static_cast<size_t>(x) * 4;
            if (constant) {
                texel[0] = fixedHalves[0];
                texel[1] = fixedHalves[1];
                texel[2] = fixedHalves[2];
                texel[3] = fixedHalves[3];
                continue;
            }
            float s[4];
            if (sameSize) H::Load(source.Texels + (static_cast<size_t>(y) * static_cast<size_t>(source.Width) + static_cast<size_t>(x)) * 4, s);
            else SampleColor<H>(source, (static_cast<float>(x) + 0.5f) / static_cast<float>(target.Width), v, s);
            for (int k = 0; k < 4; ++k) s[k] *= color[k];
            H::Store(s, texel);
        }
    }
}

template <class H>
void RestoreRows(const ConstColorImage& fresh, const ConstColorImage& current, ColorImage target, float weight, int begin, int end) {
    for (int y = begin; y < end; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(target.Height);
        for (int x = 0; x < target.Width; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(target.Width) + static_cast<size_t>(x)) * 4;
            float f[4], c[4], out[4];
            if (fresh.Width == target.Width && fresh.Height == target.Height) H::Load(fresh.Texels + at, f);
            else SampleColor<H>(fresh, (static_cast<float>(x) + 0.5f) / static_cast<float>(target.Width), v, f);
            if (current.Width == target.Width && current.Height == target.Height) H::Load(current.Texels + at, c);
            else SampleColor<H>(current, (static_cast<float>(x) + 0.5f) / static_cast<float>(target.Width), v, c);
            if (!(f[3] > 0.0f)) {
                for (int k = 0; k < 4; ++k) out[k] = c[k]; // nothing fresh here: keep what is stirred
            } else if (!(c[3] > 0.0f)) {
                for (int k = 0; k < 4; ++k) out[k] = f[k];
            } else {
                for (int k = 0; k < 4; ++k) out[k] = c[k] + (f[k] - c[k]) * weight;
            }
            H::Store(out, target.Texels + at);
        }
    }
}

template <class H>
void AdvectColorRows(const ConstColorImage& source, const VelocityGrid& velocity, ColorImage target, float deltaTime, int begin, int end) {
    const float invW = 1.0f / static_cast<float>(target.Width), invH = 1.0f / static_cast<float>(target.Height);
    for (int y = begin; y < end; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) * invH;
        for (int x = 0; x < target.Width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * invW;
            float vx, vy;
            SampleVelocity(velocity, u, v, vx, vy);
            float out[4];
            SampleColor<H>(source, u - vx * deltaTime, v - vy * deltaTime, out);
            H::Store(out, target.Texels + (static_cast<size_t>(y) * static_cast<size_t>(target.Width) + static_cast<size_t>(x)) * 4);
        }
    }
}

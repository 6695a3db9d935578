/*
 * Advances a two-dimensional fluid by one time step on the processor, using kernels and blit
 * programs that stand in for graphics shaders. Velocity is traced along itself, diffused, pushed
 * by a stirring force and then made nearly free of divergence through a pressure solve; the
 * picture is then carried along by the finished velocity. The solver owns the textures, records
 * the passes into a command buffer in that fixed order and swaps the two picture buffers after
 * execution. V1 carries the velocity and ColorRT1 the picture from one step to the next, while the
 * other textures are scratch that a later pass overwrites.
 */
#include "engine/fluids/StableFluids.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/fluids/ColorPrograms.h"
#include "engine/fluids/GridRows.h"
#include "engine/jobs/Jobs.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"

namespace Engine::Fluids {

namespace {

// A view of a texture's floats that owns nothing, so it must not outlive the texture's storage.
// Kernels take a new one per dispatch.
struct Grid {
    float* Data;
    int Width;
    int Height;
    int Channels;
};

// Turns a bound texture into a Grid and refuses one with too few channels. More channels than
// asked for are accepted: the step stores the divergence, a single value per cell, in the
// two-channel V2. Callers therefore step by the grid's own Channels and not by the number they
// asked for.
Grid GridOf(RenderTexture& texture, const std::string& kernel, std::string_view name, int channels) {
    if (texture.Channels() < channels)
        throw InvalidOperationException("Kernel " + kernel + " needs " + std::to_string(channels) + " channels in " + std::string(name));
    return {texture.Floats(), texture.Width(), texture.Height(), texture.Channels()};
}

// With sizes proven equal, a kernel can apply one row and column position to several grids without
// checking bounds for each of them.
void CheckSameSize(const Grid& a, const Grid& b, const std::string& kernel) {
    if (a.Width != b.Width || a.Height != b.Height) throw InvalidOperationException("Kernel " + kernel + " needs grids of one size");
}

bool Finite(float v) { return std::isfinite(v); }
// Replaces NaN and infinity by 0 before a value is stored. Without this one bad cell would spread,
// because the Jacobi passes mix every cell with its four neighbours.
float Sanitized(float v) { return std::isfinite(v) ? v : 0.0f; }
// NaN becomes the low bound, so it never reaches an index.
float ClampOrLow(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// The rows and columns of the output a dispatch covers.
int RowsCovered(const KernelContext& context, const Grid& out) { return std::min(context.CoveredY(), out.Height); }
// Cuts the dispatch to the grid's width, so a dispatch that covers 104 columns of a grid 100 wide
// yields 100 and does not run into the next row.
int ColumnsCovered(const KernelContext& context, const Grid& out) { return std::min(context.CoveredX(), out.Width); }

// The velocity grids are staggered: channel 0 holds the horizontal velocity on the left face of
// each texel, at (x, y + 1/2) in texel units, channel 1 the vertical velocity on its bottom face,
// at (x + 1/2, y). The faces on the walls (x = 0 and x = side, y = 0 and y = side) carry no flow.
// Divergence (forward differences) and gradient (backward differences) then fit the Jacobi
// iteration's five-point Laplacian exactly, so a converged pressure leaves no divergence, and a
// mirror image of the inputs gives the mirror image of the field.
struct Staggered {
    // Channels are interleaved: the value of channel c at (x, y) sits at (y * Width + x) *
    // Channels + c.
    const float* Data;
    int Width;
    int Height;
    int Channels;
    // Reads a horizontal face with the wall rule applied. Column 0 and column Width both give 0,
    // and column Width has no texel at all. Rows outside the grid repeat the nearest row, so flow
    // along the bottom and top walls is not slowed by them.
    float U(int x, int y) const {
        if (x <= 0 || x >= Width) return 0.0f;
        y = std::clamp(y, 0, Height - 1);
        return Data[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * static_cast<size_t>(Channels)];
    }
    // The counterpart of U: rows 0 and Height are walls and give 0, while columns outside the grid
    // repeat the nearest column. The added 1 selects the second channel.
    float V(int x, int y) const {
        if (y <= 0 || y >= Height) return 0.0f;
        x = std::clamp(x, 0, Width - 1);
        return Data[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * static_cast<size_t>(Channels) + 1];
    }
    // At a point in texel units. Inside the walls the four faces are read straight; near them
    // through the checked reads above.
    float SampleU(float px, float py) const { return SampleFace<0>(px, py); }
    float SampleV(float px, float py) const { return SampleFace<1>(px, py); }
    // Axis 0 reads the x faces (channel 0, staggered half a texel in y), axis 1 the y faces
    // (channel 1, staggered in x): the same bilinear read with the roles of x and y swapped.
    template <int Axis>
    float SampleFace(float px, float py) const {
        // Moves the point into the index space of the chosen faces by taking off the half texel of
        // stagger, then holds it inside the domain. For axis 0 on a grid 8 wide, the point (2.5,
        // 3.5) becomes fx = 2.5 and fy = 3.0, and the result is the mean of U(2, 3) and U(3, 3).
        const float fx = ClampOrLow(Axis == 0 ? px : px - 0.5f, 0.0f, static_cast<float>(Axis == 0 ? Width : Width - 1));
        const float fy = ClampOrLow(Axis == 0 ? py - 0.5f : py, 0.0f, static_cast<float>(Axis == 0 ? Height - 1 : Height));
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy); // not negative: truncation is floor
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        float a, b, c, d;
        // The direct read needs a right and an upper neighbour in storage, and an index of at
        // least 1 along the axis, because face 0 is a wall that has to read as 0 whatever its
        // texel holds. On a grid 8 wide, x0 = 7 fails the test and goes through the checked reads,
        // where face 8 gives 0.
        if ((Axis == 0 ? x0 : y0) >= 1 && x0 + 1 < Width && y0 + 1 < Height) {
            const float* p = Data + (static_cast<size_t>(y0) * static_cast<size_t>(Width) + static_cast<size_t>(x0)) * static_cast<size_t>(Channels) + Axis;
            const size_t right = static_cast<size_t>(Channels), up = static_cast<size_t>(Width) * static_cast<size_t>(Channels);
            a = p[0], b = p[right], c = p[up], d = p[up + right];
        } else {
            const auto face = [this](int x, int y) { return Axis == 0 ? U(x, y) : V(x, y); };
            a = face(x0, y0), b = face(x0 + 1, y0), c = face(x0, y0 + 1), d = face(x0 + 1, y0 + 1);
        }
        // Here top is the blend along row y0 and bottom the blend along row y0 + 1. As rows run
        // from the bottom up, the names are the reverse of the positions on screen.
        const float top = a + (b - a) * tx;
        const float bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }
};

Staggered StaggeredOf(const Grid& grid) { return {grid.Data, grid.Width, grid.Height, grid.Channels}; }

// Semi-Lagrangian advection: for each face the kernel follows the velocity backwards over one time
// step and takes the value found there. The result is a blend of existing values, so a long time
// step cannot make the field grow, though it does smooth it.
void Advect(const KernelContext& context) {
    Grid in = GridOf(context.Texture("U_in"), context.KernelName(), "U_in", 2);
    RenderTexture& outTexture = context.Texture("W_out");
    Grid out = GridOf(outTexture, context.KernelName(), "W_out", 2);
    CheckSameSize(in, out, context.KernelName());
    // The samples may come from any row, so writing in place would let one row read values that
    // another had already advected.
    if (in.Data == out.Data) throw InvalidOperationException("Kernel " + context.KernelName() + " cannot write the grid it reads");
    float dt = context.Float("DeltaTime");
    // With a zero time step every trace ends where it began, so the inner faces keep their finite
    // values and the wall faces become 0.
    if (!Finite(dt)) dt = 0.0f;
    const int columns = ColumnsCovered(context, out);
    const Staggered u = StaggeredOf(in);
    // Velocity is measured in domain widths or heights per unit of time, and these factors turn it
    // into a distance in texels. With a velocity of 0.5, a time step of 0.02 and a width of 256,
    // the trace goes back 2.56 texels.
    const float sx = dt * static_cast<float>(in.Width), sy = dt * static_cast<float>(in.Height);
    const int rows = RowsCovered(context, out);
    const size_t oc = static_cast<size_t>(out.Channels), stride = static_cast<size_t>(in.Width) * 2;
    Jobs::ParallelForRows(rows, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            float* o = out.Data + static_cast<size_t>(y) * static_cast<size_t>(out.Width) * oc;
            // Each component back-traced from its own face.
            auto general = [&](int x) {
                float* cell = o + static_cast<size_t>(x) * oc;
                const float ux = static_cast<float>(x), uy = static_cast<float>(y) + 0.5f;
                float nu = 0.0f;
                // Face 0 lies on the left wall and keeps the 0 set above. The inner SampleU and
                // SampleV give both components at this face's own position, and the outer SampleU
                // reads the value at the traced point.
                if (x > 0) nu = u.SampleU(ux - u.SampleU(ux, uy) * sx, uy - u.SampleV(ux, uy) * sy);
                const float vx = static_cast<float>(x) + 0.5f, vy = static_cast<float>(y);
                float nv = 0.0f;
                if (y > 0) nv = u.SampleV(vx - u.SampleU(vx, vy) * sx, vy - u.SampleV(vx, vy) * sy);
                cell[0] = Sanitized(nu);
                cell[1] = Sanitized(nv);
            };
            // The fast loop reads the rows below and above and the columns on both sides. It
            // therefore covers only rows 1 to Height - 2 and columns 1 to last - 1, and the
            // general path does the rest.
            const bool inner = y >= 1 && y + 1 < in.Height;
            const int last = std::min(columns, in.Width - 1);
            if (!inner || last <= 1) {
                for (int x = 0; x < columns; ++x) general(x);
                continue;
            }
            general(0);
            // Away from the walls a face's own velocity is the texel it is stored in, and the
            // other component the mean of the four faces around it: the same blends the
            // sampler makes there, without its clamps and checks.
            const float* row = in.Data + static_cast<size_t>(y) * stride;
            const float* down = row - stride;
            const float* up = row + stride;
            for (int x = 1; x < last; ++x) {
                const size_t at = static_cast<size_t>(x) * 2;
                const float ux = static_cast<float>(x), uy = static_cast<float>(y) + 0.5f;
                const float uHere = row[at];
                // The index at is the horizontal value of texel x, so at - 1 and at + 1 are the
                // vertical values of texels x - 1 and x. For x = 3, at is 6, and entries 5 and 7
                // belong to texels 2 and 3. Together with the same pair one row up they surround
                // the vertical middle of face x.
                const float vTop = row[at - 1] + (row[at + 1] - row[at - 1]) * 0.5f;
                const float vBottom = up[at - 1] + (up[at + 1] - up[at - 1]) * 0.5f;
                const float vAtU = vTop + (vBottom - vTop) * 0.5f;
                const float nu = u.SampleU(ux - uHere * sx, uy - vAtU * sy);
                const float vx = static_cast<float>(x) + 0.5f, vy = static_cast<float>(y);
                // The mirrored case: the horizontal faces x and x + 1 in this row and the row
                // below surround the bottom face of the cell. This is why the loop needs both a
                // row below and a column to the right.
                const float uTop = down[at] + (down[at + 2] - down[at]) * 0.5f;
                const float uBottom = row[at] + (row[at + 2] - row[at]) * 0.5f;
                const float uAtV = uTop + (uBottom - uTop) * 0.5f;
                const float nv = u.SampleV(vx - uAtV * sx, vy - row[at + 1] * sy);
                o[static_cast<size_t>(x) * oc] = Sanitized(nu);
                o[static_cast<size_t>(x) * oc + 1] = Sanitized(nv);
            }
            // Finishes the columns the fast loop could not take, including the one beside the
            // right wall when the dispatch reaches it.
            for (int x = last; x < columns; ++x) general(x);
        }
    });
    // The kernel writes through a raw pointer, which the texture cannot notice. Without this call
    // DisplayTexture would keep handing out the old picture.
    outTexture.MarkChanged();
}

// Adds a force that fades with the squared distance from the origin. Positions run from -0.5 to
// 0.5 with 0 at the centre of the domain, and ForceOrigin uses the same units. A cell reads only
// its own input texel, so the order of the cells does not matter.
void Force(const KernelContext& context) {
    Grid in = GridOf(context.Texture("W_in"), context.KernelName(), "W_in", 2);
    RenderTexture& outTexture = context.Texture("W_out");
    Grid out = GridOf(outTexture, context.KernelName(), "W_out", 2);
    CheckSameSize(in, out, context.KernelName());
    Float4 origin = context.Vector("ForceOrigin"), force = context.Vector("ForceVector");
    float exponent = context.Float("ForceExponent");
    bool usable = Finite(origin.R) && Finite(origin.G) && Finite(force.R) && Finite(force.G) && Finite(exponent);
    if (!usable) {
        // The flag is static, so the warning appears once per run and not once per frame. The
        // dispatch itself goes on with a zero force, which still copies the grid and clears the
        // wall faces.
        static bool reported = false;
        if (!reported) EngineLog::Warning("A stirring force that is not a finite number was left out");
        reported = true;
        force = {};
    }
    const bool none = force.R == 0.0f && force.G == 0.0f;
    const int columns = ColumnsCovered(context, out);
    const float invW = 1.0f / static_cast<float>(in.Width), invH = 1.0f / static_cast<float>(in.Height);
    // The fall-off exp(-k (dx² + dy²)) is exp(-k dx²) × exp(-k dy²): one exponential per column
    // (kept for the dispatch) and one per row, instead of two per cell.
    thread_local std::vector<float> falloffU, falloffV;
    if (!none) {
        falloffU.resize(static_cast<size_t>(std::max(columns, 0)));
        falloffV.resize(static_cast<size_t>(std::max(columns, 0)));
        for (int x = 0; x < columns; ++x) {
            // Horizontal faces sit on the texel's left edge, vertical ones half a texel further
            // right, hence the two tables. At width 256, face 192 lies at 192 / 256 - 0.5 = 0.25;
            // with an origin of 0.25 the distance is 0 and the entry is the full force.R.
            const float ux = static_cast<float>(x) * invW - 0.5f - origin.R;
            const float vx = (static_cast<float>(x) + 0.5f) * invW - 0.5f - origin.R;
            falloffU[static_cast<size_t>(x)] = force.R * std::exp(-exponent * ux * ux);
            falloffV[static_cast<size_t>(x)] = force.G * std::exp(-exponent * vx * vx);
        }
    }
    // These pointers must be taken outside the lambda. A thread_local name used inside it would
    // mean the worker thread's own vector, which may be empty, and not the one filled here by the
    // calling thread.
    const float* fu = falloffU.data();
    const float* fv = falloffV.data();
    Jobs::ParallelForRowBands(RowsCovered(context, out), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const float* i = in.Data + static_cast<size_t>(y) * static_cast<size_t>(in.Width) * static_cast<size_t>(in.Channels);
            float* o = out.Data + static_cast<size_t>(y) * static_cast<size_t>(out.Width) * static_cast<size_t>(out.Channels);
            const float uy = (static_cast<float>(y) + 0.5f) * invH - 0.5f - origin.G;
            const float vy = static_cast<float>(y) * invH - 0.5f - origin.G;
            // The row's half of the fall-off. The force strength is already in the column tables,
            // so it must not be multiplied in again here.
            const float rowU = none ? 0.0f : std::exp(-exponent * uy * uy), rowV = none ? 0.0f : std::exp(-exponent * vy * vy);
            const size_t ic = static_cast<size_t>(in.Channels), oc = static_cast<size_t>(out.Channels);
            for (int x = 0; x < columns; ++x) {
                const size_t a = static_cast<size_t>(x) * ic, b = static_cast<size_t>(x) * oc;
                const float addU = none ? 0.0f : fu[x] * rowU, addV = none ? 0.0f : fv[x] * rowV;
                o[b] = Sanitized(i[a] + addU);
                o[b + 1] = Sanitized(i[a + 1] + addV);
            }
            // The wall faces carry no flow.
            if (columns > 0) o[0] = 0.0f;
            // Only row 0 holds bottom-wall faces. The right and top walls have no texels of their
            // own, so U and V supply their zeros.
            if (y == 0)
                for (int x = 0; x < columns; ++x) o[static_cast<size_t>(x) * oc + 1] = 0.0f;
        }
    });
    outTexture.MarkChanged();
}

// Prepares the pressure solve: it writes the divergence of the velocity as the right-hand side and
// resets the pressure to 0, so the solve does not depend on what the pressure texture held before.
void PSetup(const KernelContext& context) {
    Grid in = GridOf(context.Texture("W_in"), context.KernelName(), "W_in", 2);
    RenderTexture& divTexture = context.Texture("DivW_out");
    RenderTexture& pTexture = context.Texture("P_out");
    Grid div = GridOf(divTexture, context.KernelName(), "DivW_out", 1);
    Grid p = GridOf(pTexture, context.KernelName(), "P_out", 1);
    CheckSameSize(in, div, context.KernelName());
    CheckSameSize(in, p, context.KernelName());
    // A cell reads the faces of its right and upper neighbours, which must still hold velocity and
    // not divergence when they are read.
    if (in.Data == div.Data) throw InvalidOperationException("Kernel " + context.KernelName() + " cannot write the grid it reads");
    const int columns = ColumnsCovered(context, div);
    const float w = static_cast<float>(in.Width), h = static_cast<float>(in.Height);
    const Staggered u = StaggeredOf(in);
    const size_t dc = static_cast<size_t>(div.Channels), pc = static_cast<size_t>(p.Channels), stride = static_cast<size_t>(in.Width) * 2;
    Jobs::ParallelForRowBands(RowsCovered(context, div), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(div.Width);
            float* d = div.Data + rowStart * dc;
            float* pressure = p.Data + rowStart * pc;
            auto general = [&](int x) {
                // Outflow minus inflow across the cell. A texel is 1 / w wide, so dividing by its
                // width is multiplying by w: faces of 0.10 and 0.11 on a grid 100 wide give (0.11
                // - 0.10) * 100 = 1. At the walls U and V return 0, so nothing leaves the domain.
                d[static_cast<size_t>(x) * dc] = Sanitized((u.U(x + 1, y) - u.U(x, y)) * w + (u.V(x, y + 1) - u.V(x, y)) * h);
            };
            // Away from the walls every face is read straight from its texel.
            const bool inner = y >= 1 && y + 1 < in.Height;
            // A last of 0 switches the fast loop off for the bottom and top rows, which then go
            // through the general path completely.
            const int last = inner ? std::min(columns, in.Width - 1) : 0;
            if (columns > 0) general(0);
            if (last > 1) {
                const float* row = in.Data + static_cast<size_t>(y) * stride;
                const float* up = row + stride;
                for (int x = 1; x < last; ++x) {
                    const size_t at = static_cast<size_t>(x) * 2;
                    d[static_cast<size_t>(x) * dc] = Sanitized((row[at + 2] - row[at]) * w + (up[at + 1] - row[at + 1]) * h);
                }
            }
            // Starts at column 1 at the earliest, because column 0 has already been done by the
            // general path.
            for (int x = std::max(last, 1); x < columns; ++x) general(x);
            for (int x = 0; x < columns; ++x) {
                // When the divergence is kept in a two-channel texture, this clears the old
                // velocity left in its second channel.
                if (dc > 1) d[static_cast<size_t>(x) * dc + 1] = 0.0f;
                pressure[static_cast<size_t>(x) * pc] = 0.0f;
            }
        }
    });
    divTexture.MarkChanged();
    pTexture.MarkChanged();
}

// Completes the projection by subtracting the pressure gradient from the velocity. The differences
// run backwards, from cell x - 1 to cell x, which places them on the same left and bottom faces
// that hold the velocity.
void PFinish(const KernelContext& context) {
    Grid w = GridOf(context.Texture("W_in"), context.KernelName(), "W_in", 2);
    Grid p = GridOf(context.Texture("P_in"), context.KernelName(), "P_in", 1);
    RenderTexture& outTexture = context.Texture("U_out");
    Grid out = GridOf(outTexture, context.KernelName(), "U_out", 2);
    CheckSameSize(w, p, context.KernelName());
    CheckSameSize(w, out, context.KernelName());
    const int columns = ColumnsCovered(context, out);
    const float sw = static_cast<float>(w.Width), sh = static_cast<float>(w.Height);
    const size_t pc = static_cast<size_t>(p.Channels), width = static_cast<size_t>(w.Width);
    Jobs::ParallelForRowBands(RowsCovered(context, out), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const float* row = p.Data + static_cast<size_t>(y) * width * pc;
            // Row 0 has no row below. The clamp only keeps the pointer inside the grid, since gy
            // is set to 0 there without using it.
            const float* down = p.Data + static_cast<size_t>(std::max(y - 1, 0)) * width * pc;
            const float* wi = w.Data + static_cast<size_t>(y) * width * static_cast<size_t>(w.Channels);
            float* o = out.Data + static_cast<size_t>(y) * width * static_cast<size_t>(out.Channels);
            for (int x = 0; x < columns; ++x) {
                const size_t here = static_cast<size_t>(x);
                float gx = x > 0 ? (row[here * pc] - row[(here - 1) * pc]) * sw : 0.0f;
                float gy = y > 0 ? (row[here * pc] - down[here * pc]) * sh : 0.0f;
                // Wall faces are written as 0 outright, whatever the input held, so the next step
                // begins with closed walls.
                o[here * static_cast<size_t>(out.Channels)] = x > 0 ? Sanitized(wi[here * static_cast<size_t>(w.Channels)] - gx) : 0.0f;
                o[here * static_cast<size_t>(out.Channels) + 1] = y > 0 ? Sanitized(wi[here * static_cast<size_t>(w.Channels) + 1] - gy) : 0.0f;
            }
        }
    });
    outTexture.MarkChanged();
}

// One Jacobi iteration over `channels` interleaved channels of X, B's first `channels` channels.
void Jacobi(const KernelContext& context, int channels, const char* bName, const char* xInName, const char* xOutName) {
    Grid b = GridOf(context.Texture(bName), context.KernelName(), bName, channels);
    Grid x = GridOf(context.Texture(xInName), context.KernelName(), xInName, channels);
    RenderTexture& outTexture = context.Texture(xOutName);
    Grid out = GridOf(outTexture, context.KernelName(), xOutName, channels);
    CheckSameSize(b, x, context.KernelName());
    CheckSameSize(x, out, context.KernelName());
    // A Jacobi pass has to see only values of the previous pass. Writing in place would mix old
    // and new ones, and the result would depend on how the rows were shared among threads.
    if (x.Data == out.Data) throw InvalidOperationException("Kernel " + context.KernelName() + " cannot write the grid it reads");
    const float alpha = context.Float("Alpha"), beta = context.Float("Beta");
    // No time step or no viscosity gives an infinite Alpha: the limit of the iteration is B.
    const bool copyB = !Finite(alpha) || !Finite(beta) || beta == 0.0f;
    // When B is copied this factor is not used. Running the formula with an infinite Alpha and
    // Beta would give NaN instead, as infinity times 0.
    const float invBeta = copyB ? 0.0f : 1.0f / beta;
    const int columns = ColumnsCovered(context, out);
    const int width = x.Width;
    const size_t xc = static_cast<size_t>(x.Channels), bc = static_cast<size_t>(b.Channels), oc = static_cast<size_t>(out.Channels);
    const bool wide = HasHardwareHalf();
    Jobs::ParallelForRowBands(RowsCovered(context, out), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(width);
            const float* row = x.Data + rowStart * xc;
            // At the bottom and top the missing neighbour is replaced by the edge row itself. The
            // value thus has no slope across the wall, which matches the zero gradient PFinish
            // applies there.
            const float* down = x.Data + static_cast<size_t>(std::max(y - 1, 0)) * static_cast<size_t>(width) * xc;
            const float* up = x.Data + static_cast<size_t>(std::min(y + 1, x.Height - 1)) * static_cast<size_t>(width) * xc;
            const float* bRow = b.Data + rowStart * bc;
            float* o = out.Data + rowStart * oc;
            if (copyB) {
                for (int i = 0; i < columns; ++i)
                    for (int k = 0; k < channels; ++k) o[static_cast<size_t>(i) * oc + static_cast<size_t>(k)] = bRow[static_cast<size_t>(i) * bc + static_cast<size_t>(k)];
                continue;
            }
            auto cell = [&](int i, int left, int right) {
                for (int k = 0; k < channels; ++k) {
                    const size_t kk = static_cast<size_t>(k);
                    float sum = row[static_cast<size_t>(left) * xc + kk] + row[static_cast<size_t>(right) * xc + kk] +
                                down[static_cast<size_t>(i) * xc + kk] + up[static_cast<size_t>(i) * xc + kk];
                    // The new value is (left + right + down + up + Alpha * B) / Beta. With
                    // neighbours adding up to 4, Alpha = 5, B = 1 and Beta = 9 it is (4 + 5) / 9 =
                    // 1, so a uniform field stays as it is.
                    o[static_cast<size_t>(i) * oc + kk] = (sum + alpha * bRow[static_cast<size_t>(i) * bc + kk]) * invBeta;
                }
            };
            if (columns <= 0) continue;
            // The first cell stands in for its own missing left neighbour. In a grid one texel
            // wide it is its own right neighbour too.
            cell(0, 0, std::min(1, width - 1));
            // The inner cells in one straight loop over interleaved values, which vectorises.
            const int last = std::min(columns, width - 1);
            // The inner cells form one unbroken run of values only if X and the output have
            // exactly the solved channels. B may be wider when a single channel is solved: the
            // pressure pass reads the first channel of the two-channel V2, which gives a bStride
            // of 2.
            if (oc == xc && (bc == xc || channels == 1) && xc == static_cast<size_t>(channels)) {
                // One straight loop over the interleaved values of the inner cells.
                const size_t from = xc, to = static_cast<size_t>(last) * xc, bStride = bc == xc ? 1 : bc;
                if (wide) GridRows::Hardware::Jacobi(row, down, up, bRow, bStride, o, from, to, xc, alpha, invBeta);
                else GridRows::Portable::Jacobi(row, down, up, bRow, bStride, o, from, to, xc, alpha, invBeta);
            } else {
                for (int i = 1; i < last; ++i) cell(i, i - 1, i + 1);
            }
            // The right edge is its own right neighbour. It is written only if the dispatch
            // reaches it, and a width of 1 is left out because cell 0 was already done.
            if (columns == width && width > 1) cell(width - 1, width - 2, width - 1);
        }
    });
    outTexture.MarkChanged();
}

// The solver uses the one-channel form for pressure and the two-channel form for diffusing the
// velocity. The names given here are the ones RecordStep must bind.
void Jacobi1(const KernelContext& context) { Jacobi(context, 1, "B1_in", "X1_in", "X1_out"); }
void Jacobi2(const KernelContext& context) { Jacobi(context, 2, "B2_in", "X2_in", "X2_out"); }

// Colour programs: rows in parallel, in the build the processor supports.
const int ColorId = BlitMaterial::PropertyToId("_Color");
const int AlphaClipThresholdId = BlitMaterial::PropertyToId("_AlphaClipThreshold");
const int CurrentTexId = BlitMaterial::PropertyToId("_CurrentTex");
const int RestoreWeightId = BlitMaterial::PropertyToId("_RestoreWeight");
const int VelocityFieldId = BlitMaterial::PropertyToId("_VelocityField");
const int DeltaTimeId = BlitMaterial::PropertyToId("_DeltaTime");
// By id in the recording, so a step looks up no names (and allocates nothing).
const int ForceOriginId = BlitMaterial::PropertyToId("_ForceOrigin");
const int ForceExponentId = BlitMaterial::PropertyToId("_ForceExponent");

// Has to run before Halves is used, since only four-channel textures keep their texels as half
// floats.
void CheckColor(const RenderTexture& texture, const char* role) {
    if (!texture.IsHalf()) throw InvalidOperationException(std::string("The colour program needs a four-channel ") + role);
}

// Checks and cleans the inputs, then hands the rows to the chosen build of SimpleColor. Source and
// target pass their own sizes, which lets the one-texel white texture serve as the source for a
// full colour buffer.
void SimpleColorProgram(const BlitMaterial& material, const RenderTexture& source, RenderTexture& target) {
    CheckColor(source, "source");
    CheckColor(target, "destination");
    Color c = material.GetColorValue();
    const float color[4] = {Sanitized(c.r), Sanitized(c.g), Sanitized(c.b), Sanitized(c.a)};
    float threshold = material.GetFloat(AlphaClipThresholdId);
    if (!Finite(threshold)) threshold = 1.0f; // a broken fill paints nothing rather than everything
    const Half* s = source.Halves();
    Half* t = target.Halves();
    const bool hardware = HasHardwareHalf();
    Jobs::ParallelForRows(target.Height(), [&](int begin, int end) {
        if (hardware) ColorPasses::Hardware::SimpleColor(s, source.Width(), source.Height(), t, target.Width(), target.Height(), color, threshold, {begin, end});
        else ColorPasses::Portable::SimpleColor(s, source.Width(), source.Height(), t, target.Width(), target.Height(), color, threshold, {begin, end});
    });
}

void RestoreProgram(const BlitMaterial& material, const RenderTexture& source, RenderTexture& target) {
    CheckColor(source, "source");
    CheckColor(target, "destination");
    const RenderTexture* current = material.GetTexture(CurrentTexId);
    if (!current) throw InvalidOperationException("The restore program has no _CurrentTex");
    CheckColor(*current, "_CurrentTex");
    // The rows run in parallel, so writing to the texture being read would mix the previous
    // picture with parts of the new one.
    if (current == &target) throw InvalidOperationException("The restore program cannot write its _CurrentTex");
    // RecordStep sets no _RestoreWeight, so a step works with 0.02 unless the weight was set on
    // the material elsewhere. A value that is not finite also falls back to 0.02, and others are
    // held within 0 to 1.
    float weight = material.GetFloat(RestoreWeightId, 0.02f);
    if (!Finite(weight)) weight = 0.02f;
    weight = std::clamp(weight, 0.0f, 1.0f);
    const Half* f = source.Halves();
    const Half* c = current->Halves();
    Half* t = target.Halves();
    const bool hardware = HasHardwareHalf();
    Jobs::ParallelForRows(target.Height(), [&](int begin, int end) {
        if (hardware)
            ColorPasses::Hardware::Restore(f, source.Width(), source.Height(), c, current->Width(), current->Height(), t, target.Width(),
                                           target.Height(), weight, {begin, end});
        else
            ColorPasses::Portable::Restore(f, source.Width(), source.Height(), c, current->Width(), current->Height(), t, target.Width(),
                                           target.Height(), weight, {begin, end});
    });
}

// Carries the source picture along the velocity field into the target. The picture and the
// velocity grid pass separate sizes, so the colours can be much finer than the flow.
void StableFluidProgram(const BlitMaterial& material, const RenderTexture& source, RenderTexture& target) {
    CheckColor(source, "source");
    CheckColor(target, "destination");
    const RenderTexture* velocity = material.GetTexture(VelocityFieldId);
    if (!velocity) throw InvalidOperationException("The colour advection has no _VelocityField");
    // Exactly two channels are required, unlike in the kernels, because AdvectColor gets no
    // channel count to step by.
    if (velocity->Channels() != 2) throw InvalidOperationException("The colour advection needs a two-channel _VelocityField");
    // The material's own time step comes first, then the frame time if a world is current, and
    // otherwise 1/60. RecordStep sets it explicitly, so the picture moves by the same time as the
    // velocity.
    float dt = material.HasFloat(DeltaTimeId) ? material.GetFloat(DeltaTimeId) : (World::TryCurrent() ? Time::DeltaTime() : 1.0f / 60.0f);
    if (!Finite(dt)) dt = 0.0f;
    const Half* s = source.Halves();
    const float* v = velocity->Floats();
    Half* t = target.Halves();
    const bool hardware = HasHardwareHalf();
    Jobs::ParallelForRows(target.Height(), [&](int begin, int end) {
        if (hardware)
            ColorPasses::Hardware::AdvectColor(s, source.Width(), source.Height(), v, velocity->Width(), velocity->Height(), t, target.Width(),
                                               target.Height(), dt, {begin, end});
        else
            ColorPasses::Portable::AdvectColor(s, source.Width(), source.Height(), v, velocity->Width(), velocity->Height(), t, target.Width(),
                                               target.Height(), dt, {begin, end});
    });
}

// Shared by the whole program. A solver takes its sizes when it is constructed and keeps them, so
// a later change does not resize one that exists.
int divisor = 1;

} // namespace

// Builds the kernel set that RecordStep addresses through StableFluidsKernels, so the kernels here
// and those constants have to agree.
std::shared_ptr<ComputeShader> CreateStableFluidsShader() {
    auto shader = std::make_shared<ComputeShader>("ComputeShaderStableFluid");
    shader->AddKernel({"Advect", 8, 8, &Advect});
    shader->AddKernel({"Force", 8, 8, &Force});
    shader->AddKernel({"PSetup", 8, 8, &PSetup});
    shader->AddKernel({"PFinish", 8, 8, &PFinish});
    shader->AddKernel({"Jacobi1", 8, 8, &Jacobi1});
    shader->AddKernel({"Jacobi2", 8, 8, &Jacobi2});
    return shader;
}

std::shared_ptr<const BlitShader> SimpleColorBlitShader() {
    // Created on the first call and shared afterwards; the language guarantees a single
    // initialisation even if several threads arrive together.
    static const auto shader = std::make_shared<const BlitShader>(BlitShader{"SimpleColor", &SimpleColorProgram});
    return shader;
}
std::shared_ptr<const BlitShader> RestoreBlitShader() {
    static const auto shader = std::make_shared<const BlitShader>(BlitShader{"Restore", &RestoreProgram});
    return shader;
}
std::shared_ptr<const BlitShader> StableFluidBlitShader() {
    static const auto shader = std::make_shared<const BlitShader>(BlitShader{"StableFluid", &StableFluidProgram});
    return shader;
}

int StableFluidsSizes::Divisor() { return divisor; }
void StableFluidsSizes::SetDivisor(int value) {
    // The check comes before the assignment, so a refused value such as 3 leaves the old divisor
    // in force.
    if (!IsDivisor(value))
        throw ArgumentOutOfRangeException("divisor", "The fluid grids scale down by a power of two from 1 to 64, not " + std::to_string(value));
    divisor = value;
}

StableFluidsSolver::StableFluidsSolver()
    : Shader(CreateStableFluidsShader()), MaterialBlit(std::make_shared<BlitMaterial>(SimpleColorBlitShader())),
      MaterialRestore(std::make_shared<BlitMaterial>(RestoreBlitShader())),
      ShaderSheet(std::make_shared<BlitMaterial>(StableFluidBlitShader())), _resolution(StableFluidsSizes::Resolution()),
      _colorSize(StableFluidsSizes::ColorSize()), _groups(StableFluidsSizes::ThreadGroups()) {
    // V1 is the velocity that lasts between steps and starts at rest, since new texels are 0. V2
    // and V3 alternate as input and output of the passes, and P1 and P2 do the same for the
    // pressure.
    V1 = std::make_shared<RenderTexture>(_resolution, _resolution, 2);
    V2 = std::make_shared<RenderTexture>(_resolution, _resolution, 2);
    V3 = std::make_shared<RenderTexture>(_resolution, _resolution, 2);
    P1 = std::make_shared<RenderTexture>(_resolution, _resolution, 1);
    P2 = std::make_shared<RenderTexture>(_resolution, _resolution, 1);
    // ColorRT1 holds the current picture and ColorRT2 receives the next one. NoMixRT and RestoreRT
    // are stages in between.
    ColorRT1 = std::make_shared<RenderTexture>(_colorSize, _colorSize, 4);
    ColorRT2 = std::make_shared<RenderTexture>(_colorSize, _colorSize, 4);
    NoMixRT = std::make_shared<RenderTexture>(_colorSize, _colorSize, 4);
    RestoreRT = std::make_shared<RenderTexture>(_colorSize, _colorSize, 4);
}

// Records one step without running it. The passes reuse a few textures, so their order cannot be
// changed: several of them overwrite what an earlier one has finished reading.
void StableFluidsSolver::RecordStep(CommandBuffer& buffer, const StepInput& input) {
    using K = StableFluidsKernels;
    ComputeShader& cs = *Shader;
    // The square of a texel's width in a domain of width 1, for example 1 / 65536 at a resolution
    // of 256.
    const float h2 = 1.0f / (static_cast<float>(_resolution) * static_cast<float>(_resolution));
    buffer.SetComputeFloatParam(cs, "Time", input.Time);
    buffer.SetComputeFloatParam(cs, "DeltaTime", input.DeltaTime);

    buffer.SetComputeTextureParam(cs, K::Advect, "U_in", V1);
    buffer.SetComputeTextureParam(cs, K::Advect, "W_out", V2);
    buffer.DispatchCompute(cs, K::Advect, _groups, _groups, 1);

    // Alpha and Beta = Alpha + 4 describe implicit diffusion. At a resolution of 100, a time step
    // of 0.02 and a viscosity of 0.001, alpha is 0.0001 / 0.00002 = 5 and Beta is 9. A zero time
    // step or viscosity makes alpha infinite, and Jacobi then copies the advected field.
    const float alpha = h2 / (input.DeltaTime * input.Viscosity);
    buffer.SetComputeFloatParam(cs, "Alpha", alpha);
    buffer.SetComputeFloatParam(cs, "Beta", alpha + 4.0f);
    // The solve needs the advected field unchanged as B while V2 and V3 are overwritten in turn.
    // V1 is free for it, because Advect has already read it and PFinish fills it again.
    buffer.CopyTexture(V2, V1);
    buffer.SetComputeTextureParam(cs, K::Jacobi2, "B2_in", V1);
    // Each round makes two passes, there and back, so 40 passes run and the result ends in V2. A
    // single extra pass would leave it in V3, where Force does not look.
    for (int i = 0; i < 20; ++i) {
        buffer.SetComputeTextureParam(cs, K::Jacobi2, "X2_in", V2);
        buffer.SetComputeTextureParam(cs, K::Jacobi2, "X2_out", V3);
        buffer.DispatchCompute(cs, K::Jacobi2, _groups, _groups, 1);
        buffer.SetComputeTextureParam(cs, K::Jacobi2, "X2_in", V3);
        buffer.SetComputeTextureParam(cs, K::Jacobi2, "X2_out", V2);
        buffer.DispatchCompute(cs, K::Jacobi2, _groups, _groups, 1);
    }

    buffer.SetComputeVectorParam(cs, "ForceOrigin", {input.OriginX, input.OriginY, 0, 0});
    buffer.SetComputeFloatParam(cs, "ForceExponent", input.ForceExponent);
    buffer.SetComputeTextureParam(cs, K::Force, "W_in", V2);
    buffer.SetComputeTextureParam(cs, K::Force, "W_out", V3);
    buffer.SetComputeVectorParam(cs, "ForceVector", {input.VectorX, input.VectorY, 0, 0});
    buffer.DispatchCompute(cs, K::Force, _groups, _groups, 1);

    // V3 must stay untouched until PFinish, which subtracts the gradient from it. V2 is no longer
    // needed as velocity and takes the divergence.
    buffer.SetComputeTextureParam(cs, K::PSetup, "W_in", V3);
    buffer.SetComputeTextureParam(cs, K::PSetup, "DivW_out", V2);
    buffer.SetComputeTextureParam(cs, K::PSetup, "P_out", P1);
    buffer.DispatchCompute(cs, K::PSetup, _groups, _groups, 1);

    // With these factors a settled pressure satisfies sum - 4p = h2 * divergence, the five-point
    // form of the Poisson equation. The sign of Alpha has to match the subtraction in PFinish.
    buffer.SetComputeFloatParam(cs, "Alpha", -h2);
    buffer.SetComputeFloatParam(cs, "Beta", 4.0f);
    buffer.SetComputeTextureParam(cs, K::Jacobi1, "B1_in", V2);
    // Again 40 passes, starting from the zeros PSetup wrote and ending in P1. The number is fixed,
    // so a little divergence can remain.
    for (int i = 0; i < 20; ++i) {
        buffer.SetComputeTextureParam(cs, K::Jacobi1, "X1_in", P1);
        buffer.SetComputeTextureParam(cs, K::Jacobi1, "X1_out", P2);
        buffer.DispatchCompute(cs, K::Jacobi1, _groups, _groups, 1);
        buffer.SetComputeTextureParam(cs, K::Jacobi1, "X1_in", P2);
        buffer.SetComputeTextureParam(cs, K::Jacobi1, "X1_out", P1);
        buffer.DispatchCompute(cs, K::Jacobi1, _groups, _groups, 1);
    }

    // Writes the finished velocity to V1, where both the colour advection below and the next
    // step's Advect read it.
    buffer.SetComputeTextureParam(cs, K::PFinish, "W_in", V3);
    buffer.SetComputeTextureParam(cs, K::PFinish, "P_in", P1);
    buffer.SetComputeTextureParam(cs, K::PFinish, "U_out", V1);
    buffer.DispatchCompute(cs, K::PFinish, _groups, _groups, 1);

    // Colour and threshold are set once and serve both blits that use this material, so they must
    // not change in between.
    MaterialBlit->SetColorValue(input.DrinkColor);
    MaterialBlit->SetFloat(AlphaClipThresholdId, input.Fill);
    buffer.Blit(RenderTexture::White(), NoMixRT, *MaterialBlit);
    // ColorRT1 is still the previous step's picture here, because the buffers are swapped only
    // after execution.
    MaterialRestore->SetTexture(CurrentTexId, ColorRT1);
    buffer.Blit(NoMixRT, RestoreRT, *MaterialRestore);
    ShaderSheet->SetVector(ForceOriginId, {input.OriginX, input.OriginY, 0, 0});
    ShaderSheet->SetFloat(ForceExponentId, input.ForceExponent);
    ShaderSheet->SetTexture(VelocityFieldId, V1);
    ShaderSheet->SetFloat(DeltaTimeId, input.DeltaTime);
    // The output goes to ColorRT2 and not back to ColorRT1, so the previous picture stays whole
    // while the restore pass reads it.
    buffer.Blit(RestoreRT, ColorRT2, *ShaderSheet);
    // Paints the drink colour again, now over the advected picture. It has to follow the
    // advection, which would otherwise overwrite it.
    buffer.Blit(RenderTexture::White(), ColorRT2, *MaterialBlit);
}

// Records, executes and then swaps, in that order: the recording binds ColorRT1 as the old picture
// and ColorRT2 as the target, so an earlier swap would exchange their roles. The returned
// reference is to the member itself and follows later swaps. A caller that copies the pointer
// keeps the texture, but its content is overwritten once it becomes the target again.
const std::shared_ptr<RenderTexture>& StableFluidsSolver::Step(RenderContext& context, const StepInput& input) {
    auto buffer = CommandBufferPool::Get();
    RecordStep(*buffer, input);
    context.ExecuteCommandBuffer(*buffer);
    CommandBufferPool::Release(std::move(buffer));
    SwapColor();
    return ColorRT1;
}

} // namespace Engine::Fluids

// Compares two screenshots of the window smoke test: each must show something (not one flat
// colour), and the two must differ in a good part of the screen.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

// Owns the decoded pixels; they are freed through stb's own function, which must match the loader
// that allocated them.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> Pixels{nullptr, stbi_image_free};
};

bool Load(const char* path, Picture& picture) {
    int channels = 0;
    // The final 3 forces three channels whatever the file stores, which ColorAt's step of 3 bytes
    // relies on. A failed load leaves the pointer null.
    picture.Pixels.reset(stbi_load(path, &picture.Width, &picture.Height, &channels, 3));
    if (!picture.Pixels) std::fprintf(stderr, "can't read %s: %s\n", path, stbi_failure_reason());
    return picture.Pixels != nullptr;
}

// Packs a pixel into one number so colours can be compared and counted: 255, 128, 0 becomes
// 0xFF8000. The index runs row by row and is not checked against the picture's size.
unsigned ColorAt(const Picture& picture, long index) {
    const unsigned char* p = picture.Pixels.get() + index * 3;
    return (static_cast<unsigned>(p[0]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[2];
}

// A blank frame is one colour, or one colour with a handful of stray pixels.
bool ShowsSomething(const char* path, const Picture& picture) {
    std::map<unsigned, long> counts;
    long total = static_cast<long>(picture.Width) * picture.Height;
    for (long i = 0; i < total; ++i) ++counts[ColorAt(picture, i)];
    long most = 0;
    for (const auto& [color, count] : counts) most = std::max(most, count);
    // The share of pixels that are not the commonest colour: 39000 alike out of 40000 leave 0.025,
    // just over the 0.02 asked for below.
    double otherShare = 1.0 - static_cast<double>(most) / static_cast<double>(total);
    std::printf("%s: %dx%d, %zu colours, %.1f%% besides the commonest\n", path, picture.Width, picture.Height, counts.size(),
                otherShare * 100.0);
    // Both must hold: many colours on a few stray pixels fail the share, and two large flat areas
    // fail the count.
    return counts.size() >= 16 && otherShare >= 0.02;
}

} // namespace

// Exits with 0 when the checks pass, 1 when a picture can't be read or a check fails, and 2 for a
// wrong number of arguments. A blank picture doesn't stop the run, so the later findings are still
// printed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_smoke_check FIRST.png SECOND.png\n");
        return 2;
    }
    Picture first, second;
    if (!Load(argv[1], first) || !Load(argv[2], second)) return 1;
    bool ok = true;
    if (!ShowsSomething(argv[1], first)) {
        std::fprintf(stderr, "%s looks blank\n", argv[1]);
        ok = false;
    }
    if (!ShowsSomething(argv[2], second)) {
        std::fprintf(stderr, "%s looks blank\n", argv[2]);
        ok = false;
    }
    // The comparison below uses one index for both pictures, so with different sizes it would pair
    // unrelated pixels or read past the end of the smaller one.
    if (first.Width != second.Width || first.Height != second.Height) {
        std::fprintf(stderr, "the screenshots differ in size: %dx%d and %dx%d\n", first.Width, first.Height, second.Width, second.Height);
        return 1;
    }
    long total = static_cast<long>(first.Width) * first.Height, differing = 0;
    // The match is exact: a difference of one level in one channel counts the pixel as differing.
    for (long i = 0; i < total; ++i) differing += ColorAt(first, i) != ColorAt(second, i);
    double share = static_cast<double>(differing) / static_cast<double>(total);
    std::printf("%.1f%% of the pixels differ\n", share * 100.0);
    if (share < 0.10) {
        std::fprintf(stderr, "the two screens look alike\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

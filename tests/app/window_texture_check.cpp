// Draws a textured quad in a real window (under a virtual display) and reads the frame back: a
// texture of a red and a blue texel, laid twice across the quad by its scale, must repeat
// (red, blue, red, blue rather than stopping at its edge), and moving its offset by half a tile
// must swap the colours.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/window/WindowBackend.h"

namespace {

struct Rgb {
    float r, g, b;
};

// Which colour the quarter of the quad shows: 'r', 'b' or '?'.
char QuarterColour(Engine::World& world, int quarter) {
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    const int width = Engine::Platform::Screen::Width(), height = Engine::Platform::Screen::Height();
    auto picture = Engine::Render::ScreenCapture::Capture(width, height);
    // The quad spans x from -3 to 3 at 6 m in front of a 60 degree camera: 3 / (6 tan 30) of the
    // half width.
    const float halfSpan = 3.0f / 3.4641f * static_cast<float>(width) / 2.0f;
    const float left = static_cast<float>(width) / 2.0f - halfSpan;
    const int x = static_cast<int>(left + halfSpan * 2.0f * (static_cast<float>(quarter) + 0.5f) / 4.0f);
    const auto& pixel = picture->Pixels()[static_cast<size_t>(height / 2) * static_cast<size_t>(picture->Width()) + static_cast<size_t>(x)];
    Rgb colour{pixel.R / 255.0f, pixel.G / 255.0f, pixel.B / 255.0f};
    if (colour.r > 0.6f && colour.b < 0.3f) return 'r';
    if (colour.b > 0.6f && colour.r < 0.3f) return 'b';
    std::printf("quarter %d at x %d: %.2f %.2f %.2f\n", quarter, x, colour.r, colour.g, colour.b);
    return '?';
}

} // namespace

int main() {
    Engine::World world;
    std::string error;
    auto window = Engine::Window::WindowBackend::Open(world, {"texture check", 200, 200}, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    auto* cameraObject = Engine::SceneObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -6.0f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->BackgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};

    auto mesh = std::make_shared<Engine::Render::Mesh>("Quad");
    mesh->SetVertices({{-3.0f, -3.0f, 0.0f}, {3.0f, -3.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {-3.0f, 3.0f, 0.0f}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetColors({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto* quad = Engine::SceneObject::Create("Quad");
    quad->AddComponent<Engine::Render::MeshFilter>(mesh);
    quad->AddComponent<Engine::Render::MeshRenderer>();
    auto texture = std::make_shared<Engine::Render::Texture>(2, 1);
    texture->SetPixel(0, 0, {255, 0, 0, 255});
    texture->SetPixel(1, 0, {0, 0, 255, 255});
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = "Stripes";
    material->MainTexture = texture;
    const int baseMap = Engine::Assets::Material::PropertyToId("_BaseMap");
    material->SetTextureScale(baseMap, {2.0f, 1.0f});
    quad->AddComponent<Engine::Render::MeshMaterial>()->Material = material;

    std::string tiled;
    for (int q = 0; q < 4; ++q) tiled += QuarterColour(world, q);
    material->SetTextureOffset(baseMap, {0.5f, 0.0f});
    std::string moved;
    for (int q = 0; q < 4; ++q) moved += QuarterColour(world, q);
    std::printf("tiled %s, moved %s\n", tiled.c_str(), moved.c_str());
    bool ok = true;
    // Seen from either side the quarters alternate.
    if (tiled != "rbrb" && tiled != "brbr") {
        std::fprintf(stderr, "the scaled texture should repeat across the quad\n");
        ok = false;
    }
    if (moved.size() != 4 || moved[0] == tiled[0] || moved[1] == tiled[1] || moved.find('?') != std::string::npos) {
        std::fprintf(stderr, "half a tile of offset should swap the colours\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

// Draws a half-faded box in front of an opaque one in a real window (under a virtual display)
// and reads the frame back: the faded box must stay visible and tinted over the opaque one,
// whatever order the scene holds them in.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/window/WindowBackend.h"

namespace {

Engine::SceneObject* Box(const char* name, glm::vec3 centre, float size, Engine::Color color) {
    Engine::Render::MeshBuilder builder;
    builder.Box({0.0f, 0.0f, 0.0f}, glm::vec3(size), Engine::Color::White());
    auto* object = Engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(centre);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = name;
    material->MainColor = color;
    object->AddComponent<Engine::Render::MeshMaterial>()->Material = material;
    return object;
}

} // namespace

int main() {
    Engine::World world;
    std::string error;
    auto window = Engine::Window::WindowBackend::Open(world, {"blend check", 200, 200}, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    auto* cameraObject = Engine::SceneObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 0.0f, -6.0f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->BackgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    // The faded box comes first in the scene, so drawing in scene order would let the opaque one
    // paint over it.
    Box("Faded", {0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f, 0.5f});
    Box("Behind", {0.0f, 0.0f, 3.0f}, 3.0f, {0.0f, 0.0f, 1.0f, 1.0f});
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);

    const int width = Engine::Platform::Screen::Width(), height = Engine::Platform::Screen::Height();
    auto picture = Engine::Render::ScreenCapture::Capture(width, height);
    struct Rgb {
        float r, g, b;
    };
    auto at = [&](int x, int y) {
        const auto& pixel = picture->Pixels()[static_cast<size_t>(y) * static_cast<size_t>(picture->Width()) + static_cast<size_t>(x)];
        return Rgb{pixel.R / 255.0f, pixel.G / 255.0f, pixel.B / 255.0f};
    };
    const auto centre = at(width / 2, height / 2);
    const auto beside = at(width / 2 + width / 8, height / 2); // the opaque box alone
    std::printf("centre %.2f %.2f %.2f, beside %.2f %.2f %.2f\n", centre.r, centre.g, centre.b, beside.r, beside.g, beside.b);
    bool ok = true;
    if (!(centre.r > 0.3f && centre.r < 0.8f)) {
        std::fprintf(stderr, "the faded box does not show its red over the opaque box\n");
        ok = false;
    }
    if (!(centre.b > 0.2f && centre.b < beside.b - 0.1f)) {
        std::fprintf(stderr, "the opaque box should show through the faded one, dimmed\n");
        ok = false;
    }
    if (!(beside.b > 0.5f && beside.r < 0.1f)) {
        std::fprintf(stderr, "the opaque box alone should be plain blue\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

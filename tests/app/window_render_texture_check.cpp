// Draws a quad whose material shows a stirred glass's colour buffer in a real window (under a
// virtual display) and reads the frame back: a render texture painted by the solver's colour
// blit must show on the mesh, and a later step that changes the drink colour must show too (the
// window uploads the picture again when it changes).
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/AssetTypes.h"
#include "engine/fluids/Compute.h"
#include "engine/fluids/StableFluids.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/window/WindowBackend.h"

namespace {

// The colour at the centre of the window: 'r', 'g', 'b' (one channel above 0.6, the others below
// 0.3) or '?'.
char CentreColour() {
    const int width = Engine::Platform::Screen::Width(), height = Engine::Platform::Screen::Height();
    auto picture = Engine::Render::ScreenCapture::Capture(width, height);
    const auto& pixel = picture->Pixels()[static_cast<size_t>(height / 2) * static_cast<size_t>(picture->Width()) +
                                          static_cast<size_t>(width / 2)];
    const float r = pixel.R / 255.0f, g = pixel.G / 255.0f, b = pixel.B / 255.0f;
    if (r > 0.6f && g < 0.3f && b < 0.3f) return 'r';
    if (g > 0.6f && r < 0.3f && b < 0.3f) return 'g';
    if (b > 0.6f && r < 0.3f && g < 0.3f) return 'b';
    std::printf("centre: %.2f %.2f %.2f\n", r, g, b);
    return '?';
}

} // namespace

int main() {
    Engine::Fluids::StableFluidsSizes::SetDivisor(16);
    Engine::World world;
    std::string error;
    auto window = Engine::Window::WindowBackend::Open(world, {"render texture check", 200, 200}, error);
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
    auto material = std::make_shared<Engine::Assets::Material>();
    material->Name = "Glass";
    quad->AddComponent<Engine::Render::MeshMaterial>()->Material = material;

    // The glass's step runs in the begin-of-frame callback, as a module runs it, and the
    // texture it returns becomes the material's main texture.
    Engine::Fluids::StableFluidsSolver solver;
    Engine::Fluids::StableFluidsSolver::StepInput input;
    input.DrinkColor = {1.0f, 0.0f, 0.0f, 1.0f};
    input.Fill = 0.0f; // nothing poured: the whole buffer holds the drink colour
    auto handler = Engine::Fluids::RenderPipeline::BeginHandler(
        [&](Engine::Fluids::RenderContext& context, std::span<Engine::Render::Camera* const>) {
            material->MainTexture = solver.Step(context, input)->DisplayTexture();
        });
    Engine::Fluids::RenderPipeline::AddBeginContextRendering(handler);

    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    const char first = CentreColour();
    input.DrinkColor = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 3; ++i) world.Tick(1.0f / 60.0f);
    const char second = CentreColour();
    Engine::Fluids::RenderPipeline::RemoveBeginContextRendering(handler);
    std::printf("first %c, second %c\n", first, second);
    bool ok = true;
    if (first != 'r') {
        std::fprintf(stderr, "the stirred colour buffer should show red on the mesh\n");
        ok = false;
    }
    if (second != 'b') {
        std::fprintf(stderr, "a changed colour buffer should be drawn again, now blue\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

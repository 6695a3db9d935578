/*
 * Checks the vertex colour counts that the scene dump writes for a mesh filter. Three objects
 * cover the cases: one whose mesh was painted, one that still uses the shared mesh, and one whose
 * mesh has no colours. Only the first may carry the "vertexColors" key.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "shell/automation/SceneDump.h"
#include "support/HeadlessWorld.h"

namespace {

// Returns the first mesh filter entry of the object with this path. Null means either that the
// object is absent or that it has no such component. The pointer is valid only as long as the
// dump.
const nlohmann::json* FilterEntry(const nlohmann::json& dump, const std::string& path) {
    for (const auto& scene : dump["scenes"]) {
        for (const auto& object : scene["objects"]) {
            if (object["path"] != path) continue;
            for (const auto& component : object["components"]) {
                if (component["class"] == "Engine::Render::MeshFilter") return &component;
            }
        }
    }
    return nullptr;
}

// Only an object's own mesh is counted: a shared mesh is the template's, not what was painted.
TEST(SceneDumpVertexColorsTest, CountsTheVerticesOfEachColourOfAnObjectsOwnMesh) {
    Testing::HeadlessWorld world;
    auto shared = std::make_shared<Engine::Render::Mesh>("Shared");
    shared->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    shared->SetColors({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    auto* painted = Engine::SceneObject::Create("Painted");
    auto* filter = painted->AddComponent<Engine::Render::MeshFilter>(shared);
    auto* untouched = Engine::SceneObject::Create("Untouched");
    untouched->AddComponent<Engine::Render::MeshFilter>(shared);
    auto* bare = Engine::SceneObject::Create("Bare");
    auto bareMesh = std::make_shared<Engine::Render::Mesh>("Bare");
    bareMesh->SetVertices({{0, 0, 0}});
    bare->AddComponent<Engine::Render::MeshFilter>()->SetMesh(bareMesh);

    // 0.999 rounds to the byte 255, 0.5 to 128.
    filter->GetMesh().SetColors({{1, 0, 0, 1}, {0.999f, 0, 0, 1}, {0, 0, 0.5f, 1}, {1, 1, 1, 1}});

    auto dump = nlohmann::json::parse(App::Runtime::Automation::DumpScenes(world.Scenes()));
    const auto* entry = FilterEntry(dump, "Painted");
    ASSERT_NE(entry, nullptr) << dump.dump(1);
    // Keys are red, green, blue and alpha as two hex digits each. 1.0 and 0.999 both become FF, so
    // two vertices fall under the same red, and 0.5 becomes 80.
    EXPECT_EQ((*entry)["vertexColors"], nlohmann::json::parse(R"({"#000080FF": 1, "#FF0000FF": 2, "#FFFFFFFF": 1})"));
    EXPECT_FALSE(FilterEntry(dump, "Untouched")->contains("vertexColors"));
    EXPECT_FALSE(FilterEntry(dump, "Bare")->contains("vertexColors")) << "a mesh without colours has nothing to count";
    EXPECT_EQ(shared->Colors()[0], glm::vec4(1.0f)) << "the shared mesh keeps its colours";
}

} // namespace

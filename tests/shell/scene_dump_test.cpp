/*
 * Builds small scenes in a headless world, dumps them to JSON text and parses that text back to
 * check what it says. The dump holds a list of scenes, each with a flat list of objects that carry
 * their full path, and objects are looked up by that path. No frame runs between building and
 * dumping, so the dump has to reflect changes made in the same frame, a destroyed object included.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "shell/automation/SceneDump.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

namespace {

// Returns the first object with this path, or null if there is none. The pointer leads into the
// dump, so the dump must outlive it. The keys must exist, since indexing a const json with a
// missing key is undefined.
const nlohmann::json* Find(const nlohmann::json& dump, const std::string& path) {
    for (const auto& scene : dump["scenes"]) {
        for (const auto& object : scene["objects"]) {
            if (object["path"] == path) return &object;
        }
    }
    return nullptr;
}

TEST(SceneDumpTest, ListsObjectsParentsFirstWithWorldPositionsAndComponentClasses) {
    Testing::HeadlessWorld world;
    auto* field = Engine::SceneObject::Create("Field");
    field->GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    auto* tile = Engine::SceneObject::Create("Tile", field);
    // A local position: the parent stands at x = 1, so the dump should show 1 + 0.5 = 1.5, and z
    // 0.8660254 is cut to 0.866.
    tile->GetTransform().SetLocalPosition({0.5f, 0.0f, 0.8660254f});
    auto tileMesh = std::make_shared<Engine::Render::Mesh>("Tile");
    tileMesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    tile->AddComponent<Engine::Render::MeshFilter>(tileMesh);
    tile->AddComponent<Engine::Render::MeshRenderer>()->SetMaterial(std::make_shared<Engine::Assets::Material>(Engine::Assets::Material{"Grass"}));
    tile->AddComponent<Engine::Render::MeshMaterial>();
    // Turns off the renderer alone. Its entry must say so while the object itself stays active.
    tile->GetComponent<Engine::Render::MeshRenderer>()->SetEnabled(false);
    auto* hidden = Engine::SceneObject::Create("Hidden", field);
    hidden->SetActive(false);
    // Destroyed without a tick afterwards, so the dump itself must leave it out.
    Engine::Destroy(Engine::SceneObject::Create("Gone", field));

    auto dump = nlohmann::json::parse(App::Runtime::Automation::DumpScenes(world.Scenes()));

    const auto* tileEntry = Find(dump, "Field/Tile");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer. The whole dump
    // is printed when the entry is missing.
    ASSERT_NE(tileEntry, nullptr) << dump.dump(1);
    // World position, rounded to millimetres.
    EXPECT_EQ((*tileEntry)["position"], nlohmann::json::parse("[1.5, 0.0, 0.866]"));
    // Each component with its enabled flag; a mesh filter with its vertex count, a renderer with
    // its materials, an unset one as "".
    EXPECT_EQ((*tileEntry)["components"], nlohmann::json::parse(R"([
        {"class": "Engine::Render::MeshFilter", "enabled": true, "vertices": 3},
        {"class": "Engine::Render::MeshRenderer", "enabled": false, "materials": ["Grass", ""]},
        {"class": "Engine::Render::MeshMaterial", "enabled": true},
        {"class": "Engine::Render::MeshMaterial", "enabled": true}])"));
    EXPECT_TRUE((*tileEntry)["active"].get<bool>());
    ASSERT_NE(Find(dump, "Field/Hidden"), nullptr);
    // An inactive object is still listed, marked as such, unlike a destroyed one.
    EXPECT_FALSE((*Find(dump, "Field/Hidden"))["active"].get<bool>());
    EXPECT_EQ(Find(dump, "Field/Gone"), nullptr) << "an object destroyed this frame is gone for the game";

    // Parents come before their children.
    const auto& objects = dump["scenes"][0]["objects"];
    // Stops the test before the two lookups by index could run past the end of the array.
    ASSERT_GE(objects.size(), 2u);
    EXPECT_EQ(objects[0]["path"], "Field");
    EXPECT_EQ(objects[1]["path"], "Field/Tile");
}

TEST(SceneDumpTest, WritesLocalEulerAnglesAndWhatLabelsAndBarsOnWorldCanvasesShow) {
    Testing::HeadlessWorld world;
    auto* hole = Engine::SceneObject::Create("Hole");
    hole->GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto* neck = Engine::SceneObject::Create("Neck", hole);
    // Angles below 0 and close to 360 show that the dump does not wrap them: -12.5 must not become
    // 347.5, nor 350 become -10.
    neck->GetTransform().SetLocalEulerAngles({-12.5f, 10.0f, 350.0f});
    auto* label = Engine::Ui::CreateUiObject("Label", hole);
    label->AddComponent<Engine::Ui::Canvas>()->SetRenderMode(Engine::Ui::RenderMode::WorldSpace);
    label->AddComponent<Engine::Ui::Text>()->SetText("Player");
    auto* fill = Engine::Ui::CreateUiObject("Fill", label)->AddComponent<Engine::Ui::Image>();
    fill->SetType(Engine::Ui::Image::ImageType::Filled);
    fill->SetFillAmount(0.25f);

    auto dump = nlohmann::json::parse(App::Runtime::Automation::DumpScenes(world.Scenes()));
    ASSERT_NE(Find(dump, "Hole/Neck"), nullptr) << dump.dump(1);
    // Local angles as set, not the world ones (which the parent's turn changes).
    EXPECT_EQ((*Find(dump, "Hole/Neck"))["localEuler"], nlohmann::json::parse("[-12.5, 10.0, 350.0]"));
    EXPECT_EQ((*Find(dump, "Hole"))["localEuler"], nlohmann::json::parse("[0.0, 90.0, 0.0]"));
    // Index 1 because components are listed in the order they were added, the canvas first and the
    // text second.
    EXPECT_EQ((*Find(dump, "Hole/Label"))["components"][1]["text"], "Player");
    // 0.25 has an exact binary form, so the float that was set equals the double read back. A
    // value such as 0.1 would not.
    EXPECT_EQ((*Find(dump, "Hole/Label/Fill"))["components"][0]["fill"], 0.25);
}

} // namespace

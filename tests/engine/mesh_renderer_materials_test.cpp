#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "support/HeadlessWorld.h"

namespace {

TEST(MeshRendererMaterials, TheRendererListsItsObjectsMaterialsInOrderAndSetsTheFirst) {
    Testing::HeadlessWorld world;
    auto* object = Engine::SceneObject::Create("Dish");
    auto* renderer = object->AddComponent<Engine::Render::MeshRenderer>();
    EXPECT_TRUE(renderer->Materials().empty());

    auto glaze = std::make_shared<Engine::Assets::Material>();
    glaze->Name = "Glaze";
    renderer->SetMaterial(glaze);
    ASSERT_EQ(renderer->Materials().size(), 1u);
    EXPECT_EQ(renderer->Materials()[0], glaze);

    auto rim = std::make_shared<Engine::Assets::Material>();
    object->AddComponent<Engine::Render::MeshMaterial>()->Material = rim;
    auto replacement = std::make_shared<Engine::Assets::Material>();
    renderer->SetMaterial(replacement);
    ASSERT_EQ(renderer->Materials().size(), 2u) << "setting replaces the first, it adds none";
    EXPECT_EQ(renderer->Materials()[0], replacement);
    EXPECT_EQ(renderer->Materials()[1], rim);
}

} // namespace

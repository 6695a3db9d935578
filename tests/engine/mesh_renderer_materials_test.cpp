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

namespace {

// Each texture property has its own placement; an unset one lays the texture once over 0..1.
TEST(MeshRendererMaterials, TextureOffsetAndScaleAreKeptPerTextureProperty) {
    Engine::Assets::Material material;
    const int baseMap = Engine::Assets::Material::PropertyToId("_BaseMap");
    const int detail = Engine::Assets::Material::PropertyToId("_DetailMap");
    EXPECT_EQ(material.GetTextureOffset(baseMap), glm::vec2(0.0f));
    EXPECT_EQ(material.GetTextureScale(baseMap), glm::vec2(1.0f));
    material.SetTextureOffset(baseMap, {0.0f, -2.75f});
    material.SetTextureScale(baseMap, {1.0f, 4.0f});
    EXPECT_EQ(material.GetTextureOffset(baseMap), glm::vec2(0.0f, -2.75f));
    EXPECT_EQ(material.GetTextureScale(baseMap), glm::vec2(1.0f, 4.0f));
    EXPECT_EQ(material.GetTextureOffset(detail), glm::vec2(0.0f));
    EXPECT_EQ(material.GetTextureScale(detail), glm::vec2(1.0f));
    // A renderer's own copy of a material scrolls apart from the shared one.
    Engine::Assets::Material copy = material;
    copy.SetTextureOffset(baseMap, {0.0f, -3.0f});
    EXPECT_EQ(material.GetTextureOffset(baseMap), glm::vec2(0.0f, -2.75f));
}

} // namespace

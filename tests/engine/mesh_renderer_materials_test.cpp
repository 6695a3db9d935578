/*
 * Pins down how a renderer shares its materials with other renderers and when it takes a copy. The
 * slots are MeshMaterial components on the renderer's object, and the renderer reads and writes
 * through them. SetMaterial and SharedMaterial pass the shared pointer along, while GetMaterial
 * swaps the first slot for a private copy on its first call. Many checks therefore compare
 * addresses, not values, to tell the shared object from its copy.
 */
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
    // Compares pointers: the renderer holds the very material it was given, so later edits to
    // glaze would show through it.
    EXPECT_EQ(renderer->Materials()[0], glaze);

    auto rim = std::make_shared<Engine::Assets::Material>();
    // A slot added directly to the object joins the renderer's list behind the one that
    // SetMaterial made.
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
    // The second property was never written, so it still reads offset 0 and scale 1 after the
    // first one changed.
    EXPECT_EQ(material.GetTextureOffset(detail), glm::vec2(0.0f));
    EXPECT_EQ(material.GetTextureScale(detail), glm::vec2(1.0f));
    // A renderer's own copy of a material scrolls apart from the shared one.
    Engine::Assets::Material copy = material;
    // The copy is made by value and brings its own placement table; writing to it must leave the
    // source at -2.75.
    copy.SetTextureOffset(baseMap, {0.0f, -3.0f});
    EXPECT_EQ(material.GetTextureOffset(baseMap), glm::vec2(0.0f, -2.75f));
}

} // namespace

namespace {

TEST(MeshRendererMaterials, AWriteThroughTheOwnMaterialReachesThatRendererOnly) {
    Testing::HeadlessWorld world;
    const int baseColor = Engine::Assets::Material::PropertyToId("_BaseColor");
    auto shared = std::make_shared<Engine::Assets::Material>();
    shared->Name = "Paint";
    shared->SetColor(baseColor, Engine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    auto* painted = Engine::SceneObject::Create("Painted")->AddComponent<Engine::Render::MeshRenderer>();
    auto* neighbour = Engine::SceneObject::Create("Neighbour")->AddComponent<Engine::Render::MeshRenderer>();
    painted->SetMaterial(shared);
    neighbour->SetMaterial(shared);

    EXPECT_EQ(painted->SharedMaterial(), shared) << "a read before any write sees the shared material";
    EXPECT_FALSE(painted->HasOwnMaterial());

    // This call makes the copy, even before anything is written. The reference points into a
    // material held by the renderer's slot, so it is used only until SetMaterial puts another one
    // there.
    Engine::Assets::Material& own = painted->GetMaterial();
    EXPECT_EQ(own.GetColor(baseColor), shared->GetColor(baseColor)) << "the copy starts as the shared one";
    own.SetColor(baseColor, Engine::Color{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(&painted->GetMaterial(), &own) << "later calls keep the same copy";
    EXPECT_TRUE(painted->HasOwnMaterial());
    EXPECT_EQ(painted->Materials().front().get(), &own) << "the renderer draws its copy";
    // SharedMaterial returns whatever the slot holds, which by now is the copy. The copy's name is
    // the source's name with " Instance" added.
    EXPECT_EQ(painted->SharedMaterial()->Name, "Paint Instance");

    EXPECT_EQ(shared->GetColor(baseColor), (Engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(shared->Name, "Paint");
    EXPECT_EQ(neighbour->SharedMaterial(), shared);
    EXPECT_FALSE(neighbour->HasOwnMaterial());

    // A material set afterwards is shared again; the next write copies that one.
    auto other = std::make_shared<Engine::Assets::Material>();
    other->Name = "Other";
    painted->SetMaterial(other);
    EXPECT_FALSE(painted->HasOwnMaterial());
    EXPECT_EQ(painted->SharedMaterial(), other);
    painted->GetMaterial().SetColor(baseColor, Engine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    // No colour was ever set on this material, so it reads the default white; green would mean
    // that the write went through to it.
    EXPECT_EQ(other->GetColor(baseColor), Engine::Color::White()) << "the newly set material stays untouched";
    EXPECT_EQ(painted->SharedMaterial()->Name, "Other Instance");

    // The same when the slot is written directly rather than through the renderer.
    painted->GetComponent<Engine::Render::MeshMaterial>()->Material = shared;
    // Ownership has to follow what the slot holds now. A flag cleared only inside SetMaterial
    // would still report an own material here.
    EXPECT_FALSE(painted->HasOwnMaterial());
    // GetMaterial copies the newly assigned material first, so the new name lands on that copy.
    painted->GetMaterial().Name = "Renamed";
    EXPECT_EQ(shared->Name, "Paint");
}

// With no slot to copy from, GetMaterial has to create both the MeshMaterial component and a
// default material in it, and the renderer then reports that same material as its current one.
TEST(MeshRendererMaterials, WithoutAMaterialTheOwnOneIsANewDefaultMaterial) {
    Testing::HeadlessWorld world;
    auto* object = Engine::SceneObject::Create("Bare");
    auto* renderer = object->AddComponent<Engine::Render::MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial(), nullptr);
    EXPECT_FALSE(renderer->HasOwnMaterial());
    Engine::Assets::Material& own = renderer->GetMaterial();
    EXPECT_EQ(own.MainColor, Engine::Color::White());
    ASSERT_EQ(object->GetComponents<Engine::Render::MeshMaterial>().size(), 1u);
    EXPECT_EQ(renderer->SharedMaterial().get(), &own);
}

} // namespace

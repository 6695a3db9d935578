// The shipped definitions and what the load makes of definitions that break the rules.
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"
#include "engine/json/Json.h"
#include "tralvek/TralvekFixture.h"

namespace TralvekTesting {
namespace {

namespace D = Tv::Definitions;
namespace I = Tv::Definitions::Ingredient;

// The empty map gives the shell no definitions of the test's own, so the load reads those that
// RegisterContent puts in the catalogue.
class ShippedTralvekTest : public TralvekTest {
protected:
    ShippedTralvekTest() : TralvekTest(Options({})) {}
};

// Counts the definitions that are a T or derive from it: each successful cast adds true, which is
// 1.
template <class T>
int CountOf(const D::IngredientsDef& ingredients) {
    int count = 0;
    for (const auto& [name, def] : ingredients.Ingredients) count += dynamic_cast<const T*>(def.get()) != nullptr;
    return count;
}

TEST_F(ShippedTralvekTest, TheShippedDefinitionsKeepTheirRules) {
    LaunchAndStart();
    auto defs = Get<D::DefinitionsHolder>();
    const auto& mesh = defs->Game.TralvekMesh;
    // Stops here on a shorter list, since a glass can't be built from fewer than two radii.
    ASSERT_GE(mesh.Radiuses.size(), 2u);
    EXPECT_GE(mesh.Points, 3);
    EXPECT_GT(defs->Game.StamFluidStableMix.Viscosity, 0.0f);

    // The radii are what the authoring tool measures on the shipped glass.
    D::TralvekMeshDef measured = mesh;
    // The copy is emptied first so that old radii can't pass for measured ones. The equal sizes
    // are asserted before the loop indexes both lists.
    measured.Radiuses.clear();
    measured.CalculateRadiuses();
    ASSERT_EQ(measured.Radiuses.size(), mesh.Radiuses.size());
    for (std::size_t i = 0; i < mesh.Radiuses.size(); ++i) EXPECT_NEAR(measured.Radiuses[i], mesh.Radiuses[i], 1e-3f) << "ring " << i;

    const auto& ingredients = defs->Ingredients;
    EXPECT_GE(CountOf<I::LiquidIngredientDef>(ingredients), 1);
    EXPECT_GE(CountOf<I::BulkProductIngredientDef>(ingredients), 1);
    EXPECT_GE(CountOf<I::CreamSplineIngredientDef>(ingredients), 1);
    EXPECT_GE(CountOf<I::AnimationIngredientDef>(ingredients), 1);

    std::set<std::size_t> stepCounts;
    for (const auto& recipe : defs->Tralveks.Tralveks) {
        stepCounts.insert(recipe.Steps.size());
        EXPECT_GE(recipe.Steps.size(), 1u);
        EXPECT_LE(recipe.Steps.size(), 2u) << "a third step never ends";
        EXPECT_FALSE(recipe.Reactions.empty());
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(recipe.SpriteExample));
        for (const auto& face : recipe.Reactions) EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(face));
        for (const auto& step : recipe.Steps)
            for (const auto& name : step.Ingredients) EXPECT_TRUE(ingredients.Ingredients.contains(name)) << name;
        // The second step must hold one topping of each kind, not merely three names. Below, at()
        // throws for an unknown name, which the check above reports but does not stop on.
        if (recipe.Steps.size() == 2) {
            int bulk = 0, cream = 0, animation = 0;
            for (const auto& name : recipe.Steps[1].Ingredients) {
                const auto* def = ingredients.Ingredients.at(name).get();
                bulk += dynamic_cast<const I::BulkProductIngredientDef*>(def) != nullptr;
                cream += dynamic_cast<const I::CreamSplineIngredientDef*>(def) != nullptr;
                animation += dynamic_cast<const I::AnimationIngredientDef*>(def) != nullptr;
            }
            EXPECT_EQ(bulk, 1);
            EXPECT_EQ(cream, 1);
            EXPECT_EQ(animation, 1);
        }
    }
    EXPECT_TRUE(stepCounts.contains(1u) && stepCounts.contains(2u)) << "a one-step and a two-step recipe";

    for (const auto& [name, def] : ingredients.Ingredients) {
        if (const auto* bulk = dynamic_cast<const I::BulkProductIngredientDef*>(def.get())) {
            EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(bulk->BulkProductObjectTemplate));
        }
        if (const auto* animation = dynamic_cast<const I::AnimationIngredientDef*>(def.get())) {
            EXPECT_FALSE(animation->ObjectTemplates.empty()) << name;
            for (const auto& key : animation->ObjectTemplates) {
                auto objectTemplate = Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(key);
                // The animator is looked for on an instance made without a parent, and that is
                // destroyed at once so that no copies pile up in the scene.
                auto* object = objectTemplate->Instantiate(nullptr);
                EXPECT_NE(object->GetComponentInChildren<Engine::Animation::Animator>(true), nullptr) << key;
                Engine::DestroyImmediate(object);
            }
        }
        if (const auto* liquid = dynamic_cast<const I::LiquidIngredientDef*>(def.get())) {
            // TryParseHtml is used because ParseHtmlColor hides a bad text behind transparent
            // black.
            EXPECT_TRUE(Engine::Color::TryParseHtml(liquid->LiquidColor).has_value()) << name;
        }
    }
    ASSERT_FALSE(defs->DialogWins.DialogWins.empty());
    for (const auto& win : defs->DialogWins.DialogWins) {
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(win.FaceObjectTemplate));
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>(win.WinImage));
    }
}

// Reads the text alone, with no shell or module. Each entry's $type picks the class, and the casts
// below give null if it picked another. The bulk entry puts its interval before its sprite, unlike
// IngredientsText, and the keys are not in alphabetical order.
TEST(TralvekDefinitionsTest, EachIngredientIsReadAsTheKindItNamesWhateverTheOrderOfItsMembers) {
    D::IngredientsDef read;
    Engine::Json::ReadText(std::string(R"({"Ingredients": {
        "b": {"$type": ")") + BulkType + R"(", "IntervalSpawn": "00:00:01.5", "Sprite": "IceCube", "BulkProductObjectTemplate": "IceBulkProduct"},
        "a": {"$type": ")" + LiquidType + R"(", "Name": "Apple", "LiquidColor": "#00FF00"},
        "c": {"$type": ")" + CreamType + R"(", "Rounds": 3, "PointsPerRound": 5},
        "d": {"$type": ")" + AnimationType + R"(", "ObjectTemplates": ["StickIngredient", "ConeIngredient"]}}})",
                           read);
    ASSERT_EQ(read.Ingredients.size(), 4u);
    auto* liquid = dynamic_cast<I::LiquidIngredientDef*>(read.Ingredients.at("a").get());
    ASSERT_NE(liquid, nullptr);
    EXPECT_EQ(liquid->Name, "Apple");
    auto* bulk = dynamic_cast<I::BulkProductIngredientDef*>(read.Ingredients.at("b").get());
    ASSERT_NE(bulk, nullptr);
    // Intervals are written as hours:minutes:seconds with a fraction, so 00:00:01.5 is 1.5 s.
    EXPECT_DOUBLE_EQ(D::Seconds(bulk->IntervalSpawn), 1.5);
    auto* cream = dynamic_cast<I::CreamSplineIngredientDef*>(read.Ingredients.at("c").get());
    ASSERT_NE(cream, nullptr);
    // 3 rounds of 5 points give 15, which checks both members at once.
    EXPECT_EQ(cream->Rounds * cream->PointsPerRound, 15);
    auto* animation = dynamic_cast<I::AnimationIngredientDef*>(read.Ingredients.at("d").get());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->ObjectTemplates.size(), 2u);
}

TEST(TralvekDefinitionsTest, AColourThatIsNoColourIsTransparentBlack) {
    // The fourth pair of digits is the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(D::ParseHtmlColor("#FF000080"), Engine::Color(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_EQ(D::ParseHtmlColor("not a colour"), Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
}

// Definitions the glass or the ingredients can't be built from fail the load, and nothing starts.
TEST(TralvekLoadTest, BrokenDefinitionsFailTheLoad) {
    struct Case {
        const char* Why;
        std::map<std::string, std::string> Resources;
    };
    // GameText(1) writes a single radius and GameText(4, 1) four rings of one point. The last two
    // cases keep a valid glass, so only their ingredient can fail: one names no class, the other a
    // class the reader doesn't know.
    const std::vector<Case> cases{
        {"one radius", Definitions(GameText(1))},
        {"one point a ring", Definitions(GameText(4, 1))},
        {"no \"$type\"", Definitions(GameText(), R"({"Ingredients": {"Red": {"LiquidColor": "#FF0000"}}})")},
        {"an unknown \"$type\"",
         Definitions(GameText(), R"({"Ingredients": {"Red": {"$type": "Games.Tralvek.Definitions.Ingredient.SoupDef, Tralvek"}}})")},
    };
    for (const auto& c : cases) {
        // Each case gets a shell of its own, so one failed load can't affect the next. Without the
        // fixture the content has to be registered by hand, and that must happen before the load
        // tasks run.
        ShellWorld shell(Options(c.Resources));
        Tv::Content::RegisterContent(shell.Catalogue);
        Tv::EntryPoint::GameEntry entry("Tralvek");
        App::Runtime::Login::StartSettings settings;
        settings.UserId = "player-1";
        auto run = shell.RunLoadTasks(entry.GetLoadTasks(settings));
        // Completed lists the finished steps, so a size of 1 shows that the load got past the
        // resources and went no further.
        EXPECT_TRUE(run->Failure) << c.Why;
        EXPECT_EQ(run->Completed.size(), 1u) << c.Why << ": only the resources step completes";
    }
}

// Follows one storage key from the start through play to the command. A missing value means that
// nothing was written, which is not the same as a stored false.
TEST_F(TralvekTest, OnlyTheDebugCommandStoresTheConfirmation) {
    LaunchAndStart();
    auto controller = Get<Tv::UserState::Controller::UserStateController>();
    EXPECT_FALSE(controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_FALSE(Shell.Stored(Key()).has_value());
    // A recipe is chosen and its one liquid held for a second, so that a write caused by play
    // would show.
    Choose(1);
    Select(0);
    Hold(60);
    EXPECT_FALSE(Shell.Stored(Key()).has_value()) << "play stores nothing";
    Engine::Console::DebugConsole::Instance().RunOrThrow("ConfirmPrivacyPolicyCommand");
    // value_or makes a missing state parse as JSON null, which fails the comparison instead of the
    // parse. Comparing parsed values ignores spacing and member order but not an extra member.
    EXPECT_EQ(nlohmann::json::parse(Shell.Stored(Key()).value_or("null")),
              nlohmann::json::parse(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})"));
}

} // namespace
} // namespace TralvekTesting

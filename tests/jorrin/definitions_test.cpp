/*
 * Tests the content rules from two sides: the shipped definitions must break none, and a
 * hand-built set must have its breaches reported with their index or key. The shipped side
 * launches the module, takes the loaded holder, then builds the templates and loads the assets it
 * names, since a well-formed name can still lead to an unsuitable object. The hand-built side
 * needs no shell and works on the holder alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "JorrinFixture.h"
#include "engine/json/Json.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace JorrinTesting;
namespace Defs = Games::Jorrin::Definitions;

class JorrinDefinitionsTest : public JorrinTest {};

// The shipped files against the content rules: every key a level names exists, each level has a
// colour per sector, each form template has a trigger per sector and its reference model a part
// per colour, at least five colours, win pairs, three levels one of which repeats a colour, and
// sectors that a few drags fill.
TEST_F(JorrinDefinitionsTest, TheShippedDefinitionsMeetTheContentRules) {
    StoreConfirmed();
    // Launch without Initialize is enough, because the holder can be resolved once the module is
    // loaded.
    Launch();
    auto& defs = Defs();
    EXPECT_EQ(defs.FindBrokenRequirements(), std::vector<std::string>{});
    EXPECT_EQ(defs.Colors.Colors.size(), 7u);
    ASSERT_EQ(defs.Levels.Levels.size(), 3u);
    EXPECT_GE(defs.Forms.Forms.size(), 3u);
    EXPECT_GE(defs.DialogWins.DialogWins.size(), 1u);
    EXPECT_GT(defs.Game.NewBallTimeout, 0.0f);
    EXPECT_GT(defs.Game.CompletionPercentForNextLevel, 0);
    EXPECT_LE(defs.Game.CompletionPercentForNextLevel, 100);
    bool repeats = false;
    for (const auto& level : defs.Levels.Levels) {
        // The set drops duplicates, so Yellow, Orange, Yellow has 2 distinct colours against 3
        // entries and counts as a repeat.
        std::set<std::string> distinct(level.Colors.begin(), level.Colors.end());
        repeats |= distinct.size() < level.Colors.size();
    }
    EXPECT_TRUE(repeats) << "one level repeats a colour";

    auto resources = DependencyScope::Application().Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    for (const auto& [key, form] : defs.Forms.Forms) {
        auto* built = resources->LoadResourcePreloaded<Engine::ObjectTemplate>(form.ObjectTemplate)->Instantiate();
        auto* behaviour = built->GetComponent<Jr::Behaviours::FormBehaviour>();
        ASSERT_NE(behaviour, nullptr) << key;
        // More collectors than sectors are accepted; fewer would leave a sector with no trigger to
        // count its pieces.
        EXPECT_GE(behaviour->Collectors().size(), form.Sectors.size()) << key;
        for (const auto& collector : behaviour->Collectors()) {
            ASSERT_NE(collector.Get(), nullptr) << key;
            auto* trigger = collector->GetComponent<Engine::Collider>();
            ASSERT_NE(trigger, nullptr) << key;
            EXPECT_TRUE(trigger->IsTrigger()) << key;
        }
        EXPECT_EQ(built->GetComponentInChildren<Engine::Rigidbody>(true), nullptr) << key << " is static";
        // The built copy is removed before the next template is built, so the copies do not pile
        // up in the scene.
        Engine::DestroyImmediate(built);
        auto* reference = resources->LoadResourcePreloaded<Engine::ObjectTemplate>(form.ObjectTemplateRef)->Instantiate();
        auto* parts = reference->GetComponent<Jr::Behaviours::FormRefBehaviour>();
        ASSERT_NE(parts, nullptr) << key;
        for (const auto& level : defs.Levels.Levels)
            if (level.Form == key) EXPECT_GE(parts->GoParts().size(), level.Colors.size()) << key;
        // This also covers a form that no listed level uses; the loop above looks just at the
        // levels that name this form.
        EXPECT_GE(parts->GoParts().size(), form.Sectors.size()) << key << " (generated levels)";
        Engine::DestroyImmediate(reference);
        for (const auto& sector : form.Sectors) {
            EXPECT_GT(sector.JorrinRequired, 0) << key;
            EXPECT_LE(sector.JorrinRequired, 20) << key << ": a sector fills in a few drags";
        }
    }
    for (const auto& [key, color] : defs.Colors.Colors) {
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::Ui::Sprite>(color.Sprite)) << key;
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::Assets::Material>(color.MaterialRef)) << key;
    }
    for (const auto& pair : defs.DialogWins.DialogWins) {
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::ObjectTemplate>(pair.FaceObjectTemplate));
        EXPECT_NO_THROW(resources->LoadResourcePreloaded<Engine::Ui::Sprite>(pair.WinImage));
    }
}

TEST(JorrinDefinitions, EachBrokenRuleIsNamedWithItsRecord) {
    Defs::DefinitionsHolder defs;
    defs.Colors.Colors["Red"] = {"#FF0000", "BallRed", "RedMat"};
    defs.Colors.Colors["Murky"] = {"not a colour", "BallRed", "RedMat"};
    defs.Forms.Forms["Two"] = {"HeartForm", "HeartFormRef", {{5}, {5}}};
    // Level 0 is valid, since repeating a colour is allowed. After it come an unknown form, an
    // unknown colour, one colour for two sectors, and no colour, so each later index stands for
    // one rule.
    defs.Levels.Levels = {{"Two", {"Red", "Red"}}, {"Missing", {"Red"}}, {"Two", {"Red", "Blue"}}, {"Two", {"Red"}}, {"Two", {}}};
    auto broken = defs.FindBrokenRequirements();
    // Matching part of a line keeps the test independent of the rest of the wording.
    auto mentions = [&broken](const std::string& text) {
        return std::ranges::any_of(broken, [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_FALSE(mentions("Level 0"));
    EXPECT_TRUE(mentions("Level 1 names the form 'Missing'"));
    EXPECT_TRUE(mentions("Level 2 names the colour 'Blue'"));
    EXPECT_TRUE(mentions("Level 3 has 1 colours for the 2 sectors"));
    EXPECT_TRUE(mentions("Level 4 has no colour"));
    EXPECT_TRUE(mentions("'Murky' has no HTML colour"));
    // Two colours are fewer than five and no win pair was filled in, so the set also breaks these
    // two rules, which concern a whole table and not one record.
    EXPECT_TRUE(mentions("fewer than 5"));
    EXPECT_TRUE(mentions("win dialog"));
    // A lookup of an unknown key throws; it does not give an empty record.
    EXPECT_THROW(defs.Form("Missing"), Engine::KeyNotFoundException);
    EXPECT_THROW(defs.Color("Blue"), Engine::KeyNotFoundException);

    // Keys missing from a file read as their defaults.
    auto form = Engine::Json::FromText<Defs::FormDef>(R"({"ObjectTemplate": "StarForm"})");
    EXPECT_TRUE(form.Sectors.empty());
    EXPECT_EQ(form.ObjectTemplateRef, "");
}

} // namespace

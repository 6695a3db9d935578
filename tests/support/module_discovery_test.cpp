/*
 * Finds game modules in a registry by their company value and their GameId and GameName metadata,
 * and checks the names under which support types are registered. Each discovery test builds its
 * own registry, then walks the company's games or searches for one id. The walk is lazy: a
 * malformed module throws only when the iteration reaches it, so registration order decides what
 * is seen before a failure.
 */
#include <gtest/gtest.h>

#include "core/ModuleInfo.h"
#include "engine/base/Exceptions.h"
#include "engine/json/Members.h"
#include "support/modules/CompanyAssembliesHelper.h"
#include "support/sequences/NodwickAnimator.h"
#include "support/userstate/PrivacyPolicyState.h"

using namespace AssemblyHelper::Runtime;
using Engine::Modules::CodeModule;
using Engine::Modules::CodeModuleRegistry;

namespace {

// Registers three modules without game metadata ahead of the given ones, so each walk has to skip
// them first. The extra modules follow in the order they are passed, which the tests on twins and
// on broken modules depend on.
CodeModuleRegistry BuildRegistry(std::vector<CodeModule> extra) {
    CodeModuleRegistry registry;
    registry.Register({"Core", Core::Runtime::CompanyValue, {}, {}});
    registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
    registry.Register({"NodwickAnimations.Runtime", std::nullopt, {}, {}});
    for (auto& module : extra) registry.Register(std::move(module));
    return registry;
}

// Metadata is a list of pairs rather than a map, so a key may occur twice, as the "Renamed" module
// needs.
CodeModule Game(const std::string& module, std::vector<std::pair<std::string, std::string>> metadata,
                std::optional<std::string> company = Core::Runtime::CompanyValue) {
    return {module, std::move(company), std::move(metadata), {}};
}

std::vector<std::string> Ids(const CompanyGames& games) {
    std::vector<std::string> ids;
    // Walks the range to its end, so a malformed module anywhere in the registry would throw from
    // here.
    for (const auto& game : games) ids.push_back(game.Id() + "/" + game.Name());
    return ids;
}

} // namespace

TEST(ModuleDiscovery, ListsGameModulesOfTheCompanyOnly) {
    // "Foreign" has complete metadata and is left out for its company value alone. "Renamed" sets
    // GameId twice, and the later "Hollisk" replaces "Old".
    auto registry = BuildRegistry({
        Game("Template", {{"GameId", "Template"}, {"GameName", "TemplateName"}}),
        Game("Orlesk", {{"GameId", "Orlesk"}, {"GameName", ""}}),
        Game("Foreign", {{"GameId", "Foreign"}, {"GameName", "Foreign"}}, "Another Maker"),
        Game("Renamed", {{"GameId", "Old"}, {"GameName", "A"}, {"GameId", "Hollisk"}}),
    });
    EXPECT_EQ(Ids(CompanyAssembliesHelper::GetCompanyGames(registry)),
              (std::vector<std::string>{"Template/TemplateName", "Orlesk/", "Hollisk/A"}))
        << "modules without metadata and of another company are skipped; a later entry replaces an earlier one";
}

TEST(ModuleDiscovery, AMalformedModuleFailsOnlyTheWalkThatReachesIt) {
    auto registry = BuildRegistry({
        Game("Template", {{"GameId", "Template"}, {"GameName", "TemplateName"}}),
        Game("Broken", {{"GameId", "Broken"}}),
        Game("Nameless", {{"GameName", "Nameless"}}),
    });
    // Declared outside the try block so that the ids collected before the exception can still be
    // checked afterwards.
    std::vector<std::string> seen;
    try {
        for (const auto& game : CompanyAssembliesHelper::GetCompanyGames(registry)) seen.push_back(game.Id());
        FAIL();
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "GameName is unset but gameId exists Broken");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Template"}));
    // The search ends at "Template", the first game, so the broken module behind it is not reached
    // and does no harm.
    EXPECT_EQ(CompanyAssembliesHelper::GetCompanyGameById("Template", registry).Name(), "TemplateName");

    // Needs a registry of its own, because in the one above "Broken" would throw before "Nameless"
    // is reached.
    auto nameless = BuildRegistry({Game("Nameless", {{"GameName", "Nameless"}})});
    // ToVector forces the walk; merely obtaining the lazy range would not read the module's
    // metadata.
    EXPECT_THROW(CompanyAssembliesHelper::GetCompanyGames(nameless).ToVector(), Engine::InvalidOperationException);
}

TEST(ModuleDiscovery, FindsByExactIdAndTakesTheFirstOfTwins) {
    auto registry = BuildRegistry({
        Game("First", {{"GameId", "Template"}, {"GameName", "One"}}),
        Game("Second", {{"GameId", "Template"}, {"GameName", "Two"}}),
    });
    EXPECT_EQ(CompanyAssembliesHelper::GetCompanyGameById("Template", registry).Assembly().Name, "First");
    try {
        // Differs from the registered id only in its first letter, which shows that ids are
        // compared with case.
        CompanyAssembliesHelper::GetCompanyGameById("template", registry);
        FAIL();
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Not found company game with id template");
    }
}

// Declared outside the unnamed namespace, since inside it the name would have internal linkage and
// could not refer to the shared function.
void GamehostRegisterCodeModules_support(Engine::Modules::CodeModuleRegistry& registry);

// The support libraries' code modules carry the names their types print in "$type" texts; the
// tween-sequence library carries no company value.
TEST(ModuleDiscovery, SupportTypesNameTheCodeModuleTheyAreRegisteredUnder) {
    CodeModuleRegistry registry;
    GamehostRegisterCodeModules_support(registry);
    struct Case {
        Engine::TypeIdentity Identity;
        std::optional<std::string> Company;
        const char* TypeText;
    };
    const Case cases[] = {
        {Engine::TypeIdentityOf<UserStateCore::Runtime::State::PrivacyPolicyState>(), Core::Runtime::CompanyValue,
         "UserStateCore.Runtime.State.PrivacyPolicyState, UserStateCore.Runtime"},
        {Engine::TypeIdentityOf<NodwickAnimations::NodwickAnimator>(), std::nullopt,
         "NodwickAnimations.NodwickAnimator, NodwickAnimations.Runtime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.TypeText);
        // The text is the type's full name, a comma and a space, then its module. That same module
        // name must lead to a registry entry below.
        EXPECT_EQ(Engine::Json::Detail::TypeNameText(c.Identity), c.TypeText);
        const auto* module = registry.Find(std::string(c.Identity.Module));
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->Company, c.Company);
    }
}

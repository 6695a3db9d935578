/*
 * Checks how application settings are loaded from a text resource and changed by "Name=Value"
 * overrides, and which values are refused. A refused override throws and leaves the earlier value
 * in place, while the startup check reports the same kind of problem as a message. The test
 * resources and the module registry are reached through static calls and so are shared between
 * tests, which is why tests that change them clear them again. The last test pins the order of the
 * UI layers and two option values.
 */
#include <gtest/gtest.h>

#include "shell/startup/StartupOptions.h"

#include "core/ModuleInfo.h"
#include "engine/modules/CodeModules.h"
#include "engine/resources/TextResources.h"
#include "shell/settings/ApplicationSettings.h"
#include "shell/ui/UiLayers.h"

using App::Runtime::Settings::ApplicationSettings;

TEST(ApplicationSettings, TheShippedResourceStartsTheLoginScreenWithoutADeveloperKey) {
    auto settings = ApplicationSettings::Load();
    EXPECT_EQ(settings.GameId, ApplicationSettings::UniversalGameId);
    EXPECT_TRUE(settings.Attribution.DevKey.empty());
}

TEST(ApplicationSettings, OverridesAndRedaction) {
    auto settings = ApplicationSettings::Load();
    settings.ApplyOverride("GameId=Template");
    settings.ApplyOverride("SendAnalytics=true");
    // The dot reaches into the nested Attribution settings.
    settings.ApplyOverride("Attribution.DevKey=secret-key");
    EXPECT_EQ(settings.GameId, "Template");
    EXPECT_TRUE(settings.SendAnalytics);
    // The text form must not give the key away, even right after it was set.
    EXPECT_EQ(settings.ToString().find("secret-key"), std::string::npos);
    // In turn: no equals sign, no name before it, an unknown name, and a value that is not a
    // boolean.
    for (const char* bad : {"GameId", "=x", "Nope=1", "SendAnalytics=maybe"}) {
        EXPECT_THROW(settings.ApplyOverride(bad), Engine::ArgumentException) << bad;
    }
}

TEST(ApplicationSettings, AGameIdIsAPlainNameThatCannotReachOutsideTheDataDirectory) {
    auto settings = ApplicationSettings::Load();
    // Hyphens, underscores, digits and dots inside the name are allowed. "x" comes last, so it is
    // the value that the refusals below must leave standing.
    for (const char* id : {"Pendrix", "My-Game_1.2", "x"}) {
        settings.ApplyOverride(std::string("GameId=") + id);
        EXPECT_EQ(settings.GameId, id);
    }
    // Covers path separators of both kinds, a leading dot, an empty id and control characters.
    for (const char* id : {"../other/", "/tmp/abs", ".hidden", "", "a/b", "a\\b", "tab\t", "nul\x01"}) {
        EXPECT_THROW(settings.ApplyOverride(std::string("GameId=") + id), Engine::ArgumentException) << id;
        EXPECT_EQ(settings.GameId, "x") << "a refused id changes nothing";
    }
}

TEST(StartupOptions, CheckSettingOverridesNamesTheFirstOneThatDoesNotApply) {
    // An empty result means that all the overrides apply.
    EXPECT_EQ(App::Runtime::StartupOptions::CheckSettingOverrides({"GameId=Template", "SendAnalytics=true"}), "");
    EXPECT_NE(App::Runtime::StartupOptions::CheckSettingOverrides({"Nonexistent=1"}).find("Unknown setting 'Nonexistent'"),
              std::string::npos);
    // The first override is good, so the message has to come from the second one and quote its
    // value.
    EXPECT_NE(App::Runtime::StartupOptions::CheckSettingOverrides({"GameId=Template", "SendAnalytics=banana"}).find("banana"),
              std::string::npos);
    EXPECT_NE(App::Runtime::StartupOptions::CheckSettingOverrides({"GameId=../x"}).find("not a plain name"), std::string::npos);
}

// The stirred glass's grid divisor: a power of two from 1 to 64, from an override or the resource;
// anything else is refused with the reason and changes nothing.
TEST(ApplicationSettings, TheFluidGridDivisorIsAPowerOfTwoFromOneTo64) {
    auto settings = ApplicationSettings::Load();
    EXPECT_FALSE(settings.FluidGridDivisor) << "unset, the kind of run decides";
    // Ends with 64, the upper limit, which the refused values below must leave in place.
    for (int divisor : {1, 2, 8, 64}) {
        settings.ApplyOverride("FluidGridDivisor=" + std::to_string(divisor));
        EXPECT_EQ(settings.FluidGridDivisor, divisor);
    }
    // 0 and -8 are too small, 3 and 12 are no powers of two, 128 and 512 are powers but too large.
    // The rest are not plain whole numbers, or, like 99999999999, do not fit a 32-bit int.
    for (const char* bad : {"0", "-8", "3", "12", "128", "512", "eight", "8x", " 8", "", "1e3", "99999999999"}) {
        EXPECT_THROW(settings.ApplyOverride(std::string("FluidGridDivisor=") + bad), Engine::ArgumentException) << bad;
        EXPECT_EQ(settings.FluidGridDivisor, 64) << "a refused value changes nothing";
    }
    EXPECT_NE(App::Runtime::StartupOptions::CheckSettingOverrides({"FluidGridDivisor=3"}).find("power of two from 1 to 64"),
              std::string::npos);

    // One resource has a number that is no power of two, the other has text in place of a number.
    // The test accepts any exception type, only the failure counts.
    for (const char* resource : {R"({"GameId": "Universal", "FluidGridDivisor": 6})", R"({"GameId": "Universal", "FluidGridDivisor": "eight"})"}) {
        Engine::Resources::TextResources::AddForTests(ApplicationSettings::ResourceName, resource);
        EXPECT_ANY_THROW(ApplicationSettings::Load()) << resource;
    }
    Engine::Resources::TextResources::AddForTests(ApplicationSettings::ResourceName, R"({"GameId": "Universal", "FluidGridDivisor": 16})");
    EXPECT_EQ(ApplicationSettings::Load().FluidGridDivisor, 16);
    // Drops the test resource, so that later tests do not load a divisor of 16.
    Engine::Resources::TextResources::ClearForTests();
}

TEST(ApplicationSettings, AMissingResourceFailsTheStart) {
    Engine::Resources::TextResources::RemoveForTests(ApplicationSettings::ResourceName);
    EXPECT_THROW(ApplicationSettings::Load(), Engine::InvalidOperationException);
    Engine::Resources::TextResources::ClearForTests();
}

TEST(ApplicationSettings, GameIdsListUniversalThenEveryModule) {
    auto& registry = Engine::Modules::CodeModuleRegistry::Current();
    registry.Clear();
    // This module has no "GameId" entry in its metadata, so the expected list leaves it out. The
    // others follow "Universal" in the order they were registered.
    registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
    registry.Register({"Template", Core::Runtime::CompanyValue, {{"GameId", "Template"}, {"GameName", "TemplateName"}}, {}});
    registry.Register({"Orlesk", Core::Runtime::CompanyValue, {{"GameId", "Orlesk"}, {"GameName", "Orlesk"}}, {}});
    EXPECT_EQ(ApplicationSettings::GetGameIds(), (std::vector<std::string>{"Universal", "Template", "Orlesk"}));
    // Leaves the shared registry empty for the tests that follow.
    registry.Clear();
}

TEST(UiLayers, ListTheSevenLayersBottomToTop) {
    EXPECT_EQ(App::Runtime::Ui::UiLayers::AllLayers(),
              (std::vector<std::string>{"Screen", "Dialog", "Loader", "Tutorial", "Throbber", "Error", "DevelopmentOverlay"}));
    // Compared as plain numbers, so that a change to the flag values shows up here even though the
    // code would still compile.
    EXPECT_EQ(static_cast<int>(App::Runtime::Ui::Options::DialogFullscreen.Flags), 5);
    EXPECT_EQ(static_cast<int>(App::Runtime::Ui::Options::Popup.Flags), 3);
}

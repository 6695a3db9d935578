/*
 * Follows a skeleton module from its list of load steps to the end of its entry. Some tests only
 * inspect the steps, others run them through a launch and look at the scopes, views, resources and
 * stored record they leave. Loading and starting are separate: the load binds the managers and
 * opens the views, and Initialize then registers the console commands and starts the managers. The
 * last group takes the registration functions of three modules and checks what they put into the
 * registry and the catalogue, up to the shell building an entry from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "TemplateFixture.h"
#include "core/ModuleInfo.h"
#include "core/resources/ResourceOwners.h"
#include "engine/modules/CodeModules.h"
#include "games/skeleton/Hollisk/HolliskModule.h"
#include "shell/load/LoadDefinitionsTask.h"
#include "shell/load/LoadLocalizationsTask.h"
#include "shell/login/SelectedGameManager.h"
#include "engine/physics/PhysicsWorld.h"

void GamehostRegisterCodeModules_game_template(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_orlesk(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_hollisk(Engine::Modules::CodeModuleRegistry& registry);

namespace {

using namespace GameTesting;
using App::Runtime::Ui::UiLayers;
using Games::Skeleton::AssetKind;
using Games::Skeleton::Preload;

// Adds nothing to the base; it gives these tests a suite name of their own.
class SkeletonLoadTest : public TemplateTest {};

TEST_F(SkeletonLoadTest, TheSevenStepsComeInOrderWithTheModulesPathsAndTheUsersId) {
    Entry entry("Template");
    App::Runtime::Login::StartSettings settings;
    // Differs from the fixture's default user, so the id found in the step below can only come
    // from these settings.
    settings.UserId = "tester-7";
    auto tasks = entry.GetLoadTasks(settings);

    std::vector<std::string> names;
    for (const auto& task : tasks) names.push_back(task->Name());
    // The definitions name stands twice because the localizations step reports the same one. Names
    // alone can't tell the two apart, so the types are checked by casts below.
    EXPECT_EQ(names, (std::vector<std::string>{"SystemLoadManagerTaskLoadResources", "SystemLoadManagerTaskLoadDefinitions",
                                               "SystemLoadManagerTaskLoadDefinitions", "SystemLoadManagerTaskLoadUserState",
                                               "SystemLoadManagerTaskLoadScene", "SystemLoadManagerTaskLoadManagers",
                                               "SystemLoadManagerTaskLoadUi"}));
    // The list is indexed up to 6 from here on, so a wrong size has to end the test first.
    ASSERT_EQ(tasks.size(), 7u);
    auto* resources = dynamic_cast<Tpl::Load::LoadResourcesTask*>(tasks[0].get());
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->Preloads(), (std::vector<Preload>{{"Template_Objects", AssetKind::ObjectTemplates},
                                                           {"Template_Music", AssetKind::AudioClips},
                                                           {"Template_Sounds", AssetKind::AudioClips},
                                                           {"Template_Sprites", AssetKind::Sprites}}));
    // The module sets no quality level of its own, so the step carries none.
    EXPECT_FALSE(resources->QualityLevel());
    // A cast to a reference throws when the step has another type, which fails the test without a
    // separate null check.
    EXPECT_EQ(dynamic_cast<App::Runtime::Load::LoadDefinitionsTask&>(*tasks[1]).DefsPath(), "Definitions/Template");
    EXPECT_EQ(dynamic_cast<App::Runtime::Load::LoadLocalizationsTask&>(*tasks[2]).LocalizationsPath(), "Localizations/Template");
    auto& userState = dynamic_cast<Tpl::Load::LoadUserStateTask&>(*tasks[3]);
    EXPECT_EQ(userState.GameId(), "Template");
    EXPECT_EQ(userState.UserId(), "tester-7");
    EXPECT_NE(dynamic_cast<Tpl::Load::LoadSceneTask*>(tasks[4].get()), nullptr);
    EXPECT_NE(dynamic_cast<Tpl::Load::CreateManagersTask*>(tasks[5].get()), nullptr);
    EXPECT_NE(dynamic_cast<Tpl::Load::LoadUiTask*>(tasks[6].get()), nullptr);

    // Only the user-state step takes the id the entry was built with; the paths are the module's.
    Entry renamed("Other");
    // Asking for the steps does not run them, so a second entry can be inspected without a launch.
    auto renamedTasks = renamed.GetLoadTasks(settings);
    EXPECT_EQ(dynamic_cast<Tpl::Load::LoadUserStateTask&>(*renamedTasks[3]).GameId(), "Other");
    EXPECT_EQ(dynamic_cast<App::Runtime::Load::LoadDefinitionsTask&>(*renamedTasks[1]).DefsPath(), "Definitions/Template");
}

TEST_F(SkeletonLoadTest, ALaunchBindsOneStateAcrossTheScopesAndOpensTheScreenUnderThePrivacyGate) {
    auto entry = Launch();
    auto& game = DependencyScope::Game();
    auto& userState = DependencyScope::UserState();

    auto defs = game.Resolve<Tpl::Definitions::DefinitionsHolder>();
    // Shared pointers compare by address: both scopes must hold the same object, not two equal
    // ones.
    EXPECT_EQ(defs, userState.Resolve<Tpl::Definitions::DefinitionsHolder>());
    EXPECT_EQ(defs->Levels.Levels.size(), 3u);

    auto state = State();
    // The parts bound one by one must be those inside the bound state. With a second copy, a
    // command would change one object while a view read the other.
    EXPECT_EQ(userState.Resolve<Tpl::UserState::Controller::ProgressController>(), state->Progress());
    EXPECT_EQ(userState.Resolve<Tpl::UserState::Controller::VirtualLevelController>(), state->VirtualLevel());
    EXPECT_EQ(userState.Resolve<Tpl::UserState::Controller::TutorialController>(), state->Tutorial());
    EXPECT_EQ(userState.Resolve<UserStateCore::Runtime::Controller::PrivacyPolicyController>(), state->PrivacyPolicy());
    auto commands = Commands();
    // The same holds for the executor and the commands it carries: they must act on the state
    // bound above.
    EXPECT_EQ(commands->Controller(), state);
    EXPECT_EQ(commands->ChangeLevel().Progress(), state->Progress());
    EXPECT_EQ(commands->ChangeLevel().VirtualLevels(), state->VirtualLevel());
    EXPECT_EQ(commands->CompleteTutorial().Tutorial(), state->Tutorial());
    EXPECT_EQ(commands->SetLevel().Progress(), state->Progress());

    auto provider = game.Resolve<Tpl::SceneProvider::TemplateSceneProvider>();
    ASSERT_NE(provider->Camera(), nullptr);
    EXPECT_EQ(provider->Camera()->Name(), "Main Camera");
    EXPECT_EQ(Shell.World.Scenes().ActiveScene().Name(), "Template");

    // Analytics, music and feedback are in the container after the load, but not started: that
    // waits for Initialize.
    EXPECT_EQ(entry->Container()->Count(), 3u);
    EXPECT_NE(game.TryResolve<Tpl::Analytics::AnalyticsEventManager>(), nullptr);
    EXPECT_NE(game.TryResolve<Tpl::Logic::MusicLogic>(), nullptr);
    EXPECT_NE(game.TryResolve<Tpl::Logic::FeedbackLogic>(), nullptr);
    EXPECT_FALSE(entry->Container()->IsInitialized());

    // These are the assets of the four preload labels. A preloaded lookup throws for an asset that
    // isn't loaded, so each call shows that the resources step brought it in.
    for (const char* name : {"ScreenTemplate", "DialogTemplatePrivacyPolicy", "ExampleObjectTemplate"})
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::ObjectTemplate>(name)) << name;
    for (const char* name : {"MainTheme", "ButtonClick"})
        EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Assets::AudioClip>(name)) << name;
    EXPECT_NO_THROW(Shell.Resources->LoadResourcePreloaded<Engine::Ui::Sprite>("Sprite"));
    // The owner decides what an unload takes away: everything held for the game goes with one
    // call, as the failing-start test uses.
    EXPECT_TRUE(Shell.Resources->FindHandler("MainTheme")->Owners.contains(Core::Runtime::ResourceStorage::ResourceOwners::GameOwner));

    ASSERT_EQ(Shell.ViewCount(UiLayers::Screen), 1u);
    EXPECT_NE(Shell.View<Screen>(UiLayers::Screen), nullptr);
    ASSERT_EQ(Shell.ViewCount(UiLayers::Dialog), 1u);
    // The dialog has to block what is behind it, or the screen could be used before the policy is
    // confirmed.
    auto& shown = Shell.History.GetLayerHistory(UiLayers::Dialog).front()->ShowOptions();
    EXPECT_EQ(shown.Flags, Core::Runtime::Ui::ShowFlags::BlockBackground);
    EXPECT_NE(OpenDialog(), nullptr);

    // A user without a record plays from a fresh one, and nothing is written before a command.
    EXPECT_FALSE(state->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(state->Progress()->Level(), 0);
    EXPECT_FALSE(Shell.Stored(Key()));
}

TEST_F(SkeletonLoadTest, AConfirmedUserGetsTheScreenAlone) {
    // Has to come before the launch, whose user-state step reads it. The record holds one section
    // alone, and the load accepts it without the others.
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
    auto entry = Launch();
    EXPECT_EQ(Shell.ViewCount(UiLayers::Screen), 1u);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);
}

TEST_F(SkeletonLoadTest, AnUnreadableRecordIsKeptAsideAndTheUserStartsAfresh) {
    StoreRecord("{ not json");
    auto entry = Launch();
    EXPECT_FALSE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    // The text is kept unchanged under UserState_Template_player-1.unreadable. A missing entry
    // would compare unequal, so this covers its presence too.
    EXPECT_EQ(Shell.Stored(Key() + ".unreadable"), "{ not json");
    // The fresh state is unconfirmed, so the policy is asked for again.
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 1u);
}

TEST_F(SkeletonLoadTest, AFailingStepEndsTheLaunchBeforeTheSceneManagersAndViews) {
    // Takes away what the second step reads, so the first one still succeeds.
    Engine::Resources::TextResources::RemoveForTests("Definitions/Template/Levels");
    Entry entry("Template");
    App::Runtime::Login::StartSettings settings;
    settings.UserId = "player-1";
    // Runs the steps directly instead of through Launch, because the test needs the run's result
    // and Launch returns only the entry.
    auto run = Shell.RunLoadTasks(entry.GetLoadTasks(settings));

    ASSERT_TRUE(run->Failure);
    // The failing step is not listed as completed, and nothing after it ran.
    EXPECT_EQ(run->Completed, std::vector<std::string>{"SystemLoadManagerTaskLoadResources"});
    EXPECT_NE(Shell.World.Scenes().ActiveScene().Name(), "Template");
    EXPECT_EQ(entry.Container()->Count(), 0u);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Screen), 0u);
    EXPECT_EQ(Shell.ViewCount(UiLayers::Dialog), 0u);
}

TEST_F(SkeletonLoadTest, StartingRegistersTheCommandsThenStartsMusicAndClickAndEndingTakesTheCommands) {
    auto entry = Launch();
    auto& console = Engine::Console::DebugConsole::Instance();
    // The load alone registers no command.
    EXPECT_EQ(console.Find("ChangeLevelCommand"), nullptr);

    entry->Initialize();
    std::vector<std::string> commands;
    for (const auto& command : console.Commands()) commands.push_back(command.Name);
    EXPECT_EQ(commands, (std::vector<std::string>{"ChangeLevelCommand", "CompleteTutorialCommand", "ConfirmPrivacyPolicyCommand",
                                                  "SendTestAnalytics", "SetLevelCommand"}));
    // Made of the command's name, then the type and name of its parameter.
    EXPECT_EQ(console.Find("SetLevelCommand")->Signature(), "SetLevelCommand int level");

    // Held on to, so the same source can be looked at again after the module has ended.
    auto music = Shell.Sound->Music().Source();
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name, "MainTheme");
    EXPECT_FLOAT_EQ(music->Volume(), 0.2f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NE(DependencyScope::Game().Resolve<Tpl::Logic::FeedbackLogic>()->ButtonClick(), nullptr);

    entry->Terminate();
    EXPECT_TRUE(console.Commands().empty());
    EXPECT_FALSE(entry->Container()->IsInitialized());
    // The sound manager owns the music: the module's end leaves it to the shell.
    EXPECT_TRUE(music->IsPlaying());
}

class SkeletonAnalyticsOnLoadTest : public TemplateTest {
protected:
    // The shell is built in the base's constructor, so the option has to be passed here and can't
    // be set in the test body.
    SkeletonAnalyticsOnLoadTest() : TemplateTest(ShellOptions::WithAnalytics()) {}
};

TEST_F(SkeletonAnalyticsOnLoadTest, AManagerThatFailsToStartLeavesTheCommandsUntilTheEntryIsDropped) {
    auto entry = Launch();
    // The load only creates the analytics manager. This gives the later check its meaning: the
    // service was started by Initialize.
    EXPECT_FALSE(Shell.AttributionService->Started);
    // The clips are gone by the time the managers start, so the music can't start.
    Shell.Resources->UnloadForOwner(Core::Runtime::ResourceStorage::ResourceOwners::GameOwner);
    EXPECT_THROW(entry->Initialize(), Core::Runtime::ResourceStorage::ResourceSystemException);

    auto& console = Engine::Console::DebugConsole::Instance();
    // The commands are registered ahead of the managers, and a throw out of Initialize does not
    // take them back.
    EXPECT_NE(console.Find("ChangeLevelCommand"), nullptr);
    // The managers start in their order: analytics before the music, feedback after it.
    EXPECT_TRUE(Shell.AttributionService->Started);
    // Still null because the music logic threw before the feedback logic had its turn. Together
    // with the started service this pins the order from both sides.
    EXPECT_EQ(DependencyScope::Game().Resolve<Tpl::Logic::FeedbackLogic>()->ButtonClick(), nullptr);

    // Dropping the last pointer destroys the entry, and that removes its commands even though
    // Terminate was not called.
    entry.reset();
    EXPECT_EQ(console.Find("ChangeLevelCommand"), nullptr);
    // This entry was not loaded, so it has no managers that could fail; its start shows that the
    // command names are free again.
    Entry next("Template");
    EXPECT_NO_THROW(next.Initialize());
    EXPECT_NE(console.Find("ChangeLevelCommand"), nullptr);
}

// Not based on TemplateTest, whose constructor already registers the Template content: here the
// registration functions have to do that themselves.
class SkeletonRegistrationTest : public ::testing::Test {
protected:
    ShellWorld Shell;
};

TEST_F(SkeletonRegistrationTest, EachModuleRegistersItsCodeModuleAndItsContentOnce) {
    Engine::Modules::CodeModuleRegistry registry;
    GamehostRegisterCodeModules_game_template(registry);
    GamehostRegisterCodeModules_game_orlesk(registry);
    GamehostRegisterCodeModules_game_hollisk(registry);

    struct Expected {
        const char* Id;
        const char* Name;
    };
    const Expected expected[] = {{"Template", "TemplateName"}, {"Orlesk", "Orlesk Meadow"}, {"Hollisk", "Hollisk Harbour"}};
    ASSERT_EQ(registry.Modules().size(), 3u);
    // The registry keeps the order of registration, so each row is compared with the module at the
    // same place.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& module = registry.Modules()[i];
        EXPECT_EQ(module.Name, expected[i].Id);
        EXPECT_EQ(module.Company, std::optional<std::string>("Quorvane LTD"));
        EXPECT_EQ(module.Metadata, (std::vector<std::pair<std::string, std::string>>{{"GameId", expected[i].Id},
                                                                                     {"GameName", expected[i].Name}}));
        ASSERT_EQ(module.Types.size(), 1u);
        EXPECT_TRUE(module.Types[0].Implements<App::Runtime::SelectedGame::IGameEntry>());
        for (const char* name : {"ScreenX", "DialogXPrivacyPolicy", "ExampleObjectTemplate", "MainTheme", "ButtonClick", "Sprite"}) {
            std::string asset(name);
            // The X stands for the module's id: for Orlesk, ScreenX becomes
            // games/Orlesk/Content/ScreenOrlesk, while names without an X, such as MainTheme, are
            // looked up as they are.
            if (auto at = asset.find('X'); at != std::string::npos && asset != "ExampleObjectTemplate") asset.replace(at, 1, expected[i].Id);
            EXPECT_TRUE(Shell.Catalogue.Contains(std::string("games/") + expected[i].Id + "/Content/" + asset)) << asset;
        }
        // The bare id is an address as well, next to those under Content.
        EXPECT_TRUE(Shell.Catalogue.Contains(expected[i].Id));
    }
    EXPECT_EQ(Shell.Catalogue.AddressesOf("Orlesk_Objects").size(), 3u);

    // A second registration (a registry filled anew) leaves the catalogue as it is.
    Engine::Modules::CodeModuleRegistry again;
    EXPECT_NO_THROW(GamehostRegisterCodeModules_game_template(again));
    // The new registry still receives the module, although its content was already in the
    // catalogue.
    EXPECT_EQ(again.Modules().size(), 1u);

    // The shell finds the entry by "GameId" among the modules of the discovery library's company
    // and builds it with the id.
    registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
    App::Runtime::SelectedGame::SelectedGameManager selection(registry);
    // Asks for the module registered last of the three, so an entry taken simply from the front
    // would be noticed.
    selection.CreateGameEntry("Hollisk");
    ASSERT_NE(selection.Game(), nullptr);
    // Compares the exact type of the object, where a cast would also accept a derived one.
    EXPECT_EQ(typeid(*selection.Game()), typeid(Games::Hollisk::EntryPoint::GameEntry));
    EXPECT_EQ(dynamic_cast<Games::Hollisk::EntryPoint::GameEntry&>(*selection.Game()).GameId(), "Hollisk");
}

TEST_F(SkeletonLoadTest, TheSceneStepMakesThePhysicsWorldBeforeTheSceneIsBuilt) {
    // Without this the flag below could be true because of a world that was there before the
    // launch.
    EXPECT_EQ(Engine::PhysicsWorld::TryCurrent(), nullptr);
    // Starts as false, so the test also fails if the scene's event does not come at all.
    bool madeBefore = false;
    Engine::Delegate<void(const Engine::Scene&)> loaded([&madeBefore](const Engine::Scene& scene) {
        if (scene.Name() == "Template") madeBefore = Engine::PhysicsWorld::TryCurrent() != nullptr;
    });
    // Added before the launch, since the scene is loaded during it. Scenes of other names leave
    // the flag alone.
    Shell.World.Scenes().OnSceneLoaded().Add(loaded);
    auto entry = Launch();
    // The handler holds a reference to a local variable, so it must be gone before the test
    // returns and the shell is torn down.
    Shell.World.Scenes().OnSceneLoaded().Remove(loaded);
    EXPECT_TRUE(madeBefore);
}

} // namespace

/*
 * Exercises the shell's login flow, from starting the login service to a started game entry, in a
 * headless world whose frames the tests advance themselves. The fixture registers modules whose
 * entries write their calls into a shared journal, so a test can click a button on the login
 * screen and then read back which entry was built, with which user id and in what order. Errors
 * that reach the pipeline are collected as messages beside it. The later tests drive the game
 * manager on a registry of its own and check that the templates can be registered twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "core/ModuleInfo.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/resources/ResourceManager.h"
#include "core/resources/ResourceOwners.h"
#include "core/ui/LayersHistory.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "core/ui/UiManager.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/modules/CodeModules.h"
#include "engine/platform/Device.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "shell/load/IGameEntry.h"
#include "shell/load/LoadManager.h"
#include "shell/load/LoginTemplates.h"
#include "shell/load/ScreenSystemLoading.h"
#include "shell/login/LoginManager.h"
#include "shell/login/ScreenSystemLogin.h"
#include "shell/login/SelectedGameManager.h"
#include "shell/settings/ApplicationSettings.h"
#include "shell/ui/SystemTemplates.h"
#include "shell/ui/UiLayers.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/HeadlessWorld.h"
#include "support/localization/LocalizationManager.h"

namespace {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Load::LoadManager;
using App::Runtime::Login::LoginManager;
using App::Runtime::Login::StartSettings;
using App::Runtime::SelectedGame::IGameEntry;
using App::Runtime::SelectedGame::LoadTasks;
using App::Runtime::SelectedGame::SelectedGameManager;
using App::Runtime::Settings::ApplicationSettings;
using App::Runtime::Ui::UiLayers;
using App::Runtime::Ui::Screens::System::ScreenSystemLogin;
using App::Runtime::Ui::Widgets::Button::WidgetButton;
using Engine::Modules::CodeModule;
using Engine::Modules::ExportType;

// Where the entries write. The vector belongs to the running test, so the pointer goes back to
// null before that vector is gone; while it is null, Note drops the text.
std::vector<std::string>* journal = nullptr;

// Records what the shell does with a module's entry.
template <int Variant>
class RecordingEntry : public IGameEntry {
public:
    // The body runs after _gameId has taken the moved string, so Note can already use the member.
    // The parameter itself should not be read here any more.
    explicit RecordingEntry(std::string gameId) : _gameId(std::move(gameId)) { Note("construct"); }
    LoadTasks GetLoadTasks(const StartSettings& startSettings) override {
        Note("tasks for " + startSettings.UserId.value_or("<none>"));
        return {};
    }
    // Notes the call before it can throw, so a failed start still leaves "initialize" in the
    // journal.
    void Initialize() override {
        Note("initialize");
        if (FailInitialize) throw Engine::InvalidOperationException("start failed");
    }
    void Terminate() override { Note("terminate"); }

    // Static, so a test can make a start fail without holding the entry, which the manager builds
    // itself. There is one flag per Variant and it outlives the test that sets it, hence the
    // resets in SetUp and at the end of the termination test.
    static inline bool FailInitialize = false;

private:
    // A line reads variant, id, event, as in "0 Template construct". The variant tells apart two
    // entry types exported by the same module.
    void Note(const std::string& what) {
        if (journal) journal->push_back(std::to_string(Variant) + " " + _gameId + " " + what);
    }
    std::string _gameId;
};
using Entry = RecordingEntry<0>;

// Exported by a module but not an entry.
class Helper {
public:
    // Takes a string just as the entries do, so what sets it apart is the interface it is exported
    // under, not how it is built.
    explicit Helper(std::string) {}
};

// The id serves both as the module's own name and as its GameId, while the shown name is separate:
// "Brathwin" appears as "Jar Shelf".
CodeModule Module(const std::string& id, const std::string& name) {
    return {id, Core::Runtime::CompanyValue, {{"GameId", id}, {"GameName", name}}, {ExportType<Entry, IGameEntry>()}};
}

// The shell services of the login flow, bound and started in the application's order, with three
// game modules registered out of id order and one module of another maker.
class LoginTest : public ::testing::Test {
protected:
    // The registry and the application scope are process-wide. The registry is emptied first, so
    // that modules left by an earlier test cannot turn up as buttons, and both are cleared again
    // in TearDown.
    void SetUp() override {
        journal = &Journal;
        Entry::FailInitialize = false;
        auto& registry = Engine::Modules::CodeModuleRegistry::Current();
        registry.Clear();
        registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
        registry.Register(Module("Template", "TemplateName"));
        registry.Register(Module("Marrowby", "Hex Defence"));
        // Has a GameId, a name and an entry like the others, so only its maker keeps it off the
        // login screen.
        registry.Register({"Foreign", "Another Maker", {{"GameId", "Foreign"}, {"GameName", "Foreign"}}, {ExportType<Entry, IGameEntry>()}});
        registry.Register(Module("Brathwin", "Jar Shelf"));

        App::Runtime::RegisterShellWidgetTemplates(Catalogue);
        App::Runtime::RegisterLoginAndLoadingTemplates(Catalogue);

        auto& application = DependencyScope::Application();
        application.BindInstance(Errors);
        App::Runtime::DependencyInjection::BindAggregators(application);
        application.BindInstance(Prefs);
        Resources->Initialize();
        application.BindInstance(Resources);
        Ui = std::make_shared<Core::Runtime::Ui::UiManager>(
            std::make_shared<Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader>(Resources), History);
        application.BindInstance(Ui);
        application.BindInstance(Games);
        Texts->Initialize();
        application.BindInstance(Texts);
        Texts->LoadDictionary("Localizations/Universal");
        Loader = std::make_shared<LoadManager>();
        application.BindInstance(Loader);
        // With the universal id the login manager shows the screen and lets the user choose. With
        // a module's id here, such as "Marrowby" in a later test, that module starts without a
        // screen.
        Settings->GameId = ApplicationSettings::UniversalGameId;
        application.BindInstance(Settings);
        // Errors raised by work that runs inside a tick do not surface as exceptions in the test,
        // so their messages are gathered here for the assertions.
        Errors->OnErrorProcessStarted.Add([this](Core::Runtime::ErrorsHandling::ErrorHandler&,
                                                 const Core::Runtime::ErrorsHandling::ExceptionEventArgs& args) {
            Failures.push_back(Engine::Describe(args.Error).Message);
        });
    }

    // Login, loader and games stop before the resources do, and the scope is cleared once all four
    // have stopped. The journal pointer is reset because Journal is a member and goes away with
    // this fixture.
    void TearDown() override {
        Login->Terminate();
        Loader->Terminate();
        Games->Terminate();
        Resources->Terminate();
        DependencyScope::Clear();
        Engine::Modules::CodeModuleRegistry::Current().Clear();
        journal = nullptr;
    }

    // The login work starts at the first frame after Initialize; the preload completes one frame later.
    ScreenSystemLogin* StartLogin() {
        Login->Initialize();
        World.Tick(2);
        return LoginScreen();
    }
    // Gives null while the Screen layer holds no login screen, which is the case both before the
    // preload ends and after a choice has closed it.
    ScreenSystemLogin* LoginScreen() { return History.GetView<ScreenSystemLogin>(UiLayers::Screen); }

    // Keeps the order of the container's children, which is what the ordering assertions compare.
    // Children without a WidgetButton are passed over.
    std::vector<WidgetButton*> GameButtons(ScreenSystemLogin& screen) {
        std::vector<WidgetButton*> buttons;
        auto* container = screen.ContainerGamesButtons();
        for (int i = 0; i < container->ChildCount(); ++i) {
            if (auto* button = container->Child(i)->GetComponent<WidgetButton>()) buttons.push_back(button);
        }
        return buttons;
    }
    WidgetButton* GameButton(ScreenSystemLogin& screen, const std::string& id) {
        for (auto* button : GameButtons(screen)) {
            const auto& label = button->Config().Label;
            // Matches the "(id)" ending of the label. "Hex Defence\n(Marrowby)" has 22 characters
            // and the id has 8, so the last 10 are compared, starting at index 12. The size check
            // has to come first: the subtraction is unsigned and would wrap for a short label.
            if (label.size() > id.size() + 2 && label.compare(label.size() - id.size() - 2, std::string::npos, "(" + id + ")") == 0) {
                return button;
            }
        }
        return nullptr;
    }
    // Keeps three outcomes apart: nullopt when nothing is stored under the key, "<missing>" when a
    // record exists but yields no id, and otherwise the id itself, which may be empty. Text that
    // cannot be parsed is asked to throw, so it does not pass for a missing id.
    std::optional<std::string> StoredUserId() {
        if (!Store->HasKey(ScreenSystemLogin::PrefsKey)) return std::nullopt;
        auto stored = Prefs->LoadPrefsFromJson<StartSettings>(ScreenSystemLogin::PrefsKey,
                                                              Core::Runtime::PrefsUtil::PrefsWrapper::NotFoundPolitics::ReturnNull,
                                                              Core::Runtime::PrefsUtil::PrefsWrapper::DeserializationExceptionPolitics::ThrowException);
        return stored && stored->UserId ? stored->UserId : std::optional<std::string>("<missing>");
    }
    // For tests that create the dialog through Ui directly, without a login manager to preload its
    // template. The task is started without being awaited and the tick lets it complete, so this
    // has to run before CreateDialog.
    void PreloadSystemPack() {
        Engine::Tasks::Forget(Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
            "SystemPack", Core::Runtime::ResourceStorage::ResourceOwners::UiOwner));
        World.Tick(1);
    }

    // Members are built from top to bottom and destroyed in reverse. World comes first because the
    // catalogue and the store take its scenes and data directory; Prefs and Resources in turn need
    // Store and Catalogue. Moving one above what it uses would read a member that is not built
    // yet.
    Testing::HeadlessWorld World;
    std::vector<std::string> Journal;
    std::vector<std::string> Failures; // messages of what reached the error pipeline
    Engine::Assets::AssetCatalogue Catalogue{&World.Scenes()};
    std::shared_ptr<Engine::Storage::KeyValueStore> Store = Engine::Storage::KeyValueStore::OpenIn(World.DataDirectory);
    std::shared_ptr<Core::Runtime::PrefsUtil::PrefsWrapper> Prefs =
        std::make_shared<Core::Runtime::PrefsUtil::PrefsWrapper>(Core::Runtime::Serialization::DefaultSerializer(), Store);
    Core::Runtime::Ui::LayersHistory History{UiLayers::AllLayers()};
    std::shared_ptr<Core::Runtime::ErrorsHandling::ErrorHandler> Errors = std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>();
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> Resources =
        std::make_shared<Core::Runtime::ResourceStorage::ResourceManager>(Catalogue);
    // Stays empty until SetUp, which builds it after Resources has been initialized.
    std::shared_ptr<Core::Runtime::Ui::UiManager> Ui;
    std::shared_ptr<SelectedGameManager> Games = std::make_shared<SelectedGameManager>();
    std::shared_ptr<Localizations::Runtime::LocalizationManager> Texts = std::make_shared<Localizations::Runtime::LocalizationManager>();
    // Built in SetUp after the error handler, prefs, resources, UI, games and texts have been
    // bound.
    std::shared_ptr<LoadManager> Loader;
    std::shared_ptr<ApplicationSettings> Settings = std::make_shared<ApplicationSettings>();
    std::shared_ptr<LoginManager> Login = std::make_shared<LoginManager>();
};

TEST_F(LoginTest, AFirstLaunchShowsTheDeviceIdAndOneButtonPerModuleByIdAndStoresTheChosenId) {
    Login->Initialize();
    World.Tick(1);
    EXPECT_EQ(LoginScreen(), nullptr) << "the screen waits for the shell's views to be preloaded";
    World.Tick(1);
    auto* screen = LoginScreen();
    ASSERT_NE(screen, nullptr);

    const std::string deviceId = Engine::Platform::Device::UniqueIdentifier();
    EXPECT_EQ(screen->InputUserId()->Text(), deviceId);
    EXPECT_EQ(screen->ButtonGenerateUserId()->LabelText()->GetText(), "Generate User Id");
    EXPECT_EQ(screen->ButtonUseRealUserId()->LabelText()->GetText(), "Use Real User Id");
    std::vector<std::string> labels;
    for (auto* button : GameButtons(*screen)) labels.push_back(button->LabelText()->GetText());
    // Registration order was Template, Marrowby, Brathwin, and by name "Hex Defence" would come
    // before "Jar Shelf", so this list fits only a sort by id.
    EXPECT_EQ(labels, (std::vector<std::string>{"Jar Shelf\n(Brathwin)", "Hex Defence\n(Marrowby)", "TemplateName\n(Template)"}));
    EXPECT_FALSE(Store->HasKey(ScreenSystemLogin::PrefsKey)) << "nothing is stored before a module is chosen";

    // The click closes the screen and stores the record within the call, so both are checked
    // before the next tick. The journal is read after that tick, when the load has run.
    GameButton(*screen, "Template")->FireClick();
    EXPECT_EQ(LoginScreen(), nullptr) << "the screen closes before the load starts";
    EXPECT_EQ(StoredUserId(), deviceId);
    EXPECT_EQ(Store->GetString(ScreenSystemLogin::PrefsKey), "{\n  \"UserId\": \"" + deviceId + "\"\n}");

    World.Tick(1);
    // The order matters: the entry is constructed, asked for its load tasks with the chosen user
    // id, and only then initialized.
    EXPECT_EQ(Journal, (std::vector<std::string>{"0 Template construct", "0 Template tasks for " + deviceId, "0 Template initialize"}));
    EXPECT_EQ(Games->CurrentGameName(), "TemplateName");
    EXPECT_TRUE(Games->IsStarted());
}

// An axis-aligned box in world coordinates, with Min at the lower left and Max at the upper right.
struct Box {
    glm::vec2 Min;
    glm::vec2 Max;
};
Box WorldBox(const Engine::SceneObject& object) {
    auto corners = Engine::Ui::RectOf(object).WorldCorners();
    // Starts from the first corner instead of zero, which would pull the origin into the box.
    // Taking the minimum and maximum then makes the result independent of the order of the
    // corners.
    Box box{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
    for (const auto& corner : corners) {
        box.Min = glm::min(box.Min, glm::vec2(corner.x, corner.y));
        box.Max = glm::max(box.Max, glm::vec2(corner.x, corner.y));
    }
    return box;
}

TEST_F(LoginTest, TwentyModulesMakeOneScrollingColumnOfFingerSizedButtonsInIdOrder) {
    auto& registry = Engine::Modules::CodeModuleRegistry::Current();
    for (int i = 0; i < 17; ++i) {
        // The padding makes text order equal to number order: "Game02" sorts before "Game10",
        // whereas "Game2" would sort after it. With the fixture's three modules, these 17 make the
        // twenty buttons.
        std::string id = "Game" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        registry.Register(Module(id, "Name " + id));
    }
    // The screen size is static state shared with other tests, so the old value is kept and put
    // back at the end.
    auto previousScreen = Engine::Ui::CanvasScreen::Size();
    // Twenty buttons of at least 120 need 2400, more than the full height of 1920, so the list
    // cannot show them all at once and has to scroll.
    Engine::Ui::CanvasScreen::SetSize({1080.0f, 1920.0f});
    auto* canvas = Engine::Ui::CreateUiObject("Canvas");
    canvas->AddComponent<Engine::Ui::Canvas>();
    canvas->AddComponent<Engine::Ui::GraphicRaycaster>();
    PreloadSystemPack();
    auto* screen = Ui->CreateDialog<ScreenSystemLogin>("ScreenSystemLogin", App::Runtime::Ui::Options::Screen);
    screen->GetTransform().SetParent(&canvas->GetTransform(), false);
    Engine::Ui::RectOf(screen->GetSceneObject()).Stretch();
    // No button is clicked in this test, so the callback has nothing to do.
    screen->BuildView([](const std::string&, const StartSettings&) {});
    World.Tick();

    // The container holds the whole column, while its parent is the window that shows part of it
    // and carries the ScrollView used further down. The parent's box is therefore the area that
    // counts as shown.
    Box list = WorldBox(*screen->ContainerGamesButtons()->Parent());
    auto buttons = GameButtons(*screen);
    ASSERT_EQ(buttons.size(), 20u);
    EXPECT_EQ(buttons.front()->Config().Label, "Jar Shelf\n(Brathwin)");
    EXPECT_EQ(buttons.back()->Config().Label, "TemplateName\n(Template)");
    // True only when the whole height of the button lies inside the list.
    auto visible = [&](WidgetButton* button) {
        Box box = WorldBox(button->GetSceneObject());
        return box.Min.y >= list.Min.y && box.Max.y <= list.Max.y;
    };
    // Looser than visible, since only the centre has to be inside. With a list starting at 100, a
    // button from 90 to 210 is not visible, but its centre at 150 is shown.
    auto centreShown = [&](WidgetButton* button) {
        Box box = WorldBox(button->GetSceneObject());
        float centre = (box.Min.y + box.Max.y) * 0.5f;
        return centre >= list.Min.y && centre < list.Max.y;
    };
    auto hitAtCentre = [&](WidgetButton* button) {
        Box box = WorldBox(button->GetSceneObject());
        auto hits = Engine::Ui::GraphicRaycaster::RaycastAll((box.Min + box.Max) * 0.5f);
        // Only the topmost hit counts, so a button covered by something else gives false. That hit
        // may be a child of the button, which is why the walk goes up through the parents; without
        // a hit the loop does not run.
        for (auto* node = hits.empty() ? nullptr : hits.front().Object; node; node = node->Parent())
            if (node == &button->GetSceneObject()) return true;
        return false;
    };
    Box first = WorldBox(buttons.front()->GetSceneObject());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Box box = WorldBox(buttons[i]->GetSceneObject());
        EXPECT_GE(box.Max.y - box.Min.y, 120.0f) << i << ": a finger's height whatever the count";
        EXPECT_NEAR(box.Min.x, first.Min.x, 0.01f) << i << ": one column";
        EXPECT_NEAR(box.Max.x, first.Max.x, 0.01f) << i << ": one column";
        EXPECT_TRUE(box.Min.x >= list.Min.x && box.Max.x <= list.Max.x);
        // World y grows upwards, so being below means that the top edge is no higher than the
        // previous button's bottom edge. Touching edges are allowed.
        if (i > 0) EXPECT_LE(box.Max.y, WorldBox(buttons[i - 1]->GetSceneObject()).Min.y) << i << " is below " << i - 1;
        // Comparing the two for equality catches both errors: a shown button that cannot be
        // tapped, and a clipped one that still takes taps.
        EXPECT_EQ(hitAtCentre(buttons[i]), centreShown(buttons[i])) << i << ": only what the list shows takes taps";
    }
    EXPECT_TRUE(visible(buttons.front()));
    EXPECT_FALSE(visible(buttons.back()));

    // Scrolled to the end, the last button lies in the list and takes taps.
    auto* scroll = screen->ContainerGamesButtons()->Parent()->GetComponent<Engine::Ui::ScrollView>();
    ASSERT_NE(scroll, nullptr);
    // Position 0 is the bottom end. The boxes are read again with no tick in between, so the move
    // has to take effect within this call.
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_TRUE(visible(buttons.back()));
    EXPECT_TRUE(hitAtCentre(buttons.back()));
    EXPECT_FALSE(visible(buttons.front()));
    Engine::Ui::CanvasScreen::SetSize(previousScreen);
}

TEST_F(LoginTest, TheStoredRecordPrefillsTheInputAndAnUnusableOneCountsAsNone) {
    const std::string deviceId = Engine::Platform::Device::UniqueIdentifier();
    struct Case {
        const char* Stored;
        std::string Shown;
    };
    // Each row pairs the stored text with the id the input should then show. Cut-off JSON, null,
    // an object without an id, an empty id and an array all fall back to the device id.
    const std::vector<Case> cases{
        {R"({"UserId": "Tester_1"})", "Tester_1"},
        {R"({"UserId": "half)", deviceId},
        {"null", deviceId},
        {"{}", deviceId},
        {R"({"UserId": ""})", deviceId},
        {R"([1, 2])", deviceId},
    };
    PreloadSystemPack();
    for (const auto& [stored, shown] : cases) {
        Store->SetString(ScreenSystemLogin::PrefsKey, stored);
        auto* screen = Ui->CreateDialog<ScreenSystemLogin>("ScreenSystemLogin", App::Runtime::Ui::Options::Screen);
        std::vector<std::string> started;
        // The callback only records the choice, so no game is started here. It refers to a local
        // of this iteration, and the screen is closed before that local goes away.
        screen->BuildView([&](const std::string& gameId, const StartSettings& settings) {
            started.push_back(gameId + ":" + settings.UserId.value_or("<none>"));
        });
        EXPECT_EQ(screen->InputUserId()->Text(), shown) << stored;
        GameButton(*screen, "Marrowby")->FireClick();
        EXPECT_EQ(started, (std::vector<std::string>{"Marrowby:" + shown})) << stored;
        // The click writes back the id that was shown, so an unusable record has been replaced by
        // a readable one by now.
        EXPECT_EQ(StoredUserId(), shown) << stored;
        Ui->CloseView(screen);
        World.Tick(1);
    }
}

TEST_F(LoginTest, AClearedInputIsStoredAndPassedEmptyAndASecondTapIsIgnored) {
    auto* screen = StartLogin();
    ASSERT_NE(screen, nullptr);
    // Clearing happens after the screen has filled in an id, so the empty text is the user's
    // choice and must not turn back into the device id on the way to the store or the entry.
    screen->InputUserId()->SetText("");
    // Both buttons are looked up before the first click, because that click closes the screen.
    auto* brathwin = GameButton(*screen, "Brathwin");
    auto* marrowby = GameButton(*screen, "Marrowby");
    brathwin->FireClick();
    marrowby->FireClick(); // the second of two quick taps, in the same frame
    brathwin->FireClick();
    EXPECT_EQ(StoredUserId(), "");
    World.Tick(2);
    EXPECT_EQ(Journal, (std::vector<std::string>{"0 Brathwin construct", "0 Brathwin tasks for ", "0 Brathwin initialize"}));
    EXPECT_TRUE(Failures.empty());
}

TEST_F(LoginTest, TheUserIdButtonsFillTheInputAndTypingEditsTheRecord) {
    auto* screen = StartLogin();
    ASSERT_NE(screen, nullptr);
    // The prefix is followed by a lowercase GUID in its usual 8-4-4-4-12 grouping.
    const std::regex testId("Test_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    screen->ButtonGenerateUserId()->FireClick();
    std::string first = screen->InputUserId()->Text();
    screen->ButtonGenerateUserId()->FireClick();
    std::string second = screen->InputUserId()->Text();
    EXPECT_TRUE(std::regex_match(first, testId)) << first;
    EXPECT_TRUE(std::regex_match(second, testId)) << second;
    EXPECT_NE(first, second);
    // The record follows the input as it changes, before any game has been chosen.
    EXPECT_EQ(screen->EditedStartSettings()->UserId, second);

    screen->ButtonUseRealUserId()->FireClick();
    EXPECT_EQ(screen->InputUserId()->Text(), Engine::Platform::Device::UniqueIdentifier());
    // Set after the device id was filled in, so the stored value below shows that the last edit
    // wins.
    screen->InputUserId()->SetText("typed-id");
    GameButton(*screen, "Template")->FireClick();
    EXPECT_EQ(StoredUserId(), "typed-id");
}

TEST_F(LoginTest, ABuildWithAModuleIdStartsItAtOnceUnderTheDeviceIdAndStoresNothing) {
    // SetUp has already bound this shared object, so changing it before Initialize is enough and
    // no new binding is needed.
    Settings->GameId = "Marrowby";
    Login->Initialize();
    // One tick more than StartLogin needs to bring up the screen, so a screen shown by mistake
    // would be seen here.
    World.Tick(3);
    EXPECT_EQ(LoginScreen(), nullptr);
    EXPECT_TRUE(History.GetLayerHistory(UiLayers::Screen).empty());
    const std::string deviceId = Engine::Platform::Device::UniqueIdentifier();
    EXPECT_EQ(Journal, (std::vector<std::string>{"0 Marrowby construct", "0 Marrowby tasks for " + deviceId, "0 Marrowby initialize"}));
    EXPECT_FALSE(Store->HasKey(ScreenSystemLogin::PrefsKey));
}

TEST_F(LoginTest, TerminatingBeforeThePreloadEndsShowsNothing) {
    Login->Initialize();
    // After one tick the preload is under way but not complete, so Terminate falls in between. The
    // ticks after it give the preload time to finish, and a continuation that ignored Terminate
    // would then open the screen.
    World.Tick(1);
    Login->Terminate();
    World.Tick(3);
    EXPECT_TRUE(History.GetLayerHistory(UiLayers::Screen).empty());
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(Failures.empty());
    Login = std::make_shared<LoginManager>(); // TearDown's Terminate goes to a fresh one
}

TEST_F(LoginTest, AFailingPreloadReachesTheErrorPipelineAndShowsNothing) {
    // A catalogue without the shell's views: the label is unknown.
    Engine::Assets::AssetCatalogue bare(&World.Scenes());
    // Declared after the catalogue it reads, so it is destroyed before it.
    auto resources = std::make_shared<Core::Runtime::ResourceStorage::ResourceManager>(bare);
    resources->Initialize();
    // The scope is emptied so that the resource manager found in it is the one over the bare
    // catalogue. The same Errors goes back in, which keeps the fixture's handler attached. Games,
    // Prefs and Texts stay out, because the preload fails before a screen or a game needs them.
    DependencyScope::Application().UnbindAll();
    auto& application = DependencyScope::Application();
    application.BindInstance(Errors);
    App::Runtime::DependencyInjection::BindAggregators(application);
    application.BindInstance(resources);
    application.BindInstance(Ui);
    application.BindInstance(Loader);
    application.BindInstance(Settings);
    Login->Initialize();
    World.Tick(3);
    // One failed preload must be reported once, not again on each of the three ticks.
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_NE(Failures[0].find("SystemPack"), std::string::npos) << Failures[0];
    EXPECT_EQ(LoginScreen(), nullptr);
    // TearDown ends only the fixture's own Resources, so this second manager is ended here.
    resources->Terminate();
}

// ---- SelectedGameManager ----------------------------------------------------------------------

TEST(SelectedGameManager, TakesTheFirstEntryTypeOfTheModuleAndFailsWithoutOne) {
    std::vector<std::string> notes;
    journal = &notes;
    // The manager gets this registry through its constructor, so the process-wide one is not
    // involved.
    Engine::Modules::CodeModuleRegistry registry;
    registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
    // The helper comes first and two entry types follow. The "1" in the journal line below shows
    // that the helper was skipped and the second entry type ignored.
    registry.Register({"Pendrix", Core::Runtime::CompanyValue, {{"GameId", "Pendrix"}, {"GameName", "Lunch Boxes"}},
                       {ExportType<Helper, Helper>(), ExportType<RecordingEntry<1>, IGameEntry>(),
                        ExportType<RecordingEntry<2>, IGameEntry>()}});
    registry.Register({"Empty", Core::Runtime::CompanyValue, {{"GameId", "Empty"}, {"GameName", "No Entry"}},
                       {ExportType<Helper, Helper>()}});
    SelectedGameManager games(registry);

    games.CreateGameEntry("Pendrix");
    EXPECT_EQ(notes, (std::vector<std::string>{"1 Pendrix construct"}));
    EXPECT_EQ(games.CurrentGameId(), "Pendrix");
    EXPECT_EQ(games.CurrentGameName(), "Lunch Boxes");
    // Creating an entry only constructs it; starting is a separate step through ManualStart.
    EXPECT_FALSE(games.IsStarted());

    // Here the module is found but exports no entry, while "Nowhere" below matches no module at
    // all. Both fail with the same exception type, and the second message names the id.
    EXPECT_THROW(games.CreateGameEntry("Empty"), Engine::InvalidOperationException);
    try {
        games.CreateGameEntry("Nowhere");
        ADD_FAILURE() << "no failure";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Not found company game with id Nowhere");
    }
    journal = nullptr;
}

TEST(SelectedGameManager, TerminatesOnlyAnEntryWhoseStartCompleted) {
    std::vector<std::string> notes;
    journal = &notes;
    Engine::Modules::CodeModuleRegistry registry;
    registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
    registry.Register(Module("Template", "TemplateName"));

    // Two inputs and the expected outcome: Terminate should reach the entry only when a start was
    // asked for and did not throw.
    struct Case {
        bool Start;
        bool FailStart;
        bool Terminated;
    };
    for (const auto& [start, failStart, terminated] : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        notes.clear();
        Entry::FailInitialize = failStart;
        SelectedGameManager games(registry);
        games.CreateGameEntry("Template");
        if (start) {
            if (failStart) EXPECT_THROW(games.ManualStart(), Engine::InvalidOperationException);
            else games.ManualStart();
        }
        games.Terminate();
        // The second call must find nothing left to end, so a completed start gives exactly one
        // "terminate" line, not two.
        games.Terminate();
        EXPECT_EQ(std::count(notes.begin(), notes.end(), "0 Template terminate"), terminated ? 1 : 0)
            << start << failStart;
        EXPECT_EQ(games.Game(), nullptr);
    }
    Entry::FailInitialize = false;

    // Without a created entry there is nothing to start or to ask for tasks, so both calls throw.
    SelectedGameManager idle(registry);
    EXPECT_THROW(idle.ManualStart(), Engine::InvalidOperationException);
    EXPECT_THROW(idle.GetLoadTasks({}), Engine::InvalidOperationException);
    journal = nullptr;
}

// The second registration must neither throw nor add anything: two addresses stay under the label,
// not four.
TEST(LoginAndLoadingTemplates, RegisteringTwiceKeepsTheFirstTemplates) {
    Testing::HeadlessWorld world;
    Engine::Assets::AssetCatalogue catalogue(&world.Scenes());
    App::Runtime::RegisterLoginAndLoadingTemplates(catalogue);
    EXPECT_NO_THROW(App::Runtime::RegisterLoginAndLoadingTemplates(catalogue));
    EXPECT_EQ(catalogue.AddressesOf("SystemPack").size(), 2u);
}

} // namespace

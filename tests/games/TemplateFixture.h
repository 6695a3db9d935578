/*
 * Gives the module's tests one shell and the shortcuts around it. The constructor registers the
 * module's content in that shell's catalogue, a launch builds an entry and runs its load steps,
 * and the other helpers read what the load bound in the game scope or what was saved for a user. A
 * record meant for a launch has to be stored before it.
 */
#pragma once
// The bare module Template in the shell's world: the skeleton as every module repeats it.
#include <memory>
#include <string>

#include "GameModuleFixture.h"
#include "games/skeleton/Template/TemplateModule.h"
#include "shell/ui/UiLayers.h"

namespace GameTesting {

namespace Tpl = Games::Template;

class TemplateTest : public ::testing::Test {
protected:
    using Entry = Tpl::EntryPoint::GameEntry;
    using Controller = Tpl::UserState::Controller::UserStateController;
    using Executor = Tpl::UserState::CommandExecutor;
    using Dialog = Tpl::Ui::Dialogs::DialogTemplatePrivacyPolicy;
    using Screen = Tpl::Ui::Screen::ScreenTemplate;

    explicit TemplateTest(ShellOptions options = {}) : Shell(std::move(options)) { Tpl::Content::RegisterContent(Shell.Catalogue); }

    // A new entry whose seven steps ran for the user.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        // This id reaches the user-state step, so it has to agree with the prefix in Key.
        auto entry = std::make_shared<Entry>("Template");
        Shell.Load(*entry, userId);
        return entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        auto entry = Launch(userId);
        entry->Initialize();
        return entry;
    }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Template_" + userId; }
    void StoreRecord(const std::string& json, const std::string& userId = "player-1") { Shell.Store->SetString(Key(userId), json); }
    // A missing record becomes text, so a comparison fails readably instead of throwing.
    std::string StoredRecord(const std::string& userId = "player-1") { return Shell.Stored(Key(userId)).value_or("<none>"); }

    std::shared_ptr<Controller> State() { return DependencyScope::Game().Resolve<Controller>(); }
    std::shared_ptr<Executor> Commands() { return DependencyScope::Game().Resolve<Executor>(); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }

    ShellWorld Shell;
};

} // namespace GameTesting

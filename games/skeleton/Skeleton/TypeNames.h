/*
 * Turns a module's namespace and id into one GAMEHOST_TYPE_NAME entry per skeleton type, pairing
 * the C++ type with its dotted name. The entries are split into three macros by what a module has,
 * so a module expands just those whose types it declares. Ns is pasted in as code while Id is
 * joined to the neighbouring string literals, so Id has to be a literal itself; a constant such as
 * M::Id would not compile. The two are independent arguments, and the macros don't check that they
 * agree.
 */
#pragma once
// The dotted names of a module's skeleton types, for messages, loggers and JSON. A module
// declares its types under its own names first (Games::<Id>::UserState::Controller::
// ProgressController, ...), then, at global namespace scope:
//
//     GAMEHOST_SKELETON_TYPE_NAMES(Games::Orlesk, "Orlesk");
//     GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Orlesk, "Orlesk");   // family Full
//     GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Games::Orlesk, "Orlesk");  // with set-level
//
// Its own classes (entry, views, scene provider, definitions) it names itself.
#include "engine/base/TypeName.h"

// These types don't depend on levels or a tutorial. With "Orlesk" as Id, the pieces "Games."
// "Orlesk" ".Load.LoadUiTask" join into "Games.Orlesk.Load.LoadUiTask". The last entry has no
// semicolon, because the caller writes it after the macro. A new entry needs a backslash at the
// end of each line but the last, and no line comment, which would swallow the joined lines after
// it.
#define GAMEHOST_SKELETON_TYPE_NAMES(Ns, Id)                                                                      \
    GAMEHOST_TYPE_NAME(Ns::Load::LoadResourcesTask, "Games." Id ".Load.LoadResourcesTask", Id);                  \
    GAMEHOST_TYPE_NAME(Ns::Load::LoadUserStateTask, "Games." Id ".Load.LoadUserStateTask", Id);                  \
    GAMEHOST_TYPE_NAME(Ns::Load::LoadSceneTask, "Games." Id ".Load.LoadSceneTask", Id);                          \
    GAMEHOST_TYPE_NAME(Ns::Load::CreateManagersTask, "Games." Id ".Load.CreateManagersTask", Id);                \
    GAMEHOST_TYPE_NAME(Ns::Load::LoadUiTask, "Games." Id ".Load.LoadUiTask", Id);                                \
    GAMEHOST_TYPE_NAME(Ns::UserState::State::RootState, "Games." Id ".UserState.State.RootState", Id);           \
    GAMEHOST_TYPE_NAME(Ns::UserState::Controller::UserStateController,                                           \
                       "Games." Id ".UserState.Controller.UserStateController", Id);                             \
    GAMEHOST_TYPE_NAME(Ns::UserState::CommandExecutor, "Games." Id ".UserState.CommandExecutor", Id);            \
    GAMEHOST_TYPE_NAME(Ns::Cheats::CheatConsoleCommands, "Games." Id ".Cheats.CheatConsoleCommands", Id)

// Each type listed has to be declared under Ns first, since the macro spells out its full path.
// The dotted text is written by hand beside that path, so renaming a type means changing both.
#define GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Ns, Id)                                                             \
    GAMEHOST_TYPE_NAME(Ns::UserState::State::ProgressState, "Games." Id ".UserState.State.ProgressState", Id);   \
    GAMEHOST_TYPE_NAME(Ns::UserState::State::VirtualLevelState, "Games." Id ".UserState.State.VirtualLevelState", \
                       Id);                                                                                      \
    GAMEHOST_TYPE_NAME(Ns::UserState::State::TutorialState, "Games." Id ".UserState.State.TutorialState", Id);   \
    GAMEHOST_TYPE_NAME(Ns::UserState::Controller::ProgressController,                                            \
                       "Games." Id ".UserState.Controller.ProgressController", Id);                              \
    GAMEHOST_TYPE_NAME(Ns::UserState::Controller::VirtualLevelController,                                        \
                       "Games." Id ".UserState.Controller.VirtualLevelController", Id);                          \
    GAMEHOST_TYPE_NAME(Ns::UserState::Controller::TutorialController,                                            \
                       "Games." Id ".UserState.Controller.TutorialController", Id);                              \
    GAMEHOST_TYPE_NAME(Ns::UserState::Commands::ChangeLevelCommand,                                              \
                       "Games." Id ".UserState.Commands.ChangeLevelCommand", Id);                                \
    GAMEHOST_TYPE_NAME(Ns::UserState::Commands::CompleteTutorialCommand,                                         \
                       "Games." Id ".UserState.Commands.CompleteTutorialCommand", Id);                           \
    GAMEHOST_TYPE_NAME(Ns::Analytics::AnalyticsEventManager, "Games." Id ".Analytics.AnalyticsEventManager", Id); \
    GAMEHOST_TYPE_NAME(Ns::Analytics::EventIds, "Games." Id ".Analytics.EventIds", Id);                          \
    GAMEHOST_TYPE_NAME(Ns::Logic::MusicLogic, "Games." Id ".Logic.MusicLogic", Id);                              \
    GAMEHOST_TYPE_NAME(Ns::Logic::FeedbackLogic, "Games." Id ".Logic.FeedbackLogic", Id)

// Kept apart because SetLevelCommand has a static_assert on M::HasSetLevel, so it can't be
// instantiated for a module without set-level.
#define GAMEHOST_SKELETON_SET_LEVEL_TYPE_NAMES(Ns, Id)                                                            \
    GAMEHOST_TYPE_NAME(Ns::UserState::Commands::SetLevelCommand, "Games." Id ".UserState.Commands.SetLevelCommand", Id)

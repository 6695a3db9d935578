// Every module of the build registers without making its content: its clips, pictures,
// materials and meshes are made by the first load of their labels, so the shell's start does not
// grow with the modules it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "GameModuleFixture.h"
#include "core/ModuleInfo.h"
#include "games/skeleton/Skeleton/Content.h"
#include "engine/modules/CodeModules.h"
#include "shell/login/SelectedGameManager.h"

using Registration = void (*)(Engine::Modules::CodeModuleRegistry&);
// Declared by hand: a further module is covered only once it has both a declaration here and a row
// in the test's table.
void GamehostRegisterCodeModules_game_template(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_orlesk(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_hollisk(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_brathwin(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_brunvik(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_durnaby(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_gulvane(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_jorrin(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_karvossa(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_marrowby(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_mossquil(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_ostrelle(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_pelloch(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_pendrix(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_quendra(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_skelmar(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_tessaly(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_tralvek(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_vextrane(Engine::Modules::CodeModuleRegistry& registry);
void GamehostRegisterCodeModules_game_zintra(Engine::Modules::CodeModuleRegistry& registry);

namespace {

// One row of the table. A row that leaves out the last field gets true, so only a module without
// content of its own has to say so.
struct ModuleCase {
    const char* Id;
    Registration Register;
    // Pelloch has templates alone, which are made when they are built.
    bool HasContent = true;
};

// Each module registered as the shell registers it (into the catalogue that is current), then its
// resources step run as its load runs it: the step preloads the module's labels.
TEST(ModuleContent, RegisteringAModuleMakesNoneOfItsContentAndTheFirstLoadOfItsLabelsMakesIt) {
    const ModuleCase modules[] = {
        {"Template", &GamehostRegisterCodeModules_game_template}, {"Orlesk", &GamehostRegisterCodeModules_game_orlesk},
        {"Hollisk", &GamehostRegisterCodeModules_game_hollisk},   {"Brathwin", &GamehostRegisterCodeModules_game_brathwin},
        {"Brunvik", &GamehostRegisterCodeModules_game_brunvik},   {"Durnaby", &GamehostRegisterCodeModules_game_durnaby},
        {"Gulvane", &GamehostRegisterCodeModules_game_gulvane},   {"Jorrin", &GamehostRegisterCodeModules_game_jorrin},
        {"Karvossa", &GamehostRegisterCodeModules_game_karvossa}, {"Marrowby", &GamehostRegisterCodeModules_game_marrowby},
        {"Mossquil", &GamehostRegisterCodeModules_game_mossquil}, {"Ostrelle", &GamehostRegisterCodeModules_game_ostrelle},
        {"Pelloch", &GamehostRegisterCodeModules_game_pelloch, false}, {"Pendrix", &GamehostRegisterCodeModules_game_pendrix},
        {"Quendra", &GamehostRegisterCodeModules_game_quendra},   {"Skelmar", &GamehostRegisterCodeModules_game_skelmar},
        {"Tessaly", &GamehostRegisterCodeModules_game_tessaly},   {"Tralvek", &GamehostRegisterCodeModules_game_tralvek},
        {"Vextrane", &GamehostRegisterCodeModules_game_vextrane}, {"Zintra", &GamehostRegisterCodeModules_game_zintra},
    };
    // One world serves every row, so the catalogue's count keeps growing from module to module.
    // That is why the checks compare with a count taken in the same turn and not with zero.
    GameTesting::ShellWorld shell;
    for (const auto& module : modules) {
        SCOPED_TRACE(module.Id);
        // A fresh registry for each turn, so the selection can't find an entry left by an earlier
        // module.
        Engine::Modules::CodeModuleRegistry registry;
        // The selection looks for games among the modules of this one's company, so it has to be
        // in the registry before the entry is created.
        registry.Register({"AssemblyHelper", Core::Runtime::CompanyValue, {}, {}});
        const std::size_t before = shell.Catalogue.MadeCount();
        module.Register(registry);
        EXPECT_EQ(shell.Catalogue.MadeCount(), before) << "content made when the module registers";

        App::Runtime::SelectedGame::SelectedGameManager selection(registry);
        selection.CreateGameEntry(module.Id);
        // An ASSERT returns from the whole test, so the modules after a failing one are not tried;
        // the trace tells which one it was.
        ASSERT_NE(selection.Game(), nullptr);
        App::Runtime::Login::StartSettings settings;
        settings.UserId = "player-1";
        App::Runtime::SelectedGame::LoadTasks resources;
        // The other steps are left out, so whatever is made after this comes from the preload and
        // not from building a scene or a view.
        for (const auto& task : selection.Game()->GetLoadTasks(settings)) {
            if (task->Name() == "SystemLoadManagerTaskLoadResources") resources.push_back(task);
        }
        // An empty list would run without a failure and prove nothing, which matters most for the
        // row without content, where the count is not checked at the end.
        ASSERT_EQ(resources.size(), 1u);
        auto run = shell.RunLoadTasks(resources);
        ASSERT_FALSE(run->Failure) << Engine::Describe(run->Failure).Message;
        // Compared with the count from before the registration: with 40 made then, 40 fails and 41
        // passes.
        if (module.HasContent) EXPECT_GT(shell.Catalogue.MadeCount(), before) << "the first load of the module's labels made nothing";
    }
}

} // namespace

TEST(ModuleContent, AMelodyNotePlayedAgainIsTheSameSamplesAsTheFirstTime) {
    // Six notes of three pitches: value 0 at places 0, 2 and 5, value 3 at places 1 and 4, and
    // value 7 once at place 3.
    const auto clip = Games::Skeleton::Content::MakeMelodyClip("Tune", {0, 3, 0, 7, 3, 0});
    const auto& samples = clip->Samples;
    // The slices below assume notes of equal length; with a remainder each later slice would start
    // further off its note.
    ASSERT_EQ(samples.size() % 6, 0u);
    const std::size_t note = samples.size() / 6;
    // Compares two whole notes sample by sample. With 600 samples a note is 100 long, so same(0,
    // 2) compares samples 0 to 99 with 200 to 299. std::equal reads as many samples from b as a
    // has, so both places must be below 6.
    auto same = [&](std::size_t a, std::size_t b) {
        return std::equal(samples.begin() + static_cast<std::ptrdiff_t>(a * note), samples.begin() + static_cast<std::ptrdiff_t>((a + 1) * note),
                          samples.begin() + static_cast<std::ptrdiff_t>(b * note));
    };
    EXPECT_TRUE(same(0, 2));
    EXPECT_TRUE(same(0, 5));
    EXPECT_TRUE(same(1, 4));
    // Different values must sound different; without these two checks a clip that repeats one note
    // six times would pass.
    EXPECT_FALSE(same(0, 1));
    EXPECT_FALSE(same(1, 3));
    // Every note is heard, not left silent where it was copied.
    for (std::size_t i = 0; i < 6; ++i) {
        // Silent copies would also be equal to each other, so each note has to peak above 0.2 as
        // well.
        EXPECT_GT(*std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(i * note), samples.begin() + static_cast<std::ptrdiff_t>((i + 1) * note)), 0.2f) << i;
    }
}

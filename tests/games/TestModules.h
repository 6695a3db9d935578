#pragma once
// Two modules that exist only in the tests, for the skeleton's variants that the build's own
// skeleton modules don't use: Pebble keeps the privacy-policy confirmation alone; Quarry has a
// render quality level of its own and no generated levels. Both take every type from the
// skeleton's defaults and their content from the skeleton's builders.
#include <functional>
#include <string>
#include <vector>

#include "core/lifecycle/DependencyScope.h"
#include "core/lifecycle/IInitializable.h"
#include "shell/sound/SoundManager.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/resources/TextResources.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace GameTesting::Modules {

struct LevelDef {
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

struct DefinitionsHolder {
    Games::Skeleton::Definitions::LevelsDef<LevelDef> Levels;
    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
    }
};

struct PebbleTraits : Games::Skeleton::PrivacyOnlyModuleDefaults<PebbleTraits> {
    static constexpr const char* Id = "Pebble";
    static constexpr const char* Name = "Pebble";
    using DefinitionsHolder = ::GameTesting::Modules::DefinitionsHolder;
    using LevelDef = ::GameTesting::Modules::LevelDef;
};

// What Quarry's own parts did, in order.
inline std::vector<std::string>& QuarryJournal() {
    static std::vector<std::string> journal;
    return journal;
}

class QuarryLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Started ahead of the skeleton's managers, so the music is not playing yet.
    void Initialize() override {
        auto sound = App::Runtime::DependencyInjection::DependencyScope::Game().Resolve<App::Runtime::SoundSystem::SoundManager>();
        QuarryJournal().push_back(sound->Music().Source()->IsPlaying() ? "QuarryLogic up, music on" : "QuarryLogic up");
    }
    void Terminate() override { QuarryJournal().push_back("QuarryLogic down"); }
};

struct QuarryTraits : Games::Skeleton::ModuleDefaults<QuarryTraits> {
    static constexpr const char* Id = "Quarry";
    static constexpr const char* Name = "Quarry";
    static constexpr bool HasQualityLevel = true;
    static constexpr bool GeneratedLevels = false;
    using DefinitionsHolder = ::GameTesting::Modules::DefinitionsHolder;
    using LevelDef = ::GameTesting::Modules::LevelDef;

    template <class Task>
    static void CreateManagers(Task& task) {
        task.BindAndRegisterInitializable(std::make_shared<QuarryLogic>());
        task.CreateSkeletonManagers();
    }
    static const std::function<void()>& PrivacyDialogCloseAction() {
        static const std::function<void()> action = [] { QuarryJournal().push_back("dialog closed"); };
        return action;
    }
};

// The module's content in the catalogue and its texts as resources of the test.
template <class M>
void Install(Engine::Assets::AssetCatalogue& catalogue, int levels = 3) {
    Games::Skeleton::Content::ContentStyle style;
    style.Title = M::Name;
    Games::Skeleton::Content::RegisterSkeletonContent<M>(catalogue, style);
    std::string levelsText = R"({"Levels": [)";
    for (int i = 0; i < levels; ++i) levelsText += i ? ", {}" : "{}";
    levelsText += "]}";
    Engine::Resources::TextResources::AddForTests(std::string("Definitions/") + M::Id + "/Levels", levelsText);
    Engine::Resources::TextResources::AddForTests(std::string("Localizations/") + M::Id + "/Localization", R"({"Localizations": {}})");
}

inline void RegisterPebble(Engine::Assets::AssetCatalogue& catalogue) { Install<PebbleTraits>(catalogue); }
inline void RegisterQuarry(Engine::Assets::AssetCatalogue& catalogue) { Install<QuarryTraits>(catalogue); }

} // namespace GameTesting::Modules

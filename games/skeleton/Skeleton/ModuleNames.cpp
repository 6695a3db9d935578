/*
 * Derives a module's names by joining its id with fixed parts; the id is used as given, without
 * checks.
 */
#include "games/skeleton/Skeleton/ModuleNames.h"

namespace Games::Skeleton::Names {

namespace {
// The third part defaults to empty, so two-part names use the same function.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size());
    text.append(a).append(b).append(c);
    return text;
}
} // namespace

std::string Label(std::string_view id, std::string_view suffix) { return Join(id, suffix); }
std::string ScreenName(std::string_view id) { return Join("Screen", id); }
std::string PrivacyDialogName(std::string_view id) { return Join("Dialog", id, "PrivacyPolicy"); }
std::string DefinitionsPath(std::string_view id) { return Join("Definitions/", id); }
std::string LocalizationsPath(std::string_view id) { return Join("Localizations/", id); }
std::string SceneAddress(std::string_view id) { return std::string(id); }
// The inner Join returns a temporary that lives until the outer call ends, so the view of it stays
// valid. For "Template" and "Icon" it holds "/Content/Icon", giving "games/Template/Content/Icon".
std::string ContentAddress(std::string_view id, std::string_view name) { return Join("games/", id, Join("/Content/", name)); }

// List order is load order, as ResourcesTaskBase awaits one entry before the next. Music and
// sounds differ in label but share the AudioClips kind.
std::vector<Preload> SkeletonPreloads(std::string_view id) {
    return {{Label(id, ObjectsSuffix), AssetKind::ObjectTemplates},
            {Label(id, MusicSuffix), AssetKind::AudioClips},
            {Label(id, SoundsSuffix), AssetKind::AudioClips},
            {Label(id, SpritesSuffix), AssetKind::Sprites}};
}

std::vector<Preload> PrivacyOnlyPreloads(std::string_view id) {
    return {{Label(id, ObjectsSuffix), AssetKind::ObjectTemplates}, {Label(id, SpritesSuffix), AssetKind::Sprites}};
}

} // namespace Games::Skeleton::Names

#pragma once
// Everything a module is found by, made from its id: asset labels, view names, resource paths,
// the scene address and the user-state key's game part.
#include <string>
#include <string_view>
#include <vector>

namespace Games::Skeleton {

enum class AssetKind { ObjectTemplates, AudioClips, Sprites, Materials };

struct Preload {
    std::string Label;
    AssetKind Kind = AssetKind::ObjectTemplates;
    bool operator==(const Preload&) const = default;
};

namespace Names {

inline constexpr const char* ObjectsSuffix = "_Objects";
inline constexpr const char* MusicSuffix = "_Music";
inline constexpr const char* SoundsSuffix = "_Sounds";
inline constexpr const char* SpritesSuffix = "_Sprites";
inline constexpr const char* ScenesSuffix = "_Scenes";

// "Template_Objects".
std::string Label(std::string_view id, std::string_view suffix);
// "ScreenTemplate".
std::string ScreenName(std::string_view id);
// "DialogTemplatePrivacyPolicy".
std::string PrivacyDialogName(std::string_view id);
// "Definitions/Template".
std::string DefinitionsPath(std::string_view id);
// "Localizations/Template".
std::string LocalizationsPath(std::string_view id);
// The scene is addressed by the module id itself.
std::string SceneAddress(std::string_view id);
// Where the module's content lives in the asset catalogue: "games/Template/Content/<name>".
std::string ContentAddress(std::string_view id, std::string_view name);

// Objects, music, sounds, sprites.
std::vector<Preload> SkeletonPreloads(std::string_view id);
// Objects, sprites: a module without music, sounds or privacy dialog.
std::vector<Preload> PrivacyOnlyPreloads(std::string_view id);

} // namespace Names

} // namespace Games::Skeleton

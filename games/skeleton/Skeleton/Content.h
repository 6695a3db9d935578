#pragma once
// A skeleton module's content, made by code: the view templates (a screen with the module's
// title; the privacy dialog with its text, toggle, link and Play button), an example object, the
// music (a looping melody), the click (a short tone), the sprite (the module's initial on its
// colour) and the scene (a camera and the scene provider). RegisterSkeletonContent puts them in
// the asset catalogue under the module's labels and addresses "games/<Id>/Content/<name>".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetTypes.h"
#include "engine/base/Color.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "games/skeleton/Skeleton/ModuleNames.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "shell/ui/widgets/toggle/WidgetToggle.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Skeleton::Content {

struct ContentStyle {
    // The screen's title.
    std::string Title;
    Engine::Color Color = Engine::Color::Gray();
    // The melody of the music, in semitones above A3 (220 Hz), one note per beat.
    std::vector<int> Melody{0, 4, 7, 12, 7, 4, 2, 5};
};

inline constexpr const char* MainThemeName = "MainTheme";
inline constexpr const char* ButtonClickName = "ButtonClick";
inline constexpr const char* SpriteName = "Sprite";
inline constexpr const char* ExampleObjectTemplateName = "ExampleObjectTemplate";
inline constexpr const char* CameraObjectName = "Main Camera";
inline constexpr const char* SceneProviderObjectName = "SceneProvider";

// A 50 ms tone falling off at once, the click of a control.
std::shared_ptr<Engine::Assets::AudioClip> MakeClickClip(std::string name);
// The notes one after another, each with a soft start and end, so the clip loops without a click.
std::shared_ptr<Engine::Assets::AudioClip> MakeMelodyClip(std::string name, const std::vector<int>& semitones);
// A square texture of the colour with the letters drawn in white (A-Z; others are left out).
std::shared_ptr<const Engine::Ui::Sprite> MakeInitialsSprite(std::string name, std::string_view initials, Engine::Color color);

// The same, registered at once and made at the first load of their labels, so that a module's
// content costs nothing before it is opened.
void RegisterMelodyClip(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                        const std::vector<std::string>& labels, std::string name, std::vector<int> semitones);
void RegisterClickClip(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                       const std::vector<std::string>& labels, std::string name);
void RegisterInitialsSprite(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                            const std::vector<std::string>& labels, std::string name, std::string initials,
                            Engine::Color color);

// A full-screen background of the module's colour with the title at the top ("Title").
void BuildScreenLayout(Engine::SceneObject& root, const ContentStyle& style);

struct PrivacyDialogParts {
    NodwickAnimations::NodwickAnimator* Animator = nullptr;
    App::Runtime::Ui::Widgets::Toggle::WidgetToggle* Toggle = nullptr;
    App::Runtime::Ui::Widgets::Button::WidgetButton* Play = nullptr;
};
// A panel ("Panel") with the title "Privacy policy", the policy text ("Text"), the toggle
// ("Toggle", its label being the link) and Play ("ButtonPlay", kept inactive until built), and
// a gentle pulse of Play as the first animation.
PrivacyDialogParts BuildPrivacyDialogLayout(Engine::SceneObject& root, const ContentStyle& style);

void BuildExampleObject(Engine::SceneObject& root);
// The scene's camera object, a little back from the origin.
Engine::SceneObject* BuildSceneCamera(Engine::Scene& scene);

template <class M>
void RegisterSkeletonContent(Engine::Assets::AssetCatalogue& catalogue, const ContentStyle& style) {
    const std::string id = M::Id;
    auto address = [&id](std::string_view name) { return Names::ContentAddress(id, name); };
    const std::vector<std::string> objects{Names::Label(id, Names::ObjectsSuffix)};

    catalogue.RegisterTemplate(address(Names::ScreenName(id)), objects, [style](Engine::SceneObject& root) {
        BuildScreenLayout(root, style);
        root.AddComponent<typename M::Screen>();
    });
    if constexpr (IsFull<M>) {
        catalogue.RegisterTemplate(address(Names::PrivacyDialogName(id)), objects, [style](Engine::SceneObject& root) {
            auto parts = BuildPrivacyDialogLayout(root, style);
            root.AddComponent<typename M::PrivacyDialog>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
        });
    }
    catalogue.RegisterTemplate(address(ExampleObjectTemplateName), objects, &BuildExampleObject);

    if constexpr (IsFull<M>) {
        RegisterMelodyClip(catalogue, address(MainThemeName), {Names::Label(id, Names::MusicSuffix)}, MainThemeName, style.Melody);
        RegisterClickClip(catalogue, address(ButtonClickName), {Names::Label(id, Names::SoundsSuffix)}, ButtonClickName);
    }
    RegisterInitialsSprite(catalogue, address(SpriteName), {Names::Label(id, Names::SpritesSuffix)}, SpriteName, id.substr(0, 1),
                           style.Color);

    catalogue.RegisterScene(Names::SceneAddress(id), {Names::Label(id, Names::ScenesSuffix)}, [](Engine::Scene& scene) {
        auto* camera = BuildSceneCamera(scene);
        auto* holder = Engine::SceneObject::CreateIn(scene, SceneProviderObjectName);
        holder->AddComponent<typename M::SceneProvider>()->SetTemplateFields(camera);
    });
}

} // namespace Games::Skeleton::Content

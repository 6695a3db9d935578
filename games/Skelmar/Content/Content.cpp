/*
 * Builds Skelmar's content in code and registers it with the asset catalogue. RegisterContent is
 * the way in: it hands over template builders, sound clips, deferred win pictures and the scene
 * under module addresses. A template builder receives a root object, lays out its children, then
 * adds the module's own component to the root and passes it pointers to the parts it works with.
 * Labels that depend on play start empty and are left to those components. The sprites are painted
 * pixel by pixel, so the module's pictures need no image files.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Skelmar/SkelmarModule.h"
#include "shell/ui/SystemTemplates.h"

namespace Games::Skelmar::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::Color32;
using Skeleton::Names::ContentAddress;

// Also the win dialog's title colour and part of the style given to the privacy dialog, so a
// change here shows outside the screen too.
const Color Background = Color::FromBytes(38, 50, 92);
const Color Accent = Color::FromBytes(255, 184, 64);
// Serves both as text colour on the card and win dialog and as the outline, eyes and mouth of the
// painted faces.
const Color Ink = Color::FromBytes(36, 40, 60);

// Clamping comes before the cast to a byte, so a channel outside 0 to 1 saturates instead of
// wrapping. Rounding goes to the nearest step: 0.98 becomes 249.9 and then 250.
Color32 ToColor32(Color color) {
    auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// A rounded rectangle with soft edges, white unless told, tinted by the image's colour.
std::shared_ptr<const Engine::Ui::Sprite> RoundedSprite(std::string name, int width, int height, float radius,
                                                        Color32 fill = {255, 255, 255, 255}) {
    auto texture = std::make_shared<Engine::Render::Texture>(width, height, Color32{255, 255, 255, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The nearest point of the rectangle inset by the radius; pixels inside that rectangle
            // get distance 0 and stay opaque. The radius may be at most half the shorter side, as
            // std::clamp needs its lower bound not above the upper. With 80 by 48 and radius 14,
            // pixel (0, 0) measures from (14, 14), a distance of about 19.1, and ends up
            // transparent.
            float cx = std::clamp(x + 0.5f, radius, width - radius);
            float cy = std::clamp(y + 0.5f, radius, height - radius);
            float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The edge fades over one pixel: alpha is 1 at half a pixel inside the radius, 0.5 on
            // it and 0 at half a pixel outside.
            float alpha = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
            texture->SetPixel(x, y, {fill.R, fill.G, fill.B, static_cast<std::uint8_t>(std::lround(alpha * fill.A))});
        }
    }
    return Engine::Ui::Sprite::FromTexture(std::move(name), std::move(texture));
}

// A round face on a soft background: its colour, eyes and mouth vary with the index.
std::shared_ptr<const Engine::Ui::Sprite> WinFaceSprite(const std::string& name, int index) {
    constexpr int Size = 128;
    // Neighbouring indices get clearly different hues, and fmod wraps them into 0 to 1: index 7
    // gives 0.959, index 8 gives 1.096 and so 0.096.
    const float hue = std::fmod(index * 0.137f, 1.0f);
    auto fromHue = [](float h, float s, float v) {
        // Each channel is a clamped ramp around the hue circle. Hue 0 gives 2, 0 and -2, which
        // clamp to pure red; hue 1/3 gives 0, 2 and 0, pure green. The mix below then lifts the
        // low channels: with s 0.55 and v 0.98 a channel of 0 becomes 0.441.
        float r = std::fabs(h * 6.0f - 3.0f) - 1.0f;
        float g = 2.0f - std::fabs(h * 6.0f - 2.0f);
        float b = 2.0f - std::fabs(h * 6.0f - 4.0f);
        auto mix = [s, v](float c) { return v * (1.0f - s + s * std::clamp(c, 0.0f, 1.0f)); };
        return Color{mix(r), mix(g), mix(b), 1.0f};
    };
    const Color32 skin = ToColor32(fromHue(hue, 0.55f, 0.98f));
    // Half a turn round the hue circle from the skin and less saturated, so the face stands out
    // from its backdrop at any index.
    const Color32 backdrop = ToColor32(fromHue(std::fmod(hue + 0.5f, 1.0f), 0.25f, 1.0f));
    const Color32 ink = ToColor32(Ink);
    const Color32 cheek{255, 130, 150, 255};
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, backdrop);
    const float c = Size / 2.0f;
    // Eyes repeat every three indices and mouths every two, so the four combinations come round
    // every six: 0 has both features, 1 neither, 2 only the open mouth, 3 only the big eyes.
    const bool bigEyes = index % 3 == 0;
    const bool openMouth = index % 2 == 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            float px = x + 0.5f - c;
            float py = y + 0.5f - c;
            float r = std::hypot(px, py);
            // Pixels beyond the face keep the backdrop the texture was filled with. The ring from
            // 51 to 54 becomes the outline.
            if (r > 54.0f) continue;
            Color32 pixel = r > 51.0f ? ink : skin;
            // Eyes above the middle (rows run from the bottom up).
            for (float ex : {-20.0f, 20.0f}) {
                // The eye centres lie 20 pixels either side of the middle and 14 above it. Later
                // tests overwrite earlier ones, so the order of these lines decides what ends up
                // on top.
                float er = std::hypot(px - ex, py - 14.0f);
                if (er < (bigEyes ? 10.0f : 6.5f)) pixel = ink;
                // The highlight sits 3 pixels left of and 3 above the eye's centre, on both eyes
                // alike. It has to follow the eye test, or the ink would cover it.
                if (bigEyes && std::hypot(px - ex + 3.0f, py - 17.0f) < 3.0f) pixel = {255, 255, 255, 255};
                if (std::hypot(px - ex * 1.5f, py + 4.0f) < 6.0f && r < 50.0f) pixel = cheek;
            }
            // A smile: the lower arc of a circle, filled when the mouth is open.
            float mr = std::hypot(px, py + 2.0f);
            // The circle is centred 2 pixels below the middle and cut off above -10. On the centre
            // line an open mouth fills from -10 down to -30, while a closed one is only a stroke
            // from -26 to -31.
            if (py < -10.0f && ((openMouth && mr < 28.0f) || (!openMouth && mr > 24.0f && mr < 29.0f))) pixel = ink;
            texture->SetPixel(x, y, pixel);
        }
    }
    return Engine::Ui::Sprite::FromTexture(name, std::move(texture));
}

// The corners min and max are fractions of the parent, so labels scale with it. Raycasts are off
// because the drag logic looks only at the frontmost hit: a label that caught the finger would
// keep the card under it from being picked up.
Engine::Ui::Text* AddLabel(SceneObject& parent, const char* name, std::string text, int fontSize, glm::vec2 min, glm::vec2 max,
                           Color color) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(Engine::Ui::TextAlignment::MiddleCenter);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    return label;
}

// Without a sprite this makes a plain coloured bar, like the card's stripes. Raycasts are off for
// the same reason as in AddLabel.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max,
                            std::shared_ptr<const Engine::Ui::Sprite> sprite = nullptr) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    image->SetRaycastTarget(false);
    return image;
}

// The confirm light is green in its sprite, so the white tint with the confirm power as alpha
// fades it in.
void BuildAnswer(SceneObject& root, const std::shared_ptr<const Engine::Ui::Sprite>& panel,
                 const std::shared_ptr<const Engine::Ui::Sprite>& light, const char* hint) {
    AddImage(root, "Panel", Color::FromBytes(70, 86, 140), {0.0f, 0.0f}, {1.0f, 1.0f}, panel);
    // Alpha 0 at the start, so a freshly built answer shows no confirmation.
    auto* confirm = AddImage(root, "ImageConfirm", {1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, light);
    AddLabel(root, "Hint", hint, 30, {0.05f, 0.72f}, {0.95f, 0.95f}, Color::FromBytes(210, 220, 255));
    auto* label = AddLabel(root, "LabelAnswer", "", 96, {0.05f, 0.05f}, {0.95f, 0.75f}, Color::White());
    root.AddComponent<Ui::Widgets::WidgetAnswer>()->SetTemplateFields(confirm, label);
}

// The title, count and hint fill the top fifth and the answers the bottom, which leaves the middle
// to the card.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* background = root.AddComponent<Engine::Ui::Image>();
    background->SetColor(Background);
    background->SetRaycastTarget(false);
    AddLabel(root, "Title", ModuleTraits::Name, 64, {0.05f, 0.91f}, {0.95f, 0.97f}, Accent);
    auto* count = AddLabel(root, "LabelCount", "", 56, {0.3f, 0.85f}, {0.7f, 0.91f}, Color::White());
    AddLabel(root, "Hint", "Swipe the card toward its answer", 38, {0.05f, 0.80f}, {0.95f, 0.85f}, Color::FromBytes(200, 210, 240));

    auto* pivot = Engine::Ui::CreateUiObject("PivotCard", &root);
    // Both anchors meet in one point and the size is zero, so the pivot is a mere position. A card
    // parented here rests at local zero, the place RoffleMoveLogic sends it back to after a
    // release that is no swipe.
    Engine::Ui::RectOf(*pivot).SetAnchors({0.5f, 0.52f}, {0.5f, 0.52f});
    Engine::Ui::RectOf(*pivot).SetSizeDelta({0.0f, 0.0f});

    // Both answers share these two sprites. They have the same size and radius, so the light
    // covers its panel exactly.
    auto panel = RoundedSprite("AnswerPanel", 80, 48, 14.0f);
    auto light = RoundedSprite("AnswerLight", 80, 48, 14.0f, {80, 200, 110, 255});
    auto* leftObject = Engine::Ui::CreateUiObject("WidgetAnswerLeft", &root);
    Engine::Ui::RectOf(*leftObject).Stretch({0.06f, 0.06f}, {0.46f, 0.21f});
    BuildAnswer(*leftObject, panel, light, "swipe left");
    auto* rightObject = Engine::Ui::CreateUiObject("WidgetAnswerRight", &root);
    Engine::Ui::RectOf(*rightObject).Stretch({0.54f, 0.06f}, {0.94f, 0.21f});
    BuildAnswer(*rightObject, panel, light, "swipe right");
    // Left goes before right. Both arguments have the same type, so the compiler would not notice
    // a swap.
    root.AddComponent<Ui::Screen::ScreenSkelmar>()->SetTemplateFields(
        count, &pivot->GetTransform(), leftObject->GetComponent<Ui::Widgets::WidgetAnswer>(),
        rightObject->GetComponent<Ui::Widgets::WidgetAnswer>());
}

// The root's image is the card's only raycast target.
void BuildCard(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // A fixed size around the centre, unlike the stretched children, which take their places as
    // fractions of it.
    rect.SetSizeDelta({600.0f, 800.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    // The sprite has the card's 3:4 shape at a tenth of its size, so it scales evenly and the
    // corners stay round.
    image->SetSprite(RoundedSprite("Card", 60, 80, 8.0f));
    image->SetColor(Color::FromBytes(252, 250, 244));
    image->SetRaycastTarget(true);
    AddImage(root, "Stripe", Accent, {0.08f, 0.86f}, {0.92f, 0.9f});
    AddLabel(root, "Question", "how much is", 40, {0.05f, 0.7f}, {0.95f, 0.84f}, Color::FromBytes(120, 124, 150));
    auto* expression = AddLabel(root, "LabelExpression", "", 120, {0.04f, 0.35f}, {0.96f, 0.68f}, Ink);
    AddLabel(root, "Equals", "= ?", 72, {0.05f, 0.14f}, {0.95f, 0.34f}, Color::FromBytes(120, 124, 150));
    AddImage(root, "StripeBottom", Accent, {0.08f, 0.08f}, {0.92f, 0.12f});
    // The component must sit on the same object as the raycast image: the drag logic asks the hit
    // object itself for a WidgetCard and does not search its parents.
    root.AddComponent<Ui::Widgets::WidgetCard>()->SetTemplateFields(expression);
}

void BuildWinDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.27f}, {0.9f, 0.73f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::White());
    AddLabel(*panel, "Title", "Deck done!", 72, {0.05f, 0.84f}, {0.95f, 0.97f}, Background);
    // The image gets no sprite here; the dialog receives the pointer and the picture is chosen
    // later.
    auto* faceObject = Engine::Ui::CreateUiObject("ImageFace", panel);
    Engine::Ui::RectOf(*faceObject).SetAnchors({0.5f, 0.6f}, {0.5f, 0.6f});
    Engine::Ui::RectOf(*faceObject).SetSizeDelta({340.0f, 340.0f});
    auto* face = faceObject->AddComponent<Engine::Ui::Image>();
    face->SetRaycastTarget(false);
    auto* rightAnswers = AddLabel(*panel, "LabelRightAnswers", "", 48, {0.05f, 0.26f}, {0.95f, 0.38f}, Ink);
    auto* buttonObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* button = App::Runtime::Templates::BuildWidgetButton(*buttonObject);
    // Set after the button has been built, so this placement has the last word.
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.5f, 0.12f}, {0.5f, 0.12f});
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    // Stored under the dialog's own constant, so builder and dialog agree on the name. Only the
    // panel scales, from 0.8 to 1 in 0.3 seconds; the OutBack ease overshoots 1 briefly before
    // settling.
    animator->AddAnimation(NodwickAnimations::TweenAnimation(Ui::Dialogs::DialogSkelmarWin::ShowSequence)
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(panel)
                                        .SetDuration(0.3f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(0.8f)
                                        .SetEndValue(1.0f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogSkelmarWin>()->SetTemplateFields(animator, face, rightAnswers, button);
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Skelmar_ObjectsLabel};
    // Holds id by reference, so it may be used only while this function runs. Builders that run
    // later must capture finished values instead.
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };

    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Background;
    style.Melody = {0, 7, 4, 12, 9, 5, 7, 2};
    catalogue.RegisterTemplate(address(ResourceMap::ScreenSkelmar), objects, &BuildScreen);
    // The style is captured by value because the builder can run after this function has returned.
    catalogue.RegisterTemplate(address(ResourceMap::DialogSkelmarPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogSkelmarPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::DialogSkelmarWin), objects, &BuildWinDialog);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetCard), objects, &BuildCard);
    catalogue.RegisterTemplate(address(ResourceMap::ExampleObjectTemplate), objects, &Skeleton::Content::BuildExampleObject);

    // The theme carries the music label and the clips after it the sounds label, so the two groups
    // can be loaded apart.
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Skelmar_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Skelmar_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::DialogWinShow), {ResourceMap::Skelmar_SoundsLabel}, ResourceMap::DialogWinShow, {12, 16, 19, 24});
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MatchSuccess), {ResourceMap::Skelmar_SoundsLabel}, ResourceMap::MatchSuccess, {19, 24});
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MatchWrong), {ResourceMap::Skelmar_SoundsLabel}, ResourceMap::MatchWrong, {-5, -6});
    const auto& pictures = Generated::WinPictureNames();
    // Drawn at the first load of the sprites label, not when the module registers.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Name and index are copied into the closure, which outlives the loop. The index decides
        // hue, eyes and mouth, so reordering the names changes which face each one gets.
        catalogue.RegisterDeferred<Engine::Ui::Sprite>(address(pictures[i]), {ResourceMap::Skelmar_SpritesLabel}, pictures[i],
                                                       [name = pictures[i], index = static_cast<int>(i)] { return WinFaceSprite(name, index); });
    }
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Skelmar_ScenesLabel}, [](Engine::Scene& scene) {
        auto* camera = Skeleton::Content::BuildSceneCamera(scene);
        // The object takes the skeleton's shared name, not one of this module's, and its provider
        // is handed the camera built just before.
        auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
        holder->AddComponent<SceneProvider::SkelmarSceneProvider>()->SetTemplateFields(camera);
    });
}

} // namespace Games::Skelmar::Content

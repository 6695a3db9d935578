/*
 * Makes the skeleton's sounds, sprite and view layouts in code, with no asset files. The Make
 * functions compute a clip or a texture from their arguments alone, and the Register functions
 * store closures that call them when the catalogue asks for the asset. The Build functions work
 * differently: they fill a root object or scene given by the caller, and the caller then adds the
 * module's own components. Modules thus differ only in the name, letters, colour and melody they
 * pass in.
 */
#include "games/skeleton/Skeleton/Content.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/SystemTemplates.h"

namespace Games::Skeleton::Content {

namespace {

// Samples per second for both clips; the lengths below are integer fractions of it, so 22050 / 20
// gives 1102 samples, not 1102.5.
constexpr int SampleRate = 22050;

// 5x7 capitals, one text row per pixel row, top row first.
using Glyph = std::array<const char*, 7>;
// Indexed by letter minus 'A', so the entries must stay in alphabetical order: 'C' reads entry 2.
// Each row needs five characters, since the drawing loop reads columns 0 to 4 without checking the
// length.
constexpr std::array<Glyph, 26> Capitals{{
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}, // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}, // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}, // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}, // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}, // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}, // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}, // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}, // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}, // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}, // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}, // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}, // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."}, // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}, // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}, // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}, // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}, // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}, // Z
}};

// Clamping comes before the cast because an 8-bit channel would wrap: 1.2 would become 306 and be
// stored as 50. Rounding to nearest turns 0.5 into 128 where truncation would give 127.
Engine::Render::Color32 ToColor32(Engine::Color color) {
    auto channel = [](float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// Returns the label so that the caller can place it through its scene object; no anchors are set
// here. The label is not a raycast target, so it does not take taps meant for a control.
Engine::Ui::Text* AddText(Engine::SceneObject& parent, const char* name, std::string text, int fontSize,
                          Engine::Ui::TextAlignment alignment) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    auto* label = object->AddComponent<Engine::Ui::Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(Engine::Color::Black());
    label->SetRaycastTarget(false);
    return label;
}

} // namespace

std::shared_ptr<Engine::Assets::AudioClip> MakeClickClip(std::string name) {
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    const int count = SampleRate / 20;
    clip->Samples.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / SampleRate;
        // After 50 ms the factor is about e^-4.5, or 0.011, so the clip can simply stop there
        // without an audible step.
        double decay = std::exp(-t * 90.0);
        clip->Samples[static_cast<std::size_t>(i)] = static_cast<float>(0.8 * decay * std::sin(2.0 * std::numbers::pi * 1500.0 * t));
    }
    return clip;
}

// Each note lasts 6615 samples (0.3 s), so note n starts at n * 6615, and the copy of repeated
// notes relies on that fixed length. For 0, 2, 4, 7, 9, 7, 4, 2 the first five notes are computed
// and the last three are copied from positions 3, 2 and 1. An empty list gives a clip without
// samples.
std::shared_ptr<Engine::Assets::AudioClip> MakeMelodyClip(std::string name, const std::vector<int>& semitones) {
    auto clip = std::make_shared<Engine::Assets::AudioClip>();
    clip->Name = std::move(name);
    clip->SampleRate = SampleRate;
    const int noteSamples = SampleRate * 3 / 10;
    const int fade = SampleRate / 100;
    clip->Samples.reserve(static_cast<std::size_t>(noteSamples) * semitones.size());
    for (std::size_t note = 0; note < semitones.size(); ++note) {
        const int semitone = semitones[note];
        // A note played before is the same samples: copied, not synthesised again.
        if (auto earlier = std::find(semitones.begin(), semitones.begin() + static_cast<std::ptrdiff_t>(note), semitone);
            earlier != semitones.begin() + static_cast<std::ptrdiff_t>(note)) {
            const std::size_t start = clip->Samples.size();
            // The resize comes before the iterators are taken, so they cannot be left dangling by
            // it. The source is an earlier whole note and ends at or before start, so the ranges
            // do not overlap.
            clip->Samples.resize(start + static_cast<std::size_t>(noteSamples));
            std::copy_n(clip->Samples.begin() + (earlier - semitones.begin()) * noteSamples, noteSamples, clip->Samples.begin() + static_cast<std::ptrdiff_t>(start));
            continue;
        }
        // Twelve semitones double the frequency: 0 gives 220 Hz and 12 gives 440 Hz.
        double frequency = 220.0 * std::pow(2.0, semitone / 12.0);
        for (int i = 0; i < noteSamples; ++i) {
            // Time restarts at zero for each note, so its samples depend on the semitone alone;
            // this is what allows a repeated note to be copied.
            double t = static_cast<double>(i) / SampleRate;
            // Rises from 0 to 1 over the first 220 samples (about 10 ms) and falls over the last
            // 220, ending at 1/220. Neighbouring notes, and the end and start of the loop,
            // therefore meet close to silence.
            double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(noteSamples - i) / fade});
            // Adds the octave above at a quarter of the strength. The sum stays within 1.25, so
            // after the factor 0.3 a sample stays within 0.375 and does not clip.
            double tone = std::sin(2.0 * std::numbers::pi * frequency * t) + 0.25 * std::sin(4.0 * std::numbers::pi * frequency * t);
            clip->Samples.push_back(static_cast<float>(0.3 * envelope * tone));
        }
    }
    return clip;
}

void RegisterMelodyClip(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                        const std::vector<std::string>& labels, std::string name, std::vector<int> semitones) {
    // The closure owns the semitones, as the caller's list may be gone when the clip is made. The
    // name is copied, not moved, because it is also passed as an argument in the same call and the
    // order of evaluation is not fixed.
    catalogue.RegisterDeferred<Engine::Assets::AudioClip>(address, labels, name, [name, semitones = std::move(semitones)] {
        return std::shared_ptr<const Engine::Assets::AudioClip>(MakeMelodyClip(name, semitones));
    });
}

void RegisterClickClip(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                       const std::vector<std::string>& labels, std::string name) {
    catalogue.RegisterDeferred<Engine::Assets::AudioClip>(address, labels, name, [name] {
        return std::shared_ptr<const Engine::Assets::AudioClip>(MakeClickClip(name));
    });
}

void RegisterInitialsSprite(Engine::Assets::AssetCatalogue& catalogue, const std::string& address,
                            const std::vector<std::string>& labels, std::string name, std::string initials,
                            Engine::Color color) {
    catalogue.RegisterDeferred<Engine::Ui::Sprite>(address, labels, name, [name, initials = std::move(initials), color] {
        return MakeInitialsSprite(name, initials, color);
    });
}

// Lower-case letters are drawn as capitals. If no letter is left, the result is a plain 64 x 64
// texture of the colour. One letter also fits in 64 x 64, while two need 16 + 2 * 36 = 88 pixels
// of width, so the texture is then wider than it is high.
std::shared_ptr<const Engine::Ui::Sprite> MakeInitialsSprite(std::string name, std::string_view initials, Engine::Color color) {
    constexpr int Scale = 6;
    constexpr int Margin = 8;
    std::vector<const Glyph*> glyphs;
    for (char c : initials) {
        // The cast to unsigned char is required: toupper is undefined for negative values, which a
        // plain char outside ASCII can have.
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper >= 'A' && upper <= 'Z') glyphs.push_back(&Capitals[static_cast<std::size_t>(upper - 'A')]);
    }
    // Five columns of ink and one of gap, 36 pixels in all.
    const int glyphWidth = 6 * Scale;
    const int width = std::max(64, Margin * 2 + static_cast<int>(glyphs.size()) * glyphWidth);
    const int height = std::max(64, Margin * 2 + 7 * Scale);
    auto texture = std::make_shared<Engine::Render::Texture>(width, height, ToColor32(color));
    const Engine::Render::Color32 ink{255, 255, 255, 255};
    // Adding Scale takes back the gap after the last letter, which would otherwise push the text
    // left. One letter in 64 pixels starts at (64 - 36 + 6) / 2 = 17 and ends at 46, leaving 17
    // pixels on both sides.
    const int left = (width - static_cast<int>(glyphs.size()) * glyphWidth + Scale) / 2;
    // The highest pixel row of the letters. With a height of 64 it is 52, and the 42 rows of ink
    // run down to 11, which leaves 11 rows free above and below.
    const int top = (height + 7 * Scale) / 2 - 1;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((*glyphs[g])[static_cast<std::size_t>(row)][column] != '#') continue;
                // One '#' cell becomes a block of 6 x 6 pixels.
                for (int dy = 0; dy < Scale; ++dy) {
                    for (int dx = 0; dx < Scale; ++dx) {
                        // Rows run from the bottom up.
                        texture->SetPixel(left + static_cast<int>(g) * glyphWidth + column * Scale + dx, top - row * Scale - dy, ink);
                    }
                }
            }
        }
    }
    return Engine::Ui::Sprite::FromTexture(std::move(name), std::move(texture));
}

// Adds only the background and title; RegisterSkeletonContent adds the module's screen component
// to the same root afterwards.
void BuildScreenLayout(Engine::SceneObject& root, const ContentStyle& style) {
    Engine::Ui::MakeUiObject(root).Stretch();
    root.AddComponent<Engine::Ui::Image>()->SetColor(style.Color);
    auto* title = AddText(root, "Title", style.Title, 72, Engine::Ui::TextAlignment::MiddleCenter);
    Engine::Ui::RectOf(title->GetSceneObject()).Stretch({0.05f, 0.82f}, {0.95f, 0.95f});
}

// The returned raw pointers refer to components on root and its descendants, so they are valid
// only as long as those objects live. RegisterSkeletonContent passes them on to the dialog
// component at once.
PrivacyDialogParts BuildPrivacyDialogLayout(Engine::SceneObject& root, const ContentStyle& style) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    // Anchors are fractions of the parent, so those of the panel's children are relative to the
    // panel. The title's 0.80 to 0.95 lies at 0.65 to 0.725 of the root's height, as the panel
    // covers 0.25 to 0.75.
    Engine::Ui::RectOf(*panel).Stretch({0.08f, 0.25f}, {0.92f, 0.75f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Engine::Color::White());
    auto* border = Engine::Ui::CreateUiObject("Header", panel);
    Engine::Ui::RectOf(*border).Stretch({0.0f, 0.97f}, {1.0f, 1.0f});
    auto* headerImage = border->AddComponent<Engine::Ui::Image>();
    headerImage->SetColor(style.Color);
    headerImage->SetRaycastTarget(false);

    auto* title = AddText(*panel, "Title", "Privacy policy", 56, Engine::Ui::TextAlignment::MiddleCenter);
    Engine::Ui::RectOf(title->GetSceneObject()).Stretch({0.05f, 0.80f}, {0.95f, 0.95f});
    auto* text = AddText(*panel,
                         "Text",
                         "We keep your game progress on this device and send anonymous play statistics. "
                         "Tap the text below to read the whole policy.",
                         32, Engine::Ui::TextAlignment::UpperLeft);
    Engine::Ui::RectOf(text->GetSceneObject()).Stretch({0.07f, 0.50f}, {0.93f, 0.78f});

    PrivacyDialogParts parts;
    auto* toggleObject = Engine::Ui::CreateUiObject("Toggle", panel);
    parts.Toggle = App::Runtime::Templates::BuildWidgetToggle(*toggleObject);
    // Both anchors are the same point, so the toggle is pinned there and not stretched with the
    // panel; Play is placed the same way.
    Engine::Ui::RectOf(*toggleObject).SetAnchors({0.5f, 0.38f}, {0.5f, 0.38f});

    auto* playObject = Engine::Ui::CreateUiObject("ButtonPlay", panel);
    parts.Play = App::Runtime::Templates::BuildWidgetButton(*playObject);
    Engine::Ui::RectOf(*playObject).SetAnchors({0.5f, 0.15f}, {0.5f, 0.15f});
    // The layout leaves Play inactive and does not turn it on again; that is left to the holder of
    // parts.Play.
    playObject->SetActive(false);

    // The animator sits on root and not on Play, which is inactive at this point. The second
    // tween's delay equals the first one's duration (0.6 s) and its start equals the first one's
    // end (1.06), so the scale returns to 1.0 without a jump; change these pairs together.
    parts.Animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    parts.Animator->AddAnimation(NodwickAnimations::TweenAnimation("Idle")
                                     .Add(NodwickAnimations::TweenData()
                                              .SetTarget(playObject)
                                              .SetDuration(0.6f)
                                              .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                              .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                              .SetStartValue(1.0f)
                                              .SetEndValue(1.06f)
                                              .SetEase(NodwickAnimations::EaseWrapper::InOutSine))
                                     .Add(NodwickAnimations::TweenData()
                                              .SetTarget(playObject)
                                              .SetDelay(0.6f)
                                              .SetDuration(0.6f)
                                              .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                              .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                              .SetStartValue(1.06f)
                                              .SetEndValue(1.0f)
                                              .SetEase(NodwickAnimations::EaseWrapper::InOutSine)));
    return parts;
}

// The offset is put on the child, so the root's own position stays free for whoever places the
// object.
void BuildExampleObject(Engine::SceneObject& root) {
    auto* body = Engine::SceneObject::Create("Body", &root);
    body->GetTransform().SetLocalPosition({0.0f, 0.5f, 0.0f});
}

// Returns the object because RegisterSkeletonContent hands it to the scene provider, so the camera
// has to be created before the provider's fields are set.
Engine::SceneObject* BuildSceneCamera(Engine::Scene& scene) {
    auto* camera = Engine::SceneObject::CreateIn(scene, CameraObjectName);
    camera->GetTransform().SetLocalPosition({0.0f, 1.0f, -10.0f});
    return camera;
}

} // namespace Games::Skeleton::Content

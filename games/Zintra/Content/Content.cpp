/*
 * Builds Zintra's content in code and hands it to the asset catalogue: view templates, drawn
 * sprites, sound clips and the scene. RegisterContent ties an address and a load label to a
 * builder function for the templates, sprites and scene, and the catalogue calls that builder
 * later. A template builder makes the object tree first, then attaches the component from
 * Ui::Widgets, Ui::Dialogs or Ui::Screen and, where that needs its parts, passes them through
 * SetTemplateFields. The picture table feeds both the drawn sprites and SpriteNames, so the two
 * cannot drift apart.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiLine.h"
#include "games/Zintra/ZintraModule.h"
#include "shell/ui/SystemTemplates.h"

namespace Games::Zintra::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::Color32;
using Skeleton::Names::ContentAddress;

const Color Background = Color::FromBytes(232, 240, 252);
const Color Accent = Color::FromBytes(104, 84, 200);
// PictureSprite repeats these bytes as a Color32 for the duck's eye and BuildSoftTutorial repeats
// them with an alpha, so a new tone has to be changed in three places.
const Color Ink = Color::FromBytes(40, 36, 70);

// A new shape needs its own case in Inside; without one Inside returns false and the card stays
// blank.
enum class Shape { Circle, Heart, Apple, Duck, Star };

// Name becomes part of the address under which the sprite is registered and is also the sprite's
// own name. Colour fills only the shape, not the card.
struct Picture {
    const char* Name;
    Shape Kind;
    Color32 Colour;
};

// Built once and kept for the whole run, so references into it stay valid. Names must be unique,
// because each one goes into a catalogue address.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures{
        {"CircleRed", Shape::Circle, {230, 60, 60, 255}},     {"CircleBlue", Shape::Circle, {60, 110, 230, 255}},
        {"CircleGreen", Shape::Circle, {60, 180, 90, 255}},   {"CircleYellow", Shape::Circle, {245, 200, 40, 255}},
        {"CirclePink", Shape::Circle, {240, 120, 190, 255}},  {"CircleOrange", Shape::Circle, {245, 140, 40, 255}},
        {"HeartRed", Shape::Heart, {230, 60, 60, 255}},       {"HeartBlue", Shape::Heart, {60, 110, 230, 255}},
        {"HeartGreen", Shape::Heart, {60, 180, 90, 255}},     {"HeartYellow", Shape::Heart, {245, 200, 40, 255}},
        {"HeartPink", Shape::Heart, {240, 120, 190, 255}},    {"HeartOldOrange", Shape::Heart, {245, 140, 40, 255}},
        {"AppleRed", Shape::Apple, {220, 40, 50, 255}},       {"AppleGreen", Shape::Apple, {120, 200, 60, 255}},
        {"AppleYellow", Shape::Apple, {240, 210, 60, 255}},   {"DuckRed", Shape::Duck, {220, 40, 50, 255}},
        {"DuckGreen", Shape::Duck, {120, 200, 60, 255}},      {"DuckYellow", Shape::Duck, {240, 210, 60, 255}},
        {"win", Shape::Star, {250, 200, 40, 255}},            {"winFox", Shape::Star, {245, 140, 40, 255}},
        {"winUnicorn", Shape::Star, {240, 120, 190, 255}},    {"winRocks", Shape::Star, {104, 84, 200, 255}},
    };
    return pictures;
}

// The shape on a white card with rounded corners; rows run from the bottom up.
bool Inside(Shape shape, float x, float y) {
    // The centre of the card is (0, 0) and its edges lie at -1 and 1; each case tests one point
    // against the outline.
    switch (shape) {
    case Shape::Circle: return std::hypot(x, y) < 0.62f;
    case Shape::Heart: {
        // The heart is the curve (x² + y² - c)³ = x²y³, with the difference negative inside. The
        // factor 1.15 shrinks it and the 0.15 moves it down; at the centre a is 0.0225 - 0.35 =
        // -0.3275, whose cube is below 0, so the point is filled.
        const float hx = std::fabs(x) * 1.15f;
        const float hy = y * 1.15f + 0.15f;
        const float a = hx * hx + hy * hy - 0.35f;
        return a * a * a - hx * hx * hy * hy * hy < 0.0f;
    }
    case Shape::Apple:
        // Two circles side by side overlap in the middle and leave a dip at the top, at about y
        // 0.34, where PictureSprite puts the stem.
        return std::hypot(x - 0.22f, y + 0.05f) < 0.45f || std::hypot(x + 0.22f, y + 0.05f) < 0.45f;
    case Shape::Duck:
        // The body is a circle stretched sideways by dividing x by 1.3, so it reaches about 0.55
        // to each side and 0.42 up and down; the head is a smaller circle above it to the right.
        return std::hypot((x + 0.1f) / 1.3f, y + 0.25f) < 0.42f || std::hypot(x - 0.32f, y - 0.3f) < 0.25f;
    case Shape::Star: {
        const float angle = std::atan2(y, x);
        const float r = std::hypot(x, y);
        // The outline's radius swings five times per turn between 0.1 and 0.7. Taking off 1.5708,
        // a quarter turn, puts one point straight up: there the cosine is 1 and the edge 0.7, and
        // 36 degrees further it is -1 and the edge 0.1.
        const float edge = 0.4f + 0.3f * std::cos(5.0f * (angle - 1.5708f));
        return r < edge;
    }
    }
    return false;
}

// Paints a pixel in layers: card, shape, then the details of the apple and the duck. A later test
// overwrites an earlier one, so the order decides what lies on top.
std::shared_ptr<const Engine::Ui::Sprite> PictureSprite(const Picture& picture) {
    constexpr int Size = 128;
    const Color32 card{255, 255, 255, 255};
    const Color32 ink{40, 36, 70, 255};
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Color32{0, 0, 0, 0});
    for (int py = 0; py < Size; ++py) {
        for (int px = 0; px < Size; ++px) {
            const float radius = 18.0f;
            // The nearest point of the inner square, 18 pixels in from the edges. Pixel (0, 0) has
            // its middle at 0.5, clamps to 18 and lies 24.7 away, so it is skipped and stays
            // transparent; pixel (64, 0) lies 17.5 away and belongs to the card.
            const float cx = std::clamp(px + 0.5f, radius, Size - radius);
            const float cy = std::clamp(py + 0.5f, radius, Size - radius);
            if (std::hypot(px + 0.5f - cx, py + 0.5f - cy) > radius) continue;
            // Taking the middle of the pixel keeps the picture symmetric: column 0 gives -0.992
            // and column 127 gives 0.992.
            const float x = (px + 0.5f) / Size * 2.0f - 1.0f;
            const float y = (py + 0.5f) / Size * 2.0f - 1.0f;
            Color32 pixel = card;
            if (Inside(picture.Kind, x, y)) pixel = picture.Colour;
            // The stem and the leaf reach past the two circles, so they are tested apart from
            // Inside.
            if (picture.Kind == Shape::Apple && std::fabs(x - 0.05f) < 0.04f && y > 0.35f && y < 0.62f) pixel = {110, 70, 40, 255};
            if (picture.Kind == Shape::Apple && std::hypot(x - 0.2f, y - 0.55f) < 0.1f) pixel = {70, 160, 60, 255};
            if (picture.Kind == Shape::Duck && std::hypot(x - 0.38f, y - 0.36f) < 0.05f) pixel = ink;
            if (picture.Kind == Shape::Duck && x > 0.52f && x < 0.72f && std::fabs(y - 0.26f) < 0.06f) pixel = {245, 150, 40, 255};
            texture->SetPixel(px, py, pixel);
        }
    }
    return Engine::Ui::Sprite::FromTexture(picture.Name, std::move(texture));
}

// Min and max are fractions of the parent's rectangle, counted from its lower left corner. Images
// made here take no rays, so they do not show up in the hits that
// ScreenZintra::FindWidgetCandidate walks through.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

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

// The picture itself is the root's image and the only thing that takes rays; the two overlays
// lie over it without taking any.
void BuildCandidate(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({230.0f, 230.0f});
    // WidgetCandidate must sit on the same object as the image that takes rays, because the screen
    // looks for it on the hit object itself. The overlays are not switched off here;
    // WidgetCandidate::BuildView does that.
    auto* face = root.AddComponent<Engine::Ui::Image>();
    face->SetRaycastTarget(true);
    auto* selected = AddImage(root, "ImageSelected", Color::FromBytes(60, 200, 110, 110), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* wrong = AddImage(root, "ImageWrongSelected", Color::FromBytes(240, 70, 70, 150), {0.0f, 0.0f}, {1.0f, 1.0f});
    root.AddComponent<Ui::Widgets::WidgetCandidate>()->SetTemplateFields(face, selected, wrong);
}

// The rectangle has no size of its own: WidgetLine::BuildView moves the object to the start of the
// line and gives the points relative to it.
void BuildLine(SceneObject& root, Color color) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto* line = root.AddComponent<Engine::Ui::UiLine>();
    line->SetColor(color);
    line->SetWidth(14.0f);
    line->SetRaycastTarget(false);
    root.AddComponent<Ui::Widgets::WidgetLine>()->SetTemplateFields(line);
}

// A cell of the level tracker. It is anchored at the middle of its container because
// WidgetProgressTracker::BuildView places cells by their distance from there and reads their
// widths from this size.
template <class Cell>
void BuildCell(SceneObject& root, float size, Color color, bool numbered) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({size, size});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    Engine::Ui::Text* number = nullptr;
    // The font follows the cell, cut to a whole number: a size of 90 gives 40. A cell without a
    // number passes a null label on, which SetNumber accepts.
    if (numbered) number = AddLabel(root, "LabelNumber", "", static_cast<int>(size * 0.45f), {0.0f, 0.0f}, {1.0f, 1.0f}, Color::White());
    else AddImage(root, "Tick", Color::White(), {0.3f, 0.3f}, {0.7f, 0.7f});
    root.AddComponent<Cell>()->SetTemplateFields(number);
}

// The layout group puts the pictures one below another as WidgetCandidates adds them, so their
// shuffled order is the order on the screen.
void BuildColumn(SceneObject& column) {
    auto* layout = column.AddComponent<Engine::Ui::VerticalLayoutGroup>();
    layout->Spacing = 28.0f;
    layout->SetChildAlignment(Engine::Ui::ChildAlignment::MiddleCenter);
    column.AddComponent<Ui::Widgets::WidgetCandidates>();
}

void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* background = root.AddComponent<Engine::Ui::Image>();
    background->SetColor(Background);
    background->SetRaycastTarget(false);
    AddLabel(root, "Title", ModuleTraits::Name, 60, {0.05f, 0.94f}, {0.95f, 0.99f}, Accent);

    auto* trackerObject = Engine::Ui::CreateUiObject("WidgetProgressTracker", &root);
    Engine::Ui::RectOf(*trackerObject).Stretch({0.0f, 0.86f}, {1.0f, 0.93f});
    // A point without size in the middle of the strip, from which the tracker counts its cells to
    // the left and right; the current level's cell stays there.
    auto* cells = Engine::Ui::CreateUiObject("ContainerItems", trackerObject);
    Engine::Ui::RectOf(*cells).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Engine::Ui::RectOf(*cells).SetSizeDelta({0.0f, 0.0f});
    auto* tracker = trackerObject->AddComponent<Ui::Widgets::WidgetProgressTracker>();
    tracker->SetTemplateFields(&cells->GetTransform(), 14.0f);

    auto* iqObject = Engine::Ui::CreateUiObject("WidgetLevelIq", &root);
    Engine::Ui::RectOf(*iqObject).Stretch({0.1f, 0.79f}, {0.9f, 0.84f});
    AddImage(*iqObject, "Background", Color::FromBytes(200, 206, 230), {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* fill = AddImage(*iqObject, "Fill", Accent, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* slider = iqObject->AddComponent<Engine::Ui::Slider>();
    slider->SetFillRect(&Engine::Ui::RectOf(fill->GetSceneObject()));
    // The slider only shows the score; WidgetLevelIq sets its value, and the player cannot drag
    // it.
    slider->SetInteractable(false);
    auto* required = AddLabel(*iqObject, "LabelRequired", "", 40, {0.0f, 0.0f}, {1.0f, 1.0f}, Color::White());
    auto* levelIq = iqObject->AddComponent<Ui::Widgets::WidgetLevelIq>();
    levelIq->SetTemplateFields(slider, required);

    auto* left = Engine::Ui::CreateUiObject("WidgetCandidatesLeft", &root);
    Engine::Ui::RectOf(*left).Stretch({0.06f, 0.14f}, {0.42f, 0.77f});
    BuildColumn(*left);
    auto* right = Engine::Ui::CreateUiObject("WidgetCandidatesRight", &root);
    Engine::Ui::RectOf(*right).Stretch({0.58f, 0.14f}, {0.94f, 0.77f});
    BuildColumn(*right);
    // Above the columns; the lines take no rays.
    auto* lines = Engine::Ui::CreateUiObject("PivotLineContainer", &root);
    Engine::Ui::RectOf(*lines).Stretch();
    AddLabel(root, "Hint", "Drag from a picture to its partner", 36, {0.05f, 0.09f}, {0.95f, 0.13f}, Ink);
    root.AddComponent<Ui::Screen::ScreenZintra>()->SetTemplateFields(tracker, &lines->GetTransform(),
                                                                     left->GetComponent<Ui::Widgets::WidgetCandidates>(),
                                                                     right->GetComponent<Ui::Widgets::WidgetCandidates>(), levelIq);
}

void BuildWinDialog(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* panel = Engine::Ui::CreateUiObject("Panel", &root);
    Engine::Ui::RectOf(*panel).Stretch({0.1f, 0.25f}, {0.9f, 0.75f});
    panel->AddComponent<Engine::Ui::Image>()->SetColor(Color::White());
    AddLabel(*panel, "Title", "Level complete!", 72, {0.05f, 0.85f}, {0.95f, 0.97f}, Accent);
    auto* faceObject = Engine::Ui::CreateUiObject("ImageFace", panel);
    Engine::Ui::RectOf(*faceObject).SetAnchors({0.5f, 0.6f}, {0.5f, 0.6f});
    Engine::Ui::RectOf(*faceObject).SetSizeDelta({320.0f, 320.0f});
    auto* face = faceObject->AddComponent<Engine::Ui::Image>();
    face->SetRaycastTarget(false);
    auto* current = AddLabel(*panel, "LabelCurrentIq", "", 52, {0.05f, 0.31f}, {0.95f, 0.41f}, Ink);
    auto* best = AddLabel(*panel, "LabelBestIq", "", 40, {0.05f, 0.23f}, {0.95f, 0.31f}, Color::FromBytes(120, 120, 150));
    auto* buttonObject = Engine::Ui::CreateUiObject("ButtonContinue", panel);
    auto* button = App::Runtime::Templates::BuildWidgetButton(*buttonObject);
    Engine::Ui::RectOf(*buttonObject).SetAnchors({0.5f, 0.11f}, {0.5f, 0.11f});
    // The animation only lies ready here; DialogZintraWin::BuildView starts it by the same
    // ShowSequence name. It scales the panel, not the root, from 0.8 to 1, and OutBack goes
    // slightly past 1 before it settles.
    auto* animator = root.AddComponent<NodwickAnimations::NodwickAnimator>();
    animator->AddAnimation(NodwickAnimations::TweenAnimation(Ui::Dialogs::DialogZintraWin::ShowSequence)
                               .Add(NodwickAnimations::TweenData()
                                        .SetTarget(panel)
                                        .SetDuration(0.3f)
                                        .SetAnimationType(NodwickAnimations::AnimationType::TransformScale)
                                        .SetStartValueType(NodwickAnimations::StartValueType::ApplyOnTweenStart)
                                        .SetStartValue(0.8f)
                                        .SetEndValue(1.0f)
                                        .SetEase(NodwickAnimations::EaseWrapper::OutBack)));
    root.AddComponent<Ui::Dialogs::DialogZintraWin>()->SetTemplateFields(animator, face, current, best, button);
}

// A strip of text at the bottom; nothing in it takes rays, so play goes on under it.
void BuildSoftTutorial(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    // The strip ends at 0.085 of the height, below the screen's hint, which starts at 0.09, and
    // its columns, which start at 0.14.
    AddImage(root, "Strip", Color::FromBytes(40, 36, 70, 200), {0.0f, 0.0f}, {1.0f, 0.085f});
    auto* label = AddLabel(root, "LabelTutorial", "", 38, {0.04f, 0.0f}, {0.96f, 0.085f}, Color::White());
    root.AddComponent<Ui::Dialogs::DialogZintraSoftTutorial>()->SetTemplateFields(label);
}

} // namespace

const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const auto& picture : Pictures()) made.emplace_back(picture.Name);
        return made;
    }();
    return names;
}

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    using namespace Ui::Widgets;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Zintra_ObjectsLabel};
    // Holds id by reference, so it is only good during this call; the registered builders must not
    // capture it.
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };

    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Accent;
    style.Melody = {0, 5, 9, 12, 9, 5, 7, 4};
    catalogue.RegisterTemplate(address(ResourceMap::ScreenZintra), objects, &BuildScreen);
    // The style is copied into the builder because the builder can run after this function has
    // returned and its local style is gone.
    catalogue.RegisterTemplate(address(ResourceMap::DialogZintraPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogZintraPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(address(ResourceMap::DialogZintraSoftTutorial), objects, &BuildSoftTutorial);
    catalogue.RegisterTemplate(address(ResourceMap::DialogZintraWin), objects, &BuildWinDialog);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetCandidate), objects, &BuildCandidate);
    // The two line templates differ only in colour; ScreenZintra::TryMatch picks one by whether
    // the ids agree.
    catalogue.RegisterTemplate(address(ResourceMap::WidgetLineCorrect), objects,
                               [](SceneObject& root) { BuildLine(root, Color::FromBytes(60, 190, 100)); });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetLineIncorrect), objects,
                               [](SceneObject& root) { BuildLine(root, Color::FromBytes(230, 70, 70)); });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetProgressTrackerItemCompleted), objects, [](SceneObject& root) {
        BuildCell<WidgetProgressTrackerItemCompleted>(root, 70.0f, Color::FromBytes(90, 190, 120), false);
    });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetProgressTrackerItemInProgress), objects, [](SceneObject& root) {
        BuildCell<WidgetProgressTrackerItemInProgress>(root, 120.0f, Color::FromBytes(245, 150, 40), true);
    });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetProgressTrackerItemNotStarted), objects, [](SceneObject& root) {
        BuildCell<WidgetProgressTrackerItemNotStarted>(root, 90.0f, Color::FromBytes(170, 176, 200), true);
    });

    // The theme goes under the music label and the other clips under the sounds label, so the two
    // groups can be loaded apart.
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Zintra_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Zintra_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::DialogWinShow), {ResourceMap::Zintra_SoundsLabel}, ResourceMap::DialogWinShow, {12, 16, 19, 24});
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MatchSuccess), {ResourceMap::Zintra_SoundsLabel}, ResourceMap::MatchSuccess, {16, 19});
    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MatchWrong), {ResourceMap::Zintra_SoundsLabel}, ResourceMap::MatchWrong, {-2, -4});
    // Drawn at the first load of the sprites label, not when the module registers.
    for (const auto& picture : Pictures()) {
        catalogue.RegisterDeferred<Engine::Ui::Sprite>(address(picture.Name), {ResourceMap::Zintra_SpritesLabel}, picture.Name,
                                                       [picture] { return PictureSprite(picture); });
    }
    // The scene is given a camera and a provider object, which carries the skeleton's shared name
    // for it and receives the camera here.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Zintra_ScenesLabel}, [](Engine::Scene& scene) {
        auto* camera = Skeleton::Content::BuildSceneCamera(scene);
        auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
        holder->AddComponent<SceneProvider::ZintraSceneProvider>()->SetTemplateFields(camera);
    });
}

} // namespace Games::Zintra::Content

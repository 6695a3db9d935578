/*
 * Builds Karvossa's content in code and registers it with the asset catalogue. RegisterContent is
 * the entry point: it ties addresses to builder functions, which fill an empty root object with
 * images, labels and the widget component once a template is needed. Faces, coins and the
 * selection ring are painted pixel by pixel into textures. The table behind Faces is shared by the
 * templates, their idle motions and FaceTemplateNames, so a face added there reaches all three.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Karvossa/KarvossaModule.h"

namespace Games::Karvossa::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Engine::Render::Color32;
using Skeleton::Names::ContentAddress;

const Color Background = Color::FromBytes(246, 226, 196);
const Color Wood = Color::FromBytes(150, 96, 58);
const Color Ink = Color::FromBytes(60, 36, 24);

enum class Eyes { Dots, Closed, Angry, Glasses, Wide, Tears, Hearts, Devil };
enum class Mouth { Smile, Frown, Kiss, Open, Flat, Grin };

struct FaceLook {
    const char* Name;
    Color32 Skin;
    Eyes EyeKind;
    Mouth MouthKind;
};

// The faces drawn here, by the names the item definitions use.
const std::array<FaceLook, 8>& Faces() {
    // The order matters: RegisterContent passes a face's index on as its kind, which picks the
    // idle motion. Being static, the array outlives the template functions that keep references
    // into it.
    static const std::array<FaceLook, 8> faces{{
        {"Face happy 01 Variant", {255, 210, 70, 255}, Eyes::Dots, Mouth::Smile},
        {"Face angry 01 Variant", {240, 96, 70, 255}, Eyes::Angry, Mouth::Frown},
        {"Face cry 01 Variant", {120, 180, 240, 255}, Eyes::Tears, Mouth::Frown},
        {"Face kiss 01 Variant", {250, 160, 200, 255}, Eyes::Closed, Mouth::Kiss},
        {"Face sunglasses Variant", {255, 190, 90, 255}, Eyes::Glasses, Mouth::Grin},
        {"Face surprise 01 Variant", {170, 230, 150, 255}, Eyes::Wide, Mouth::Open},
        {"Face devil smile Variant", {170, 110, 220, 255}, Eyes::Devil, Mouth::Grin},
        {"Face hearts 01 Variant", {255, 236, 120, 255}, Eyes::Hearts, Mouth::Smile},
    }};
    return faces;
}

// Paints the face in layers, pixel by pixel: skin and outline, then the eyes, then the mouth. A
// later test overwrites an earlier one, so the order of the tests is the order of the layers.
std::shared_ptr<const Engine::Ui::Sprite> FaceSprite(const FaceLook& look) {
    constexpr int Size = 96;
    const Color32 ink{60, 36, 24, 255};
    const Color32 white{255, 255, 255, 255};
    const Color32 red{220, 40, 60, 255};
    const Color32 blue{60, 140, 250, 255};
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Color32{0, 0, 0, 0});
    // With the half-pixel offset below, pixel centres run from -47.5 to 47.5, so the face is
    // symmetric about zero.
    const float c = Size / 2.0f;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            // Rows run from the bottom up: py > 0 is the upper half.
            const float px = x + 0.5f - c;
            const float py = y + 0.5f - c;
            const float r = std::hypot(px, py);
            // Pixels beyond radius 45 keep the transparent fill. Between 42.5 and 45 lies the
            // outline; inside that is skin.
            if (r > 45.0f) continue;
            Color32 pixel = r > 42.5f ? ink : look.Skin;
            // Each pixel is tested against both eyes, centred at (-15, 10) and (15, 10). For
            // example, x = 63, y = 58 gives px = 15.5, py = 10.5, which is (0.5, 0.5) from the
            // right eye and so inside its dot.
            for (float side : {-1.0f, 1.0f}) {
                const float ex = px - side * 15.0f;
                const float ey = py - 10.0f;
                const float er = std::hypot(ex, ey);
                switch (look.EyeKind) {
                case Eyes::Dots: if (er < 5.0f) pixel = ink; break;
                // A lid about 3 pixels thick that sinks towards its ends: its middle line is at ey
                // = 0 in the centre and at -0.72 where ex is 6.
                case Eyes::Closed: if (std::fabs(ey + 0.02f * ex * ex) < 1.6f && std::fabs(ex) < 7.0f) pixel = ink; break;
                case Eyes::Angry:
                    if (er < 4.5f) pixel = ink;
                    if (std::fabs(ey - 9.0f + side * ex * 0.5f) < 1.8f && std::fabs(ex) < 8.0f) pixel = ink;
                    break;
                case Eyes::Glasses:
                    // A lens covers px from 4 to 26 on its side, which leaves a gap in the middle.
                    // The bridge below spans px from -6 to 6 and so overlaps both lenses; it does
                    // not depend on side, so painting it twice changes nothing.
                    if (std::fabs(ex) < 11.0f && ey > -6.0f && ey < 6.0f) pixel = ink;
                    if (std::fabs(py - 12.0f) < 1.5f && std::fabs(px) < 6.0f) pixel = ink;
                    break;
                case Eyes::Wide:
                    // White goes first; in the other order it would cover the pupil.
                    if (er < 9.0f) pixel = white;
                    if (er < 4.5f) pixel = ink;
                    break;
                case Eyes::Tears:
                    if (er < 4.5f) pixel = ink;
                    // The stream starts at ey = -6, just below the eye of radius 4.5, and runs
                    // down to -22, which is py = -12.
                    if (std::fabs(ex) < 3.0f && ey < -6.0f && ey > -22.0f) pixel = blue;
                    break;
                case Eyes::Hearts: {
                    const float hx = std::fabs(ex);
                    const float hy = ey;
                    // Taking the absolute value of ex mirrors one half of the heart. Two circles
                    // of radius 4.5 form the top; below hy = 2 the half width shrinks from 8 by
                    // 0.9 per unit, leaving 0.8 at hy = -6 and nothing from about -6.9.
                    if ((std::hypot(hx - 3.5f, hy - 2.0f) < 4.5f) || (hy < 2.0f && hy > -8.0f + hx * 0.0f && hx < 8.0f - (2.0f - hy) * 0.9f))
                        pixel = red;
                    break;
                }
                case Eyes::Devil:
                    if (er < 4.5f) pixel = ink;
                    // A horn is 6 wide to either side of px = 30 or -30 at py = 30 and loses half
                    // a unit per row, so 4 is left at py = 34. The radius test keeps it near the
                    // rim, where it paints over the outline; the disc test above has already cut
                    // off what lies beyond 45.
                    if (std::fabs(px - side * 30.0f) < 6.0f - (py - 30.0f) * 0.5f && py > 30.0f && r > 36.0f) pixel = red;
                    break;
                }
            }
            const float my = py + 14.0f;
            switch (look.MouthKind) {
            // The lower arc of a circle of radius 16 around my = 10. Its lowest point is at my =
            // -6; the limit my < 4 removes the rest of the circle.
            case Mouth::Smile: if (std::fabs(std::hypot(px, my - 10.0f) - 16.0f) < 2.0f && my < 4.0f) pixel = ink; break;
            case Mouth::Grin:
                // The ink shape comes first and the white band then covers its top, from my = -2.5
                // to 2, leaving ink underneath as the lip.
                if (std::hypot(px, my - 8.0f) < 17.0f && my < 2.0f) pixel = ink;
                if (std::hypot(px, my - 8.0f) < 17.0f && my < 2.0f && my > -2.5f) pixel = white;
                break;
            // The circle's centre is below the mouth line, so the part kept above my = -4 is its
            // top, with the ends hanging down.
            case Mouth::Frown: if (std::fabs(std::hypot(px, my + 14.0f) - 14.0f) < 2.0f && my > -4.0f) pixel = ink; break;
            case Mouth::Kiss: if (std::fabs(std::hypot(px, my) - 5.0f) < 1.8f) pixel = red; break;
            // Scaling px by 0.8 stretches the circle into an oval 10 wide and 8 high to either
            // side of its centre.
            case Mouth::Open: if (std::hypot(px * 0.8f, my) < 8.0f) pixel = ink; break;
            case Mouth::Flat: if (std::fabs(my) < 1.8f && std::fabs(px) < 12.0f) pixel = ink; break;
            }
            texture->SetPixel(x, y, pixel);
        }
    }
    return Engine::Ui::Sprite::FromTexture(look.Name, std::move(texture));
}

// A disc of the colour with a soft edge.
std::shared_ptr<const Engine::Ui::Sprite> DiscSprite(std::string name, Color32 fill, Color32 rim) {
    constexpr int Size = 64;
    auto texture = std::make_shared<Engine::Render::Texture>(Size, Size, Color32{0, 0, 0, 0});
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            float r = std::hypot(x + 0.5f - Size / 2.0f, y + 0.5f - Size / 2.0f);
            if (r > 31.0f) continue;
            // The fill reaches radius 26 and the rim the next 5 pixels; farther out stays
            // transparent. A fill with zero alpha leaves just the ring, which is how BuildItem
            // gets its selection marker.
            texture->SetPixel(x, y, r > 26.0f ? rim : fill);
        }
    }
    return Engine::Ui::Sprite::FromTexture(std::move(name), std::move(texture));
}

// The corners min and max are fractions of the parent, and values outside 0 to 1 reach past its
// edges. Rays are off unless asked for, so decoration does not take taps meant for a shelf.
Engine::Ui::Image* AddImage(SceneObject& parent, const char* name, Color color, glm::vec2 min, glm::vec2 max,
                            std::shared_ptr<const Engine::Ui::Sprite> sprite = nullptr, bool rays = false) {
    auto* object = Engine::Ui::CreateUiObject(name, &parent);
    Engine::Ui::RectOf(*object).Stretch(min, max);
    auto* image = object->AddComponent<Engine::Ui::Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    image->SetRaycastTarget(rays);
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

// The idle motion of a face: the faces take turns between breathing (a slow swell), a tilt from
// side to side and both, so a shelf of them does not move in step. Every curve starts and ends
// at rest, which is the pose a marked face is put back into.
std::vector<Engine::Animation::ClipCurve> FaceCurves(std::size_t kind) {
    using Engine::Animation::ClipProperty;
    std::vector<Engine::Animation::ClipCurve> curves;
    // The remainder picks the motion: 0 swells, 1 tilts, 2 does both. Kind 4 gives 1 and so just
    // tilts; kind 5 gives 2 and gets all three curves.
    if (kind % 3 != 1) {
        // Both axes get the same keys, so the face swells evenly, by 7 percent at its peak.
        for (auto axis : {ClipProperty::LocalScaleX, ClipProperty::LocalScaleY})
            curves.push_back({"", axis, Engine::AnimationCurve{{0.0f, 1.0f}, {0.6f, 1.07f}, {1.2f, 1.0f}}});
    }
    if (kind % 3 != 0) {
        curves.push_back({"", ClipProperty::LocalEulerZ, Engine::AnimationCurve{{0.0f, 0.0f}, {0.3f, 7.0f}, {0.9f, -7.0f}, {1.2f, 0.0f}}});
    }
    return curves;
}

// A face whose short clip loops while it is not selected.
void BuildFace(SceneObject& root, const FaceLook& look, std::size_t kind) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({110.0f, 110.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    // The sprite is painted anew for every face object built; nothing here keeps it for the next
    // one.
    image->SetSprite(FaceSprite(look));
    image->SetRaycastTarget(false);
    Engine::Animation::AnimationClip clip;
    clip.Name = std::string(look.Name) + " Idle";
    // Equal to the last key time in FaceCurves, where the curves are back at rest, so the loop
    // restarts without a jump. Change the two together.
    clip.Length = 1.2f;
    clip.Loop = true;
    clip.Curves = FaceCurves(kind);
    root.AddComponent<Engine::Animation::Animation>(clip);
    root.AddComponent<App::Runtime::Ui::Widgets::WidgetEmpty>();
}

// Place 0 is at the wall: the left end of a left shelf, the right end of a right one. The shelf's
// panel is the only thing that takes rays, so a tap anywhere on it (items included) is its tap.
void BuildShelf(SceneObject& root, bool left) {
    Engine::Ui::MakeUiObject(root).SetSizeDelta({497.0f, 420.0f});
    auto* panel = root.AddComponent<Engine::Ui::Image>();
    panel->SetColor(Color::FromBytes(255, 246, 232, 150));
    panel->SetRaycastTarget(true);
    AddImage(root, "Plank", Wood, {0.03f, 0.18f}, {0.97f, 0.26f});
    // The wall takes the outer 3 percent of the shelf, on the side where place 0 is.
    AddImage(root, "Wall", Color::FromBytes(120, 74, 44), left ? glm::vec2{0.0f, 0.18f} : glm::vec2{0.97f, 0.18f},
             left ? glm::vec2{0.03f, 0.8f} : glm::vec2{1.0f, 0.8f});
    std::array<Engine::Transform*, 4> places{};
    for (int i = 0; i < 4; ++i) {
        auto* pivot = Engine::Ui::CreateUiObject("Place" + std::to_string(i), &root);
        // Places are 0.233 of the width apart, from 0.15 to 0.849. On a left shelf place 0 is at
        // 0.15; on a right one 3 - i turns the order round, so place 0 is at 0.849.
        const float x = 0.15f + 0.233f * static_cast<float>(left ? i : 3 - i);
        // Equal anchors and a zero size make the place a bare point for items to be attached to.
        Engine::Ui::RectOf(*pivot).SetAnchors({x, 0.45f}, {x, 0.45f});
        Engine::Ui::RectOf(*pivot).SetSizeDelta({0.0f, 0.0f});
        places[static_cast<std::size_t>(i)] = &pivot->GetTransform();
    }
    root.AddComponent<Ui::Widgets::WidgetShelf>()->SetTemplateFields(places);
}

void BuildItem(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({110.0f, 110.0f});
    // The ring reaches 12 percent past the item on all sides: 13.2 units of 110, so it shows
    // around the face.
    auto* marker = AddImage(root, "Selected", Color::White(), {-0.12f, -0.12f}, {1.12f, 1.12f},
                            DiscSprite("SelectedRing", {255, 255, 255, 0}, {255, 120, 40, 255}));
    auto* pivot = Engine::Ui::CreateUiObject("PivotItem", &root);
    Engine::Ui::RectOf(*pivot).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    Engine::Ui::RectOf(*pivot).SetSizeDelta({0.0f, 0.0f});
    // An item starts unselected. The widget gets the marker's object so that it can switch it on
    // later.
    marker->GetSceneObject().SetActive(false);
    root.AddComponent<Ui::Widgets::WidgetKarvossaItem>()->SetTemplateFields(&marker->GetSceneObject(), &pivot->GetTransform());
}

void BuildCollectedItem(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSizeDelta({90.0f, 90.0f});
    auto* image = root.AddComponent<Engine::Ui::Image>();
    image->SetSprite(DiscSprite("Coin", {255, 208, 64, 255}, {210, 150, 30, 255}));
    image->SetRaycastTarget(false);
    root.AddComponent<Ui::Widgets::WidgetKarvossaCollectedItem>();
}

void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    auto* background = root.AddComponent<Engine::Ui::Image>();
    background->SetColor(Background);
    background->SetRaycastTarget(false);
    AddLabel(root, "Title", ModuleTraits::Name, 64, {0.05f, 0.92f}, {0.95f, 0.98f}, Ink);
    auto* coin = AddImage(root, "PivotMatchedFace", Color::White(), {0.36f, 0.84f}, {0.36f, 0.84f},
                          DiscSprite("Coin", {255, 208, 64, 255}, {210, 150, 30, 255}));
    // The coin's two anchor corners are the same point, so its stretched area is empty and this
    // call alone gives it a size.
    Engine::Ui::RectOf(coin->GetSceneObject()).SetSizeDelta({110.0f, 110.0f});
    auto* matches = AddLabel(root, "LabelMatches", "0", 72, {0.42f, 0.81f}, {0.7f, 0.87f}, Ink);
    matches->SetAlignment(Engine::Ui::TextAlignment::MiddleLeft);
    AddLabel(root, "Hint", "Tap a shelf, then another: four alike clear", 36, {0.04f, 0.04f}, {0.96f, 0.09f}, Ink);
    auto* shelves = Engine::Ui::CreateUiObject("ContainerShelves", &root);
    Engine::Ui::RectOf(*shelves).Stretch({0.03f, 0.11f}, {0.97f, 0.78f});
    // Two columns: even shelves on the left, odd ones on the right, rows from the top down.
    auto* grid = shelves->AddComponent<Engine::Ui::GridLayoutGroup>();
    // The same size as the root in BuildShelf; keep the two equal. Two columns and one gap come to
    // 1014 units across.
    grid->CellSize = {497.0f, 420.0f};
    grid->Spacing = {20.0f, 13.0f};
    grid->GridConstraint = Engine::Ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->ConstraintCount = 2;
    grid->SetChildAlignment(Engine::Ui::ChildAlignment::UpperCenter);
    // A separate container over the whole screen, so items need not be children of one shelf. It
    // has no image of its own that could take a tap from the shelves.
    auto* items = Engine::Ui::CreateUiObject("ContainerItems", &root);
    Engine::Ui::RectOf(*items).Stretch();
    root.AddComponent<Ui::Screen::ScreenKarvossa>()->SetTemplateFields(&shelves->GetTransform(), &items->GetTransform(),
                                                                       &coin->GetSceneObject().GetTransform(), matches);
}

} // namespace

const std::vector<std::string>& FaceTemplateNames() {
    // Made on the first call, in the order of Faces, and kept for the program's life, so callers
    // may hold on to the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const auto& face : Faces()) made.emplace_back(face.Name);
        return made;
    }();
    return names;
}

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    using Generated::ResourceMap;
    const std::string id = ModuleTraits::Id;
    const std::vector<std::string> objects{ResourceMap::Karvossa_ObjectsLabel};
    // Refers to the local id, so it must be called within this function; the template functions
    // stored below do not capture it.
    auto address = [&id](std::string_view name) { return ContentAddress(id, name); };

    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Wood;
    style.Melody = {0, 4, 7, 4, 9, 7, 4, 2};
    catalogue.RegisterTemplate(address(ResourceMap::ScreenKarvossa), objects, &BuildScreen);
    // The style is captured by value because the template can be built after this function has
    // returned and its local is gone.
    catalogue.RegisterTemplate(address(ResourceMap::DialogKarvossaPrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogKarvossaPrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    // Both shelves come from one builder; the flag mirrors the wall and the order of the places.
    catalogue.RegisterTemplate(address(ResourceMap::WidgetShelfLeft), objects, [](SceneObject& root) { BuildShelf(root, true); });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetShelfRight), objects, [](SceneObject& root) { BuildShelf(root, false); });
    catalogue.RegisterTemplate(address(ResourceMap::WidgetItem), objects, &BuildItem);
    catalogue.RegisterTemplate(address(ResourceMap::WidgetCollectedItem), objects, &BuildCollectedItem);
    for (std::size_t kind = 0; kind < Faces().size(); ++kind) {
        const auto& face = Faces()[kind];
        // Capturing face by reference is fine beyond the loop, since it is bound to an element of
        // the static array and not to a copy. The index is captured by value because it changes
        // with the next round.
        catalogue.RegisterTemplate(address(face.Name), objects, [&face, kind](SceneObject& root) { BuildFace(root, face, kind); });
    }

    Skeleton::Content::RegisterMelodyClip(catalogue, address(ResourceMap::MainTheme), {ResourceMap::Karvossa_MusicLabel}, ResourceMap::MainTheme, style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, address(ResourceMap::ButtonClick), {ResourceMap::Karvossa_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, address(ResourceMap::Sprite), {ResourceMap::Karvossa_SpritesLabel}, ResourceMap::Sprite, "K", Wood);
    // The camera is built first because the provider, which is how the game reaches it, is given
    // its pointer at once.
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(id), {ResourceMap::Karvossa_ScenesLabel}, [](Engine::Scene& scene) {
        auto* camera = Skeleton::Content::BuildSceneCamera(scene);
        auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
        holder->AddComponent<SceneProvider::KarvossaSceneProvider>()->SetTemplateFields(camera);
    });
}

} // namespace Games::Karvossa::Content

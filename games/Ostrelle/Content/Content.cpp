// Ostrelle's content, made by code: a round head with a face, turned by its neck, on shoulders
// in a soft room; a screen with no background of its own so the head shows through, the bubble,
// the privacy dialog, the example object, the music, the click and the sprite.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Ostrelle/OstrelleModule.h"

namespace Games::Ostrelle::Content {

namespace {

using Engine::Color;
using Engine::SceneObject;
using Generated::ResourceMap;

// ContentAddress combines the module's Id with the given name. The templates, both sounds and the
// sprite below are registered under addresses built here, while the scene takes its address from
// SceneAddress.
std::string Address(std::string_view name) { return Skeleton::Names::ContentAddress(ModuleTraits::Id, name); }

// The reference point of the bubbles sits over the head, a little left of the screen's middle.
constexpr glm::vec2 ContainerPosition{-250.0f, 80.0f};
// The body, the neck and the face camera are all placed from this one value, so changing it moves
// shoulders, head and close-up together and the head stays seated on the shoulders.
constexpr glm::vec3 NeckPosition{-0.75f, 0.25f, 0.0f};

// The name serves both the child object and its mesh. The builder's coordinates become local to
// the new child, so a mesh made for the neck turns with the neck.
SceneObject* AddMesh(SceneObject& parent, const char* name, const Engine::Render::MeshBuilder& builder) {
    auto* object = SceneObject::Create(name, &parent);
    object->AddComponent<Engine::Render::MeshFilter>(builder.Build(name));
    object->AddComponent<Engine::Render::MeshRenderer>();
    return object;
}

// The min and max corners are fractions of the parent: {0.04, 0.9} to {0.96, 0.97} gives a strip
// 92% as wide and 7% as high as the parent. Rays are switched off so that a label never takes the
// pointer from the graphic it lies on.
Engine::Ui::Text* AddText(SceneObject& parent, const char* name, std::string text, int fontSize, Color color, glm::vec2 min, glm::vec2 max) {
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

// Nothing on the screen takes rays but the bubbles, and nothing covers the head.
void BuildScreen(SceneObject& root) {
    Engine::Ui::MakeUiObject(root).Stretch();
    AddText(root, "LabelHint", "Move the pointer: the head follows it", 44, Color::FromBytes(70, 60, 90), {0.04f, 0.9f}, {0.96f, 0.97f});
    auto* container = Engine::Ui::CreateUiObject("ContainerBubbles", &root);
    // The small size draws nothing; what counts is the position. ScreenOstrelle reads this
    // anchored position as the reference point and hangs the bubbles under this object, so moving
    // it shifts both the arc and the point where the head rests. The marker below has the same
    // central anchors, which keeps both positions measured from one origin.
    auto& rect = Engine::Ui::RectOf(*container);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetSize({10.0f, 10.0f});
    rect.SetAnchoredPosition(ContainerPosition);
    auto* marker = Engine::Ui::CreateUiObject("DebugView", &root);
    auto& markerRect = Engine::Ui::RectOf(*marker);
    markerRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    markerRect.SetSize({24.0f, 24.0f});
    auto* dot = marker->AddComponent<Engine::Ui::Image>();
    dot->SetColor(Color{0.9f, 0.3f, 0.4f, 0.6f});
    // GetRelativeValues puts the marker right at the pointer, so a dot that took rays would cover
    // the bubbles just when they should light up.
    dot->SetRaycastTarget(false);
    // Both parameters are SceneObject pointers, so the compiler would accept them swapped: the
    // container comes first, then the marker.
    root.AddComponent<Ui::Screen::ScreenOstrelle>()->SetTemplateFields(container, marker);
}

void BuildBubble(SceneObject& root) {
    auto& rect = Engine::Ui::MakeUiObject(root);
    rect.SetSize({300.0f, 120.0f});
    // This image keeps its default ray setting, unlike the glow and the label, because it is the
    // surface the pointer enters and leaves.
    root.AddComponent<Engine::Ui::Image>()->SetColor(Color::FromBytes(255, 255, 255));
    auto* inside = Engine::Ui::CreateUiObject("SelectorInside", &root);
    // On the 300 by 120 bubble these fractions leave 12 units at each side and 9.6 above and
    // below, so the white image stays visible as a rim around the glow.
    Engine::Ui::RectOf(*inside).Stretch({0.04f, 0.08f}, {0.96f, 0.92f});
    auto* glow = inside->AddComponent<Engine::Ui::Image>();
    glow->SetColor(Color::FromBytes(120, 90, 220));
    // The glow is shown and hidden by the pointer events themselves. Taking no rays, it can't
    // change what the pointer hits when it appears.
    glow->SetRaycastTarget(false);
    // The text is filled in later by WidgetButtonSelector::BuildView, which also remembers the
    // colour set here as the one to restore when the pointer leaves.
    auto* label = AddText(root, "Label", "", 44, Color::FromBytes(60, 50, 80), {0.0f, 0.0f}, {1.0f, 1.0f});
    root.AddComponent<Ui::Widgets::WidgetButtonSelector>()->SetTemplateFields(inside, label, Color::White());
}

// The provider is added last because it needs the two cameras and the neck, which are created on
// the way.
void BuildScene(Engine::Scene& scene) {
    auto* cameraObject = SceneObject::CreateIn(scene, Skeleton::Content::CameraObjectName);
    cameraObject->GetTransform().SetPosition({0.0f, 0.6f, -5.0f});
    cameraObject->GetTransform().LookAt({0.0f, 0.4f, 0.0f});
    auto* camera = cameraObject->AddComponent<Engine::Render::Camera>();
    camera->FieldOfView = 60.0f;
    camera->BackgroundColor = Color::FromBytes(236, 230, 250);

    // A close-up of the face; the main camera draws the picture.
    auto* faceCameraObject = SceneObject::CreateIn(scene, "CameraFace");
    // Both points add the same 0.4 of height to the neck, so the camera looks level along +z from
    // 2 units in front of it: from (-0.75, 0.65, -2) to (-0.75, 0.65, 0).
    faceCameraObject->GetTransform().SetPosition(NeckPosition + glm::vec3(0.0f, 0.4f, -2.0f));
    faceCameraObject->GetTransform().LookAt(NeckPosition + glm::vec3(0.0f, 0.4f, 0.0f));
    auto* faceCamera = faceCameraObject->AddComponent<Engine::Render::Camera>();
    faceCamera->Depth = -1;
    faceCamera->SetEnabled(false);

    auto* light = SceneObject::CreateIn(scene, "Directional Light");
    light->GetTransform().SetEulerAngles({40.0f, -30.0f, 0.0f});
    light->AddComponent<Engine::Render::DirectionalLight>()->Intensity = 0.85f;

    auto* room = SceneObject::CreateIn(scene, "Room");
    Engine::Render::MeshBuilder walls;
    walls.Box({0.0f, 1.0f, 3.0f}, {20.0f, 12.0f, 0.2f}, Color::FromBytes(222, 214, 244));
    walls.Box({0.0f, -2.2f, 0.0f}, {20.0f, 0.2f, 12.0f}, Color::FromBytes(190, 180, 220));
    AddMesh(*room, "Walls", walls);

    // The body is an object of its own at the neck's position, not the neck's parent or child, so
    // the shoulders stay still while the head turns.
    auto* body = SceneObject::CreateIn(scene, "Body");
    body->GetTransform().SetPosition(NeckPosition);
    Engine::Render::MeshBuilder shoulders;
    shoulders.Cylinder({0.0f, -1.6f, 0.0f}, 0.55f, 1.3f, Color::FromBytes(90, 140, 220), 24);
    shoulders.Cylinder({0.0f, -0.3f, 0.0f}, 0.16f, 0.3f, Color::FromBytes(246, 206, 170), 12);
    AddMesh(*body, "Shoulders", shoulders);

    // The head turns about the neck: the face looks toward the camera (-z) at rest.
    auto* neck = SceneObject::CreateIn(scene, "Neck");
    neck->GetTransform().SetPosition(NeckPosition);
    Engine::Render::MeshBuilder head;
    // The ball's centre lies 0.45 above the pivot with a radius of 0.5, so it reaches 0.05 below
    // the pivot and no gap opens at the neck. The darker ball is set higher and 0.08 back, which
    // leaves the front of the face uncovered.
    head.Ball({0.0f, 0.45f, 0.0f}, 0.5f, Color::FromBytes(250, 214, 180), 14, 20);
    head.Ball({0.0f, 0.72f, 0.08f}, 0.46f, Color::FromBytes(110, 70, 50), 10, 16);
    AddMesh(*neck, "Head", head);
    // As a child of the neck the face gets the same rotation as the head mesh, so the features
    // keep their place on it.
    auto* face = SceneObject::Create("Face", neck);
    Engine::Render::MeshBuilder features;
    // Each pass builds one side, mirrored by the sign of x. The dark ball reaches z = -0.535 and
    // the white one -0.51, so the pupil stands out by 0.025. The cheeks sit wider, at 0.17 * 1.6 =
    // 0.272 from the middle.
    for (float x : {-0.17f, 0.17f}) {
        features.Ball({x, 0.55f, -0.44f}, 0.07f, Color::White(), 6, 10);
        features.Ball({x, 0.55f, -0.5f}, 0.035f, Color::FromBytes(40, 40, 60), 6, 10);
        features.Ball({x * 1.6f, 0.36f, -0.38f}, 0.06f, Color::FromBytes(250, 150, 150), 6, 8);
    }
    features.Ball({0.0f, 0.44f, -0.5f}, 0.06f, Color::FromBytes(236, 180, 150), 6, 10);
    features.Box({0.0f, 0.28f, -0.45f}, {0.2f, 0.04f, 0.04f}, Color::FromBytes(200, 80, 90));
    AddMesh(*face, "Features", features);

    auto* holder = SceneObject::CreateIn(scene, Skeleton::Content::SceneProviderObjectName);
    // The neck is handed over rather than the head mesh, since turning the neck carries both the
    // head and the face. The two cameras share a type, so their order matters.
    holder->AddComponent<SceneProvider::OstrelleSceneProvider>()->SetTemplateFields(camera, faceCamera, neck);
}

} // namespace

void RegisterContent(Engine::Assets::AssetCatalogue& catalogue) {
    const std::vector<std::string> objects{ResourceMap::Ostrelle_ObjectsLabel};
    // One style feeds the dialog's layout, the melody clip and the sprite's colour.
    Skeleton::Content::ContentStyle style;
    style.Title = ModuleTraits::Name;
    style.Color = Color::FromBytes(120, 90, 220);
    style.Melody = {0, 3, 7, 10, 7, 3, 5, 8};

    catalogue.RegisterTemplate(Address(ResourceMap::ScreenOstrelle), objects, &BuildScreen);
    // The lambda holds its own copy of style, so it doesn't depend on this function's local still
    // existing when the dialog is built. The layout has to come first, because the dialog
    // component is given the parts it returns.
    catalogue.RegisterTemplate(Address(ResourceMap::DialogOstrellePrivacyPolicy), objects, [style](SceneObject& root) {
        auto parts = Skeleton::Content::BuildPrivacyDialogLayout(root, style);
        root.AddComponent<Ui::Dialogs::DialogOstrellePrivacyPolicy>()->SetTemplateFields(parts.Animator, parts.Toggle, parts.Play);
    });
    catalogue.RegisterTemplate(Address(ResourceMap::WidgetButtonSelector), objects, &BuildBubble);
    catalogue.RegisterTemplate(Address(ResourceMap::ExampleObjectTemplate), objects, &Skeleton::Content::BuildExampleObject);
    Skeleton::Content::RegisterMelodyClip(catalogue, Address(ResourceMap::MainTheme), {ResourceMap::Ostrelle_MusicLabel}, ResourceMap::MainTheme,
                                          style.Melody);
    Skeleton::Content::RegisterClickClip(catalogue, Address(ResourceMap::ButtonClick), {ResourceMap::Ostrelle_SoundsLabel}, ResourceMap::ButtonClick);
    Skeleton::Content::RegisterInitialsSprite(catalogue, Address(ResourceMap::Sprite), {ResourceMap::Ostrelle_SpritesLabel}, ResourceMap::Sprite, "O",
                                              style.Color);
    catalogue.RegisterScene(Skeleton::Names::SceneAddress(ModuleTraits::Id), {ResourceMap::Ostrelle_ScenesLabel}, &BuildScene);
}

} // namespace Games::Ostrelle::Content

#pragma once
// What a canvas draws: graphics with a colour that can take pointer rays, images, texts, and
// canvas groups that fade or block whole subtrees. Nothing is drawn here; the window backend
// reads this model, and tests inspect it.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Engine::Ui {

class Canvas;

class Graphic : public Component {
public:
    Engine::Color GetColor() const { return _color; }
    void SetColor(Engine::Color color) { _color = color; }
    // Whether pointer rays stop at this graphic (and so whether it can be clicked or block clicks).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool raycastTarget);
    // The graphics that are ray targets, active and enabled, of every world, in no order: all that
    // a pointer's ray cast looks at, so inactive subtrees and graphics that are no target cost it
    // nothing.
    static const std::vector<Graphic*>& ListedRaycastTargets();

    RectTransform& Rect() const { return MakeUiObject(GetSceneObject()); }
    // The nearest enabled canvas at or above the graphic; a graphic outside every canvas is not drawn.
    Canvas* GetCanvas() const;
    // The colour's alpha times the alphas of the canvas groups above.
    float EffectiveAlpha() const;

    // A ray that reached the rectangle at this rect-local point; graphics whose shape is not the
    // full rectangle can refuse it.
    virtual bool IsRaycastLocationValid(glm::vec2 localPoint) const;

    void OnCreate() override { MakeUiObject(GetSceneObject()); }
    // A kind of graphic that overrides these calls them too, or it is never hit.
    void OnEnable() override { List(_raycastTarget); }
    void OnDisable() override { List(false); }
    ~Graphic() override { List(false); }

private:
    static constexpr std::size_t NotListed = ~std::size_t{0};
    void List(bool listed);

    Engine::Color _color = Engine::Color::White();
    bool _raycastTarget = true;
    std::size_t _listedAt = NotListed;
};

class Image : public Graphic {
public:
    enum class ImageType { Simple, Filled };
    // A filled image shows FillAmount of its rectangle, measured from the origin's edge.
    enum class FillOrigin { Left, Right, Bottom, Top };

    // None draws a plain rectangle of the colour.
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillOrigin Origin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    float FillAmount() const { return _fillAmount; }
    // Clamped into [0, 1].
    void SetFillAmount(float amount);

    // Sizes the rectangle to the sprite's pixels at the canvas's reference pixels per unit.
    void SetNativeSize();

private:
    std::shared_ptr<const Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillOrigin _fillOrigin = FillOrigin::Left;
    float _fillAmount = 1.0f;
};

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _fontSize; }
    // At least 1.
    void SetFontSize(int size);
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

private:
    std::string _text;
    int _fontSize = 14;
    TextAlignment _alignment = TextAlignment::UpperLeft;
};

// Applies to its object and everything below it: an alpha multiplied into every graphic, and
// switches for interaction and pointer rays. Groups combine with the groups above them unless
// one ignores its parents.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    // Clamped into [0, 1].
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocksRaycasts) { _blocksRaycasts = blocksRaycasts; }
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { _ignoreParentGroups = ignore; }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

// What the enabled canvas groups at and above an object say. Without groups: alpha 1, and
// interaction and rays allowed.
struct GroupState {
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::Graphic, "Engine.Ui.Graphic", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Image, "Engine.Ui.Image", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::Text, "Engine.Ui.Text", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::CanvasGroup, "Engine.Ui.CanvasGroup", "Engine");

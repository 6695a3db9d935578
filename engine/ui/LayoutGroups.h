#pragma once
// Layout groups place the children of their element: in a row (HorizontalLayoutGroup), a column
// (VerticalLayoutGroup) or a grid of equal cells (GridLayoutGroup), inside the element's
// rectangle less its padding, with spacing between the children and the whole block aligned.
//
// An enabled group lays its children out again whenever they could have changed: in its
// LateUpdate, and before every ray cast and every drawn frame (SettleAll), so a child that comes,
// goes or resizes is in place before anything sees it. A group that is switched off leaves its
// children where they are, so they can be moved from there (rows sliding into a new order, say).
//
// A laid-out child is anchored at the group's top-left corner (its pivot kept); inactive children
// and children with a LayoutElement that ignores layout are left alone.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Ui {

struct Padding {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
};

// Where the block of children sits inside the padded area (and, across a row or a column, where
// each child sits).
enum class ChildAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A child's own wishes: sizes a group that controls child sizes gives it (negative: none, its
// current size counts), or no place in the layout at all.
class LayoutElement : public Component {
public:
    bool IgnoreLayout = false;
    float PreferredWidth = -1.0f;
    float PreferredHeight = -1.0f;
};

class LayoutGroup : public Component {
public:
    Padding GetPadding() const { return _padding; }
    void SetPadding(Padding padding) { _padding = padding; }
    ChildAlignment GetChildAlignment() const { return _alignment; }
    void SetChildAlignment(ChildAlignment alignment) { _alignment = alignment; }

    // Sizes the element itself to its children along an axis (a list's content, say): the
    // preferred size of the group becomes its size; the other axis keeps its own.
    bool FitWidthToContent = false;
    bool FitHeightToContent = false;

    // The size the children need: padding, their sizes and the spacing between them.
    virtual glm::vec2 PreferredSize() const = 0;

    // Lays this group's children out now.
    void SetLayout();
    // Lays out every enabled group, parents before their children.
    static void SettleAll();

    RectTransform& Rect() const { return MakeUiObject(GetSceneObject()); }

    void OnCreate() override { MakeUiObject(GetSceneObject()); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { SetLayout(); }

protected:
    struct Child {
        RectTransform* Rect;
        glm::vec2 Preferred; // its LayoutElement's wishes, else its current size
    };
    std::vector<Child> LaidOutChildren() const;
    // Gives a child this size and puts its rectangle's lower-left corner at min (group-local).
    void Place(RectTransform& child, glm::vec2 min, glm::vec2 size) const;
    // The padded area in the group's own space, after fitting.
    UiRect InnerRect() const;
    // Offset of a block of this size inside the padded area, by the alignment (from its min).
    glm::vec2 AlignedOffset(glm::vec2 blockSize) const;
    virtual void LayoutChildren() = 0;

private:
    void FitToContent();

    Padding _padding;
    ChildAlignment _alignment = ChildAlignment::UpperLeft;
};

// Children side by side (Horizontal) or one below the other (Vertical), the first at the left or
// the top. Along the line a child keeps its size, or with ChildControl takes its preferred size
// and, with ChildForceExpand, an equal share of the room left; across the line a child keeps its
// size, or with ChildControl takes its preferred size, or with ChildForceExpand as well fills
// the padded area.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0.0f;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;

    glm::vec2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : _axis(axis) {}
    void LayoutChildren() override;

private:
    int _axis; // 0: a row, 1: a column
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

// Equal cells filled row by row from the upper left. The number of columns is fixed, or follows
// from a fixed number of rows, or (Flexible) is as many as fit the padded width (at least one).
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 CellSize{100.0f, 100.0f};
    glm::vec2 Spacing{0.0f, 0.0f};
    Constraint GridConstraint = Constraint::Flexible;
    int ConstraintCount = 2; // at least 1 is used

    glm::vec2 PreferredSize() const override;
    int Columns(int childCount) const;

protected:
    void LayoutChildren() override;
};

} // namespace Engine::Ui

GAMEHOST_TYPE_NAME(Engine::Ui::LayoutElement, "Engine.Ui.LayoutElement", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::LayoutGroup, "Engine.Ui.LayoutGroup", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::HorizontalLayoutGroup, "Engine.Ui.HorizontalLayoutGroup", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::VerticalLayoutGroup, "Engine.Ui.VerticalLayoutGroup", "Engine");
GAMEHOST_TYPE_NAME(Engine::Ui::GridLayoutGroup, "Engine.Ui.GridLayoutGroup", "Engine");

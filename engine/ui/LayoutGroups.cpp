/*
 * Computes sizes and positions for the children of rows, columns and grids, and writes them into
 * their rect transforms. A layout has two steps: FitToContent may resize the group from
 * PreferredSize, then LayoutChildren divides the resulting inner rectangle and hands each child to
 * Place. SetLayout runs both for one group, while SettleAll runs them as two passes over the
 * shared list of enabled groups. Coordinates are group-local with y pointing up, so columns and
 * grids count downwards from the top of their block.
 */
#include "engine/ui/LayoutGroups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace Engine::Ui {

namespace {

// Entries are references that can outlast their group, so dead ones are removed before the list is
// dereferenced.
std::vector<Ref<LayoutGroup>>& EnabledGroups() {
    static std::vector<Ref<LayoutGroup>> groups;
    return groups;
}

// Set while SettleAll runs, so a nested call returns at once instead of starting a second pass.
bool settling = false;

int DepthOf(const SceneObject& object) {
    int depth = 0;
    for (auto* node = object.Parent(); node; node = node->Parent()) ++depth;
    return depth;
}

// Fractions of the free room before the block: x from the left, y from the bottom.
glm::vec2 AlignmentFactors(ChildAlignment alignment) {
    // Relies on the enum's order, three columns per row from the top: MiddleRight is 5, so row 1
    // and column 2, giving (1, 0.5).
    int value = static_cast<int>(alignment);
    int row = value / 3;    // upper, middle, lower
    int column = value % 3; // left, centre, right
    return {column * 0.5f, 1.0f - row * 0.5f};
}

} // namespace

void LayoutGroup::OnEnable() {
    EnabledGroups().push_back(Ref<LayoutGroup>(this));
    SetLayout();
}

void LayoutGroup::OnDisable() {
    std::erase_if(EnabledGroups(), [this](const Ref<LayoutGroup>& group) { return !group.IsAlive() || group.Get() == this; });
}

void LayoutGroup::SetLayout() {
    // Fitting comes first because the children are placed against the group's new size.
    FitToContent();
    LayoutChildren();
}

void LayoutGroup::SettleAll() {
    if (settling) return;
    settling = true;
    std::vector<std::pair<int, LayoutGroup*>> groups;
    std::erase_if(EnabledGroups(), [](const Ref<LayoutGroup>& group) { return !group.IsAlive(); });
    for (const auto& group : EnabledGroups()) {
        if (group->IsActiveAndEnabled() && !group->GetSceneObject().IsDestroyRequested())
            groups.emplace_back(DepthOf(group->GetSceneObject()), group.Get());
    }
    // Depth 0 is a root, so parents come before their descendants, and groups of equal depth keep
    // the order in which they were enabled.
    std::ranges::stable_sort(groups, [](const auto& a, const auto& b) { return a.first < b.first; });
    // Sizes grow from the leaves up; places are handed out from the root down.
    for (auto i = groups.size(); i-- > 0;) groups[i].second->FitToContent();
    // Placing a child may also resize it, so a nested group must wait for its parent before
    // dividing its own rectangle.
    for (auto& [depth, group] : groups) group->LayoutChildren();
    settling = false;
}

void LayoutGroup::FitToContent() {
    if (!FitWidthToContent && !FitHeightToContent) return;
    glm::vec2 preferred = PreferredSize();
    glm::vec2 size = Rect().Size();
    glm::vec2 wanted{FitWidthToContent ? preferred.x : size.x, FitHeightToContent ? preferred.y : size.y};
    // Each axis is fitted on its own, and the size is written only when it differs.
    if (wanted != size) Rect().SetSize(wanted);
}

std::vector<LayoutGroup::Child> LayoutGroup::LaidOutChildren() const {
    std::vector<Child> children;
    auto& object = GetSceneObject();
    for (int i = 0; i < object.ChildCount(); ++i) {
        auto* child = object.Child(i);
        // Skipping children without a rect transform is what makes the cast below valid.
        if (!child->ActiveSelf() || child->IsDestroyRequested() || !child->GetTransform().IsRect()) continue;
        auto* element = child->GetComponent<LayoutElement>();
        if (element && element->Enabled() && element->IgnoreLayout) continue;
        auto& rect = static_cast<RectTransform&>(child->GetTransform());
        glm::vec2 preferred = rect.Size();
        if (element && element->Enabled()) {
            // The two axes are independent, and zero counts as a wish; only a negative value keeps
            // the current size.
            if (element->PreferredWidth >= 0.0f) preferred.x = element->PreferredWidth;
            if (element->PreferredHeight >= 0.0f) preferred.y = element->PreferredHeight;
        }
        children.push_back({&rect, preferred});
    }
    return children;
}

UiRect LayoutGroup::InnerRect() const {
    UiRect rect = Rect().Rect();
    // Left and bottom padding move the lower-left corner, while the size loses both sides: 200
    // wide with 10 left and 20 right starts 10 further in and is 170 wide.
    rect.Min += glm::vec2(_padding.Left, _padding.Bottom);
    rect.Size -= glm::vec2(_padding.Left + _padding.Right, _padding.Top + _padding.Bottom);
    return rect;
}

glm::vec2 LayoutGroup::AlignedOffset(glm::vec2 blockSize) const {
    UiRect inner = InnerRect();
    // A block larger than the area gives negative room: with UpperLeft it keeps its top-left
    // corner and spills out to the right and below.
    return inner.Min + (inner.Size - blockSize) * AlignmentFactors(_alignment);
}

void LayoutGroup::Place(RectTransform& child, glm::vec2 min, glm::vec2 size) const {
    const glm::vec2 topLeft{0.0f, 1.0f};
    // Both anchors sit on one point, so the size delta below is the child's full size. Each
    // property is written only when it differs.
    if (child.AnchorMin() != topLeft || child.AnchorMax() != topLeft) child.SetAnchors(topLeft, topLeft);
    if (child.SizeDelta() != size) child.SetSizeDelta(size);
    UiRect rect = Rect().Rect();
    glm::vec2 anchor{rect.Min.x, rect.Max().y};
    // The anchored position runs from the group's top-left corner to the child's pivot. With the
    // group spanning 0 to 100 in y, a 50 by 20 child at (10, 60) with a centred pivot gets (35,
    // -30).
    glm::vec2 anchored = min + child.Pivot() * size - anchor;
    if (child.AnchoredPosition() != anchored) child.SetAnchoredPosition(anchored);
}

glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    auto children = LaidOutChildren();
    // The axis doubles as the vector index, 0 for x and 1 for y, so the same code serves rows and
    // columns.
    const int main = _axis, cross = 1 - _axis;
    const bool controlMain = main == 0 ? ChildControlWidth : ChildControlHeight;
    const bool controlCross = cross == 0 ? ChildControlWidth : ChildControlHeight;
    glm::vec2 size{0.0f};
    for (const auto& child : children) {
        glm::vec2 own = child.Rect->Size();
        // Sizes add up along the line, while across it the largest child decides. Forced expansion
        // is not counted, as it only uses room left over.
        size[main] += controlMain ? child.Preferred[main] : own[main];
        size[cross] = std::max(size[cross], controlCross ? child.Preferred[cross] : own[cross]);
    }
    // The empty check matters: size() is unsigned, so subtracting 1 from zero would wrap to a huge
    // count.
    if (!children.empty()) size[main] += Spacing * static_cast<float>(children.size() - 1);
    Padding padding = GetPadding();
    return size + glm::vec2(padding.Left + padding.Right, padding.Top + padding.Bottom);
}

void HorizontalOrVerticalLayoutGroup::LayoutChildren() {
    auto children = LaidOutChildren();
    if (children.empty()) return;
    const int main = _axis, cross = 1 - _axis;
    const bool controlMain = main == 0 ? ChildControlWidth : ChildControlHeight;
    const bool controlCross = cross == 0 ? ChildControlWidth : ChildControlHeight;
    const bool expandMain = main == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    const bool expandCross = cross == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    UiRect inner = InnerRect();

    std::vector<glm::vec2> sizes;
    float total = Spacing * static_cast<float>(children.size() - 1);
    for (const auto& child : children) {
        glm::vec2 size = child.Rect->Size();
        if (controlMain) size[main] = child.Preferred[main];
        // Expansion across the line takes effect only when the group also controls that size.
        if (controlCross) size[cross] = expandCross ? inner.Size[cross] : child.Preferred[cross];
        total += size[main];
        sizes.push_back(size);
    }
    // Only spare room is shared and nothing shrinks: three children totalling 210 in 300 get 30
    // more each. The block then fills the line, so alignment along it has no effect.
    if (controlMain && expandMain && inner.Size[main] > total) {
        float share = (inner.Size[main] - total) / static_cast<float>(children.size());
        for (auto& size : sizes) size[main] += share;
        total = inner.Size[main];
    }
    glm::vec2 block{0.0f};
    block[main] = total;
    for (const auto& size : sizes) block[cross] = std::max(block[cross], size[cross]);
    glm::vec2 blockMin = AlignedOffset(block);
    // Across the line each child is aligned by itself in the padded area, so of the block's offset
    // only the part along the line is used.
    float crossFactor = AlignmentFactors(GetChildAlignment())[cross];

    // Rows run from the left, columns from the top.
    float cursor = main == 0 ? blockMin.x : blockMin.y + block.y;
    for (size_t i = 0; i < children.size(); ++i) {
        glm::vec2 size = sizes[i];
        glm::vec2 min{0.0f};
        if (main == 0) {
            min.x = cursor;
            cursor += size.x + Spacing;
        } else {
            // A column's cursor marks the top edge of the next child, and Place wants the lower
            // one: from 100, a child 30 high sits at 70, and with spacing 5 the next starts at 65.
            min.y = cursor - size.y;
            cursor -= size.y + Spacing;
        }
        min[cross] = inner.Min[cross] + (inner.Size[cross] - size[cross]) * crossFactor;
        Place(*children[i].Rect, min, size);
    }
}

int GridLayoutGroup::Columns(int childCount) const {
    int count = std::max(1, ConstraintCount);
    switch (GridConstraint) {
    case Constraint::FixedColumnCount: return count;
    // Rounds up, so 7 children in 3 rows need 3 columns; with no children the result is still 1.
    case Constraint::FixedRowCount: return std::max(1, (childCount + count - 1) / count);
    case Constraint::Flexible: break;
    }
    float width = InnerRect().Size.x;
    float step = CellSize.x + Spacing.x;
    // A line of n cells has only n - 1 gaps, so one spacing is added to the width before dividing:
    // 320 wide with cells of 100 and spacing 10 gives 330 / 110 = 3. A step of zero or less falls
    // back to one column.
    int fitting = step > 0.0f ? static_cast<int>(std::floor((width + Spacing.x) / step)) : 1;
    return std::max(1, fitting);
}

glm::vec2 GridLayoutGroup::PreferredSize() const {
    int count = static_cast<int>(LaidOutChildren().size());
    // A flexible grid takes its columns from the current width, so its preferred height follows
    // from that width too. Columns never drop below 1, which keeps the division valid; an empty
    // grid asks for one cell's width and no height, plus padding.
    int columns = std::min(Columns(count), std::max(count, 1));
    int rows = count == 0 ? 0 : (count + columns - 1) / columns;
    glm::vec2 size{columns * CellSize.x + std::max(0, columns - 1) * Spacing.x,
                   rows * CellSize.y + std::max(0, rows - 1) * Spacing.y};
    Padding padding = GetPadding();
    return size + glm::vec2(padding.Left + padding.Right, padding.Top + padding.Bottom);
}

void GridLayoutGroup::LayoutChildren() {
    auto children = LaidOutChildren();
    if (children.empty()) return;
    int count = static_cast<int>(children.size());
    // Capped at the child count so that alignment sees the width really used: 3 children in a
    // 5-column grid form a block 3 cells wide.
    int columns = std::min(Columns(count), count);
    int rows = (count + columns - 1) / columns;
    glm::vec2 block{columns * CellSize.x + (columns - 1) * Spacing.x, rows * CellSize.y + (rows - 1) * Spacing.y};
    glm::vec2 blockMin = AlignedOffset(block);
    for (int i = 0; i < count; ++i) {
        int column = i % columns, row = i / columns;
        // Row 0 is at the top: with cells 50 high, spacing 10 and two rows, the block is 110 high
        // and the rows start 60 and 0 above its bottom.
        glm::vec2 min{blockMin.x + column * (CellSize.x + Spacing.x),
                      blockMin.y + block.y - (row + 1) * CellSize.y - row * Spacing.y};
        // Every child gets the cell size; the preferred sizes of its LayoutElement are not used
        // here.
        Place(*children[i].Rect, min, CellSize);
    }
}

} // namespace Engine::Ui

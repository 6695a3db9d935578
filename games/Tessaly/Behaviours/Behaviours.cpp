/*
 * Works out the local places where items can stand on a round or a square shelf and makes an empty
 * child object for each. BuildPivots reads the size set through SetTemplateFields, so that set-up
 * has to come first. Each place goes into one of two lists, main or additional, which callers read
 * afterwards. The level class hands out its shelves as plain pointers read from its stored
 * references.
 */
#include "games/Tessaly/Behaviours/Behaviours.h"

#include <cmath>

#include "engine/scene/SceneObject.h"

namespace Games::Tessaly::Behaviours {

namespace {
// The constants the layout is authored against, as 32-bit floats.
constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;
constexpr float MainArcStart = 4.0f;
constexpr float MainArcEnd = 6.0f;
} // namespace

Engine::Transform* ShelfBehaviour::CreatePivot(glm::vec3 localPosition, glm::vec3 localEulerAngles) {
    auto* pivot = Engine::SceneObject::Create("Pivot", &GetSceneObject());
    auto& transform = pivot->GetTransform();
    transform.SetLocalPosition(localPosition);
    transform.SetLocalEulerAngles(localEulerAngles);
    transform.SetLocalScale(glm::vec3(1.0f));
    return &transform;
}

void CircleShelfBehaviour::BuildPivots(float itemSizeX, float) {
    const glm::vec3 turn{0.0f, 180.0f, 0.0f};
    float r = _radius;
    // "!(r >= 0)" also stops on a radius that is not a number.
    for (int ring = 0; ring < MaxRings && r >= 0.0f; ++ring, r -= itemSizeX) {
        // When the radius is less than half an item, one pivot at the centre replaces the ring;
        // the next subtraction then makes r negative and ends the loop.
        if (r < itemSizeX / 2.0f) {
            _additionalPivots.push_back(CreatePivot(glm::vec3(0.0f), turn));
            continue;
        }
        // A width that is not positive would ask for endless places; it gets none (the level
        // builder refuses such sizes before it comes here).
        const float count = std::floor(r * TwoPi / itemSizeX);
        if (!(count >= 1.0f) || !std::isfinite(count)) continue;
        const int n = static_cast<int>(count);
        for (int j = 0; j < n; ++j) {
            const float angle = static_cast<float>(j) * Pi * 2.0f / static_cast<float>(n);
            auto* pivot = CreatePivot({r * std::cos(angle), 0.0f, r * std::sin(angle)}, turn);
            // With radius 1 and width 0.42 the rings hold 14, 8 and 1 places; on the outer one j =
            // 9 to 13 (4.04 to 5.83 radians) are main.
            const bool main = ring == 0 && angle >= MainArcStart && angle <= MainArcEnd;
            (main ? _mainPivots : _additionalPivots).push_back(pivot);
        }
    }
}

void SquareShelfBehaviour::BuildPivots(float itemSizeX, float itemSizeZ) {
    const float rowsValue = std::floor(_depth / itemSizeZ);
    const float colsValue = std::floor(_width / itemSizeX);
    if (!(rowsValue >= 1.0f) || !std::isfinite(rowsValue) || !std::isfinite(colsValue)) return;
    const int rows = static_cast<int>(rowsValue);
    const int cols = colsValue > 0.0f ? static_cast<int>(colsValue) : 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            glm::vec3 position{static_cast<float>(j) * itemSizeX - static_cast<float>(cols) * itemSizeX / 2.0f, 0.0f,
                               static_cast<float>(i) * itemSizeZ - static_cast<float>(rows) * itemSizeZ / 2.0f};
            auto* pivot = CreatePivot(position, glm::vec3(0.0f));
            // A grid of 5 columns and 3 rows gives main places at i = 2, j = 1 to 3; with fewer
            // than three columns there are none.
            const bool main = i == rows - 1 && j > 0 && j < cols - 1;
            (main ? _mainPivots : _additionalPivots).push_back(pivot);
        }
    }
}

std::vector<ShelfBehaviour*> LevelBehaviour::Shelfs() const {
    std::vector<ShelfBehaviour*> shelfs;
    shelfs.reserve(_shelfs.size());
    for (const auto& shelf : _shelfs) shelfs.push_back(shelf.Get());
    return shelfs;
}

} // namespace Games::Tessaly::Behaviours

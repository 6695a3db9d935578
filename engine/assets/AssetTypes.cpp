/*
 * Stores a material's properties under integer ids that PropertyToId hands out, one per distinct
 * name. The getters return a fixed default for an id that was never set and add no entry to the
 * maps. The main colour and texture live in members of their own, so the colour and texture
 * accessors test for those two ids before they turn to the maps.
 */
#include "engine/assets/AssetTypes.h"

#include <mutex>
#include <utility>

namespace Engine::Assets {

int Material::PropertyToId(std::string_view propertyName) {
    // Process-wide and only growing; worker jobs that build materials may ask too.
    static std::mutex guard;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard lock(guard);
    // The size is read before the insert, so the first name gets 1 and the next new name 2; a
    // known name keeps its id.
    auto [entry, added] = ids.try_emplace(std::string(propertyName), static_cast<int>(ids.size()) + 1);
    (void)added;
    return entry->second;
}

float Material::GetFloat(int id) const {
    auto found = Floats.find(id);
    return found == Floats.end() ? 0.0f : found->second;
}

glm::vec4 Material::GetVector(int id) const {
    auto found = Vectors.find(id);
    return found == Vectors.end() ? glm::vec4(0.0f) : found->second;
}

namespace {
// The static keeps the id, so later colour calls skip the lock in PropertyToId.
int BaseColorId() {
    static const int id = Material::PropertyToId("_BaseColor");
    return id;
}
int BaseMapId() {
    static const int id = Material::PropertyToId("_BaseMap");
    return id;
}
} // namespace

Color Material::GetColor(int id) const {
    if (id == BaseColorId()) return MainColor;
    auto found = Colors.find(id);
    return found == Colors.end() ? Color::Clear() : found->second;
}

void Material::SetColor(int id, Color color) {
    if (id == BaseColorId()) MainColor = color;
    else Colors[id] = color;
}

std::shared_ptr<const Render::Texture> Material::GetTexture(int id) const {
    if (id == BaseMapId()) return MainTexture;
    auto found = Textures.find(id);
    return found == Textures.end() ? nullptr : found->second;
}

void Material::SetTexture(int id, std::shared_ptr<const Render::Texture> texture) {
    if (id == BaseMapId()) MainTexture = std::move(texture);
    else Textures[id] = std::move(texture);
}

glm::vec2 Material::GetTextureOffset(int id) const {
    auto found = TextureOffsets.find(id);
    return found == TextureOffsets.end() ? glm::vec2(0.0f) : found->second;
}

glm::vec2 Material::GetTextureScale(int id) const {
    auto found = TextureScales.find(id);
    // One, not zero: a zero scale would put the whole mesh on a single texture point.
    return found == TextureScales.end() ? glm::vec2(1.0f) : found->second;
}

} // namespace Engine::Assets

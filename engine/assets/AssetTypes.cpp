#include "engine/assets/AssetTypes.h"

#include <mutex>

namespace Engine::Assets {

int Material::PropertyToId(std::string_view propertyName) {
    // Process-wide and only growing; worker jobs that build materials may ask too.
    static std::mutex guard;
    static std::unordered_map<std::string, int> ids;
    std::lock_guard lock(guard);
    auto [entry, added] = ids.try_emplace(std::string(propertyName), static_cast<int>(ids.size()) + 1);
    (void)added;
    return entry->second;
}

float Material::GetFloat(int id) const {
    auto found = Floats.find(id);
    return found == Floats.end() ? 0.0f : found->second;
}

} // namespace Engine::Assets

/*
 * Serves view templates from the resource manager's preloaded assets, so a template must be
 * preloaded before its view is created.
 */
#include "core/ui/ResourceManagerUiResourceLoader.h"

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Ui::ResourceLoaders {

ResourceManagerUiResourceLoader::ResourceManagerUiResourceLoader(
    std::shared_ptr<ResourceStorage::ResourceManager> resources)
    : _resources(std::move(resources)) {
    // A missing manager fails here, not at the first template request.
    if (!_resources) throw Engine::ArgumentNullException("resources");
}

std::shared_ptr<const Engine::ObjectTemplate> ResourceManagerUiResourceLoader::GetResource(const std::string& resourceName) {
    return _resources->LoadResourcePreloaded<Engine::ObjectTemplate>(resourceName);
}

} // namespace Core::Runtime::Ui::ResourceLoaders

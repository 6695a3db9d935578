#pragma once
// View templates for the view manager, taken from what the resource manager preloaded.
#include <memory>
#include <string>

#include "core/resources/ResourceManager.h"
#include "core/ui/Interfaces.h"

namespace Core::Runtime::Ui::ResourceLoaders {

class ResourceManagerUiResourceLoader : public Interfaces::IUiResourcesLoader {
public:
    explicit ResourceManagerUiResourceLoader(std::shared_ptr<ResourceStorage::ResourceManager> resources);

    // The preloaded object template of that name; the resource manager refuses a name it never
    // preloaded and an asset of another kind.
    std::shared_ptr<const Engine::ObjectTemplate> GetResource(const std::string& resourceName) override;

private:
    std::shared_ptr<ResourceStorage::ResourceManager> _resources;
};

} // namespace Core::Runtime::Ui::ResourceLoaders

GAMEHOST_TYPE_NAME(Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader,
                   "Core.Runtime.Ui.ResourceLoaders.ResourceManagerUiResourceLoader", "Core");

#pragma once
// A preloaded asset and the owners that preloaded it under its name.
#include <set>
#include <utility>

#include "core/resources/ResourceOwner.h"
#include "engine/assets/Asset.h"

namespace Core::Runtime::ResourceStorage {

struct ResourceHandler {
    ResourceHandler(Engine::Assets::Asset loadedObject, ResourceOwner owner) : LoadedObject(std::move(loadedObject)) {
        Owners.insert(std::move(owner));
    }

    Engine::Assets::Asset LoadedObject;
    std::set<ResourceOwner> Owners;
};

} // namespace Core::Runtime::ResourceStorage

GAMEHOST_TYPE_NAME(Core::Runtime::ResourceStorage::ResourceHandler, "Core.Runtime.ResourceStorage.ResourceHandler", "Core");

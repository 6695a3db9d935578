#pragma once
// On whose behalf assets are preloaded; two owners are the same owner when their ids are equal.
#include <compare>
#include <string>
#include <utility>

#include "engine/base/TypeName.h"

namespace Core::Runtime::ResourceStorage {

struct ResourceOwner {
    explicit ResourceOwner(std::string id) : Id(std::move(id)) {}

    std::string Id;

    friend bool operator==(const ResourceOwner&, const ResourceOwner&) = default;
    friend auto operator<=>(const ResourceOwner&, const ResourceOwner&) = default;
};

} // namespace Core::Runtime::ResourceStorage

GAMEHOST_TYPE_NAME(Core::Runtime::ResourceStorage::ResourceOwner, "Core.Runtime.ResourceStorage.ResourceOwner", "Core");

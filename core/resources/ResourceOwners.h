#pragma once
// The owners that preload assets: the shell's views load for UiOwner, a game module's content for
// GameOwner. NeverUnload is reserved: nothing preloads for it.
#include "core/resources/ResourceOwner.h"

namespace App::Runtime::ResourceSystem {

struct ResourceOwners {
    static inline const Core::Runtime::ResourceStorage::ResourceOwner NeverUnload{"NeverUnload"};
    static inline const Core::Runtime::ResourceStorage::ResourceOwner UiOwner{"Ui"};
    static inline const Core::Runtime::ResourceStorage::ResourceOwner GameOwner{"Game"};
};

} // namespace App::Runtime::ResourceSystem

namespace Core::Runtime::ResourceStorage {
// The resource manager's own code and older callers reach the owners from here too.
using App::Runtime::ResourceSystem::ResourceOwners;
} // namespace Core::Runtime::ResourceStorage

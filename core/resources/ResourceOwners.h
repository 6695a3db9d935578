#pragma once
// The owners that preload assets: the shell's views load for UiOwner, a game module's content for
// GameOwner. NeverUnload is reserved: nothing preloads for it.
#include "core/resources/ResourceOwner.h"

namespace Core::Runtime::ResourceStorage {

struct ResourceOwners {
    static inline const ResourceOwner NeverUnload{"NeverUnload"};
    static inline const ResourceOwner UiOwner{"Ui"};
    static inline const ResourceOwner GameOwner{"Game"};
};

} // namespace Core::Runtime::ResourceStorage

#pragma once
// The game module skeleton: the structure every module repeats, as templates over the module's
// traits (ModuleTraits.h). A module includes this header and declares itself.
#include "games/skeleton/Skeleton/Analytics.h"
#include "games/skeleton/Skeleton/Cheats.h"
#include "games/skeleton/Skeleton/Content.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "games/skeleton/Skeleton/GameEntry.h"
#include "games/skeleton/Skeleton/Load.h"
#include "games/skeleton/Skeleton/Logic.h"
#include "games/skeleton/Skeleton/ModuleNames.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "games/skeleton/Skeleton/Registration.h"
#include "games/skeleton/Skeleton/SceneProvider.h"
#include "games/skeleton/Skeleton/TypeNames.h"
#include "games/skeleton/Skeleton/UserState.h"
#include "games/skeleton/Skeleton/Views.h"

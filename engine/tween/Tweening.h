#pragma once
// The tween engine: eases, curves, tweens and sequences, the per-world manager and the property
// shortcuts.
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

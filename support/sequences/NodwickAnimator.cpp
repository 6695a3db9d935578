/*
 * Turns one stored animation into a sequence in two steps: Choose picks it by name, then Build
 * places a tween or a callback for each entry. The caller's id is set last, after a complete
 * build, so a failed build hands nothing back. Both public overloads share these steps and differ
 * only in the pointer type of the id.
 */
#include "support/sequences/NodwickAnimator.h"

#include "engine/base/Exceptions.h"
#include "engine/scene/SceneObject.h"

namespace NodwickAnimations {

using Engine::Tweening::Sequence;
using Engine::Tweening::Tween;

const TweenAnimation& NodwickAnimator::Choose(const std::optional<std::string>& name) const {
    const std::string& owner = GetSceneObject().Name();
    if (!name) {
        if (_animations.empty())
            throw Engine::ArgumentOutOfRangeException("name", "The NodwickAnimator on '" + owner + "' has no animations");
        return _animations.front();
    }
    for (const auto& animation : _animations) {
        if (animation.Name() == *name) return animation;
    }
    throw Engine::ArgumentOutOfRangeException("name", "There is no animation '" + *name + "' in the NodwickAnimator on '" +
                                                          owner + "'");
}

Sequence NodwickAnimator::Build(const TweenAnimation& animation) const {
    Sequence sequence = Sequence::Create();
    // A broken entry leaves nothing playing behind it.
    try {
        // Delays count from the start of the sequence, not from the previous entry: entries of
        // duration 1 at delays 0 and 0.5 overlap between 0.5 and 1.
        for (const auto& data : animation.Tweens()) {
            if (data.IsCallback()) {
                sequence.InsertCallback(data.Delay(), data.BuildCallback());
                continue;
            }
            Tween tween = data.BuildTween();
            try {
                sequence.Insert(data.Delay(), tween);
            } catch (...) {
                // A tween that failed to join the sequence may be out of reach of sequence.Kill()
                // below, so it is killed on its own.
                tween.Kill();
                throw;
            }
        }
    } catch (...) {
        sequence.Kill();
        throw;
    }
    return sequence;
}

Sequence NodwickAnimator::BuildSequence(const Engine::Object* responsible, const std::optional<std::string>& name) const {
    Sequence sequence = Build(Choose(name));
    sequence.SetId(responsible);
    return sequence;
}

Sequence NodwickAnimator::BuildSequence(const void* responsible, const std::optional<std::string>& name) const {
    Sequence sequence = Build(Choose(name));
    sequence.SetId(responsible);
    return sequence;
}

} // namespace NodwickAnimations

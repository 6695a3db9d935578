#pragma once
// The animation component a smile object carries, reduced to what the smiles panel reads: the
// clips of the state each layer plays now. The engine layer has no animation state machine yet;
// when it gets one, the panel reads that instead and this stand-in goes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/Component.h"

namespace App::Runtime::Ui::Widgets::Smiles {

struct SmileAnimationClip {
    std::string Name;
    float Length = 0.0f; // seconds
};

class SmileAnimator : public Engine::Component {
public:
    void SetCurrentClips(int layer, std::vector<SmileAnimationClip> clips) { _currentClips[layer] = std::move(clips); }
    // The clips of the state playing on the layer; empty when it plays none.
    const std::vector<SmileAnimationClip>& GetCurrentAnimatorClipInfo(int layer) const {
        static const std::vector<SmileAnimationClip> none;
        auto found = _currentClips.find(layer);
        return found == _currentClips.end() ? none : found->second;
    }

private:
    std::map<int, std::vector<SmileAnimationClip>> _currentClips;
};

} // namespace App::Runtime::Ui::Widgets::Smiles

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Widgets::Smiles::SmileAnimator, "App.Runtime.Ui.Widgets.Smiles.SmileAnimator", "App");

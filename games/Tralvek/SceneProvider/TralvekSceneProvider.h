/*
 * Carries scene references from a template to the game's logic. SetTemplateFields copies a filled
 * Fields into private members, and until it has run the getters have nothing to give. Scene
 * objects and components are held through Engine::Ref and resolved again on each read, while
 * shaders and materials are held by shared_ptr. Shaders are handed out shared, materials as fresh
 * copies.
 */
#pragma once
// What the drink game's scene hands its managers: the glass's mesh and renderer, the stirring
// solver's programs and materials, the bottle, the cream's path, the volume the bulk pieces
// fall from and the pivot animated toppings stand on.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/TypeName.h"
#include "engine/fluids/Compute.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/splines/SplineMeshes.h"
#include "games/Tralvek/Behaviours/Behaviours.h"
#include "support/volumes/VolumeBehaviour.h"

namespace Games::Tralvek::SceneProvider {

class TralvekSceneProvider : public Engine::Component {
public:
    // Scene pointers here are plain and own nothing, and they start as null, so an entry the
    // filler leaves out reaches the matching getter as null. The shared_ptr entries do share
    // ownership with the provider once copied.
    struct Fields {
        Engine::Render::Camera* Camera = nullptr;
        Volumes::Runtime::Behaviours::VolumeBehaviour* VolumeBehaviour = nullptr;
        Engine::Render::MeshFilter* MeshFilterTralvek = nullptr;
        Engine::Render::MeshRenderer* MeshRendererTralvek = nullptr;
        std::shared_ptr<const Engine::Fluids::BlitMaterial> MaterialSimpleColor;
        std::shared_ptr<Engine::Fluids::ComputeShader> ComputeShaderStableFluid;
        std::shared_ptr<const Engine::Fluids::BlitShader> ShaderStableFluid;
        std::shared_ptr<const Engine::Fluids::BlitMaterial> MaterialRestore;
        std::vector<Engine::Animation::Animator*> AnimatorsPouring;
        Engine::Render::MeshRenderer* RendererPouringLiquid = nullptr;
        Behaviours::LiquidAnimationEventsProvider* LiquidAnimationEventsProvider = nullptr;
        Engine::Render::MeshRenderer* MeshRendererLiquidLabel = nullptr;
        Engine::Splines::Spline* CreamPath = nullptr;
        Engine::Splines::SplineTube* CreamPathGenerator = nullptr;
        Engine::Transform* PivotAnimation = nullptr;
    };

    void SetTemplateFields(const Fields& fields) {
        _camera = fields.Camera;
        _volumeBehaviour = fields.VolumeBehaviour;
        _meshFilterTralvek = fields.MeshFilterTralvek;
        _meshRendererTralvek = fields.MeshRendererTralvek;
        _materialSimpleColor = fields.MaterialSimpleColor;
        _computeShaderStableFluid = fields.ComputeShaderStableFluid;
        _shaderStableFluid = fields.ShaderStableFluid;
        _materialRestore = fields.MaterialRestore;
        // Without the clear a second call would append: filling three animators twice would leave
        // six entries where three are expected.
        _animatorsPouring.clear();
        for (auto* animator : fields.AnimatorsPouring) _animatorsPouring.emplace_back(animator);
        _rendererPouringLiquid = fields.RendererPouringLiquid;
        _liquidAnimationEventsProvider = fields.LiquidAnimationEventsProvider;
        _meshRendererLiquidLabel = fields.MeshRendererLiquidLabel;
        _creamPath = fields.CreamPath;
        _creamPathGenerator = fields.CreamPathGenerator;
        // The pivot arrives as a transform but is kept as its scene object, and PivotAnimation()
        // goes back from the object to the transform. The null test has to come first because
        // GetSceneObject is called through the pointer.
        _pivotAnimation = fields.PivotAnimation ? &fields.PivotAnimation->GetSceneObject() : nullptr;
    }

    Engine::Render::Camera* Camera() const { return _camera.Get(); }
    Volumes::Runtime::Behaviours::VolumeBehaviour* VolumeBehaviour() const { return _volumeBehaviour.Get(); }
    Engine::Render::MeshFilter* MeshFilterTralvek() const { return _meshFilterTralvek.Get(); }
    Engine::Render::MeshRenderer* MeshRendererTralvek() const { return _meshRendererTralvek.Get(); }
    // Every read is a new copy, so each reader paints with a material of its own.
    std::shared_ptr<Engine::Fluids::BlitMaterial> MaterialSimpleColor() const { return CopyOf(_materialSimpleColor); }
    // Returns the stored pointer itself, so all readers work on the same compute shader, and a
    // change made through it is seen by the others. The reference is valid only as long as this
    // component; copy the shared_ptr to keep the shader longer.
    const std::shared_ptr<Engine::Fluids::ComputeShader>& ComputeShaderStableFluid() const { return _computeShaderStableFluid; }
    const std::shared_ptr<const Engine::Fluids::BlitShader>& ShaderStableFluid() const { return _shaderStableFluid; }
    std::shared_ptr<Engine::Fluids::BlitMaterial> MaterialRestore() const { return CopyOf(_materialRestore); }
    // A destroyed one reads as null.
    std::vector<Engine::Animation::Animator*> AnimatorsPouring() const {
        std::vector<Engine::Animation::Animator*> animators;
        // A destroyed animator stays in the list as a null entry, so size and order match what the
        // template supplied: with the second of three destroyed, the result is first, null, third.
        // Callers have to test each entry before using it.
        for (const auto& animator : _animatorsPouring) animators.push_back(animator.Get());
        return animators;
    }
    Engine::Render::MeshRenderer* RendererPouringLiquid() const { return _rendererPouringLiquid.Get(); }
    Behaviours::LiquidAnimationEventsProvider* LiquidAnimationEventsProvider() const { return _liquidAnimationEventsProvider.Get(); }
    Engine::Render::MeshRenderer* MeshRendererLiquidLabel() const { return _meshRendererLiquidLabel.Get(); }
    Engine::Splines::Spline* CreamPath() const { return _creamPath.Get(); }
    Engine::Splines::SplineTube* CreamPathGenerator() const { return _creamPathGenerator.Get(); }
    // The reference is tested before it is dereferenced, so an unset or destroyed pivot gives null
    // and GetTransform is not called on it.
    Engine::Transform* PivotAnimation() const { return _pivotAnimation ? &_pivotAnimation.Get()->GetTransform() : nullptr; }

private:
    // Copies through BlitMaterial's copy constructor, so replacing a value in the result leaves
    // the stored template as it was. A null material gives null, not an empty material, so callers
    // still have to check. Because each call allocates, a reader that wants its settings to last
    // must keep the pointer it got and not ask again.
    static std::shared_ptr<Engine::Fluids::BlitMaterial> CopyOf(const std::shared_ptr<const Engine::Fluids::BlitMaterial>& material) {
        return material ? std::make_shared<Engine::Fluids::BlitMaterial>(*material) : nullptr;
    }

    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<Volumes::Runtime::Behaviours::VolumeBehaviour> _volumeBehaviour;
    Engine::Ref<Engine::Render::MeshFilter> _meshFilterTralvek;
    Engine::Ref<Engine::Render::MeshRenderer> _meshRendererTralvek;
    // Held as const, so this class cannot alter the material the scene supplied; the mutable
    // objects readers get come from CopyOf.
    std::shared_ptr<const Engine::Fluids::BlitMaterial> _materialSimpleColor;
    std::shared_ptr<Engine::Fluids::ComputeShader> _computeShaderStableFluid;
    std::shared_ptr<const Engine::Fluids::BlitShader> _shaderStableFluid;
    std::shared_ptr<const Engine::Fluids::BlitMaterial> _materialRestore;
    std::vector<Engine::Ref<Engine::Animation::Animator>> _animatorsPouring;
    Engine::Ref<Engine::Render::MeshRenderer> _rendererPouringLiquid;
    Engine::Ref<Behaviours::LiquidAnimationEventsProvider> _liquidAnimationEventsProvider;
    Engine::Ref<Engine::Render::MeshRenderer> _meshRendererLiquidLabel;
    Engine::Ref<Engine::Splines::Spline> _creamPath;
    Engine::Ref<Engine::Splines::SplineTube> _creamPathGenerator;
    Engine::Ref<Engine::SceneObject> _pivotAnimation;
};

} // namespace Games::Tralvek::SceneProvider

// The dotted name is a plain string that does not follow the C++ identifier, so renaming or moving
// the class leaves it unchanged unless it is edited too.
GAMEHOST_TYPE_NAME(Games::Tralvek::SceneProvider::TralvekSceneProvider, "Games.Tralvek.SceneProvider.TralvekSceneProvider", "Tralvek");

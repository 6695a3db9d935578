#pragma once
// The two scene components all painting rests on: the painted object (its own vertex colours,
// its pose for each wave kind, the dip and the splash particles) and the paint bucket (its
// colour and the box that counts as inside).
#include <map>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/jobs/ConcurrentHashMap.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "games/Quendra/Definitions/Definitions.h"

namespace Games::Quendra::Behaviours {

class PaintableObjectBehaviour : public Engine::Component {
public:
    // Template set-up: the mesh holder on a child (its transform is the one waves pose and dip),
    // how deep a full dip goes (in the local units of that transform's parent) and the splash
    // system.
    void SetTemplateFields(Engine::Render::MeshFilter* meshFilter, float bucketLevel, Engine::Particles::ParticleSystem* particleSystem) {
        _meshFilter = meshFilter;
        _bucketLevel = bucketLevel;
        _particleSystem = particleSystem;
    }

    // The object's paint starts as the mesh's own colours, or all opaque white without any.
    void OnCreate() override;

    // The object's own copy of its mesh: painting one object never reaches another.
    Engine::Render::Mesh& GetMesh() const;
    glm::vec3 GetWorldPoint(glm::vec3 localPoint) const;
    glm::vec3 GetLocalPoint(glm::vec3 worldPoint) const;
    // The mesh transform's matrix of this moment, for transforming many vertices at once.
    glm::mat4 LocalToWorldMatrix() const;

    void Paint(const std::vector<int>& vertices, Engine::Color color);
    void Paint(const std::map<int, Engine::Color>& verticesToPaint);
    void Paint(const Engine::Jobs::ConcurrentHashMap<int, Engine::Color>& verticesToPaint);
    // One splash particle where the mesh-space vertex is in the world now.
    void EmitParticle(glm::vec3 vertex);

    void PrepareForBucketWave(const Definitions::ConveyorBucketWaveDef& waveDef);
    void PrepareForPipeWave(const Definitions::ConveyorPipeWaveDef& waveDef);
    void PrepareForFinalWave();
    // One step of the mesh toward the wave's pose, dipped by the power while pushing.
    void UpdateBucketPower(float bucketPower, bool bucketPush);

    Engine::Render::MeshFilter* MeshFilter() const { return _meshFilter.Get(); }
    Engine::Transform& MeshTransform() const;
    Engine::Particles::ParticleSystem* Particles() const { return _particleSystem.Get(); }
    float BucketLevel() const { return _bucketLevel; }
    const std::vector<glm::vec4>& Colors() const { return _colors; }
    const Definitions::ConveyorBucketWaveDef* WaveDef() const { return _waveDef.get(); }

private:
    void ApplyColors();

    Engine::Ref<Engine::Render::MeshFilter> _meshFilter;
    float _bucketLevel = 0.0f;
    Engine::Ref<Engine::Particles::ParticleSystem> _particleSystem;
    std::vector<glm::vec4> _colors;
    std::shared_ptr<const Definitions::ConveyorBucketWaveDef> _waveDef;
};

class PaintBucketBehaviour : public Engine::Component {
public:
    void SetTemplateFields(Engine::Render::MeshRenderer* meshRenderer) { _meshRenderer = meshRenderer; }

    Engine::Color Color() const { return _color; }
    // Also the colour of the renderer's own material.
    void SetColor(Engine::Color color);
    // Inside the renderer's world-space box: the paint volume is the box, whatever the shape.
    bool IsInside(glm::vec3 worldPoint) const;
    // That box, for testing many points against one pose of the bucket.
    Engine::Render::Bounds WorldBox() const;
    static bool Contains(const Engine::Render::Bounds& box, glm::vec3 worldPoint);

    Engine::Render::MeshRenderer* MeshRenderer() const { return _meshRenderer.Get(); }

private:
    Engine::Ref<Engine::Render::MeshRenderer> _meshRenderer;
    Engine::Color _color = Engine::Color::White();
};

} // namespace Games::Quendra::Behaviours

GAMEHOST_TYPE_NAME(Games::Quendra::Behaviours::PaintableObjectBehaviour, "Games.Quendra.Behaviours.PaintableObjectBehaviour", "Quendra");
GAMEHOST_TYPE_NAME(Games::Quendra::Behaviours::PaintBucketBehaviour, "Games.Quendra.Behaviours.PaintBucketBehaviour", "Quendra");

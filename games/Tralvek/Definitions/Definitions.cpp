/*
 * Turns colour text into colours, measures the glass's ring radii from the scene, and refuses
 * definitions whose counts are too small for the divisions made while the drink mesh is built.
 */
#include "games/Tralvek/Definitions/Definitions.h"

#include <vector>

#include <glm/vec3.hpp>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Games::Tralvek::Definitions {

Engine::Color ParseHtmlColor(const std::string& text) {
    if (auto color = Engine::Color::TryParseHtml(text)) return *color;
    Engine::EngineLog::Warning("Tralvek: '" + text + "' is no HTML colour; transparent black is used");
    return Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

void TralvekMeshDef::CalculateRadiuses() {
    Engine::SceneObject* mesh = nullptr;
    for (auto* object : Engine::SceneManager::Current().AllObjects(true)) {
        if (object->Name() == "TralvekMesh") {
            mesh = object;
            break;
        }
    }
    if (!mesh) throw Engine::InvalidOperationException("No scene object is named TralvekMesh");
    // Rays test the physics side of the scene, so transforms moved since the last physics step
    // must reach it before the first ray.
    Engine::Physics::SyncTransforms();
    const glm::vec3 origin = mesh->GetTransform().Position();
    std::vector<float> radiuses;
    for (int n = 0; n <= 1000; ++n) {
        Engine::RaycastHit hit;
        // Ring n is measured at n times FillPerCircle above the origin, the height at which the
        // mix logic later builds it: with 0.1, ring 3 lies at 0.3.
        const glm::vec3 from = origin + glm::vec3(0.0f, FillPerCircle * static_cast<float>(n), 0.0f);
        if (!Engine::Physics::Raycast(from, glm::vec3(1.0f, 0.0f, 0.0f), hit)) {
            // The list is stored on a miss alone, so a throw keeps the old radii; a miss on the
            // very first ray stores an empty list.
            Radiuses = std::move(radiuses);
            return;
        }
        radiuses.push_back(hit.Distance);
    }
    throw Engine::InvalidOperationException("Error or too big mesh!!!");
}

void Validate(const DefinitionsHolder& defs) {
    const auto& mesh = defs.Game.TralvekMesh;
    if (mesh.Radiuses.size() < 2)
        throw Engine::ArgumentException("Game.TralvekMesh.Radiuses needs at least two radii, not " + std::to_string(mesh.Radiuses.size()),
                                        "Radiuses");
    if (mesh.Points < 2)
        throw Engine::ArgumentException("Game.TralvekMesh.Points needs at least two points a ring, not " + std::to_string(mesh.Points),
                                        "Points");
}

} // namespace Games::Tralvek::Definitions

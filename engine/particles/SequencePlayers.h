#pragma once
// Lets the named tween sequences play the particles on an object: the particles inside the UI
// first, else the scene's particle system (with its children). The sequences library defines
// it; the start-up calls it once before any sequence plays.
namespace Engine::Particles {

void InstallSequencePlayers();

} // namespace Engine::Particles

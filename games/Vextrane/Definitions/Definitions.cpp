/*
 * Checks the loaded tuning values and gathers a readable line for each broken rule; it changes
 * nothing and goes on past the first fault found.
 */
#include "games/Vextrane/Definitions/Definitions.h"

namespace Games::Vextrane::Definitions {

std::vector<std::string> DefinitionsHolder::FindBrokenRequirements() const {
    std::vector<std::string> broken;
    if (Levels.Levels.empty()) broken.push_back("There is no level");
    for (std::size_t i = 0; i < Levels.Levels.size(); ++i) {
        const auto& level = Levels.Levels[i];
        if (level.Ammo < 1) broken.push_back("Level " + std::to_string(i) + " gives " + std::to_string(level.Ammo) + " shots, fewer than 1");
        if (level.KillcamTime.count() < 0) broken.push_back("Level " + std::to_string(i) + " has a negative kill camera time");
    }
    // The comparisons are written with a negation so that a NaN, which fails every comparison, is
    // reported as well. Distances of 10 and 100 pass; 100 and 100 do not.
    if (!(Game.JoystickMaxDistance > Game.JoystickMinDistance) || Game.JoystickMinDistance < 0.0f)
        broken.push_back("The joystick's dead zone does not lie inside its reach (JoystickMinDistance, JoystickMaxDistance)");
    if (!(Game.BulletSpeed > 0.0f)) broken.push_back("The bullet does not move (BulletSpeed)");
    if (!(Game.BulletTimeMultiplier > 0.0f)) broken.push_back("Slow motion stops the game (BulletTimeMultiplier)");
    // Equal bounds pass, which gives a fixed pause.
    if (EnemyAi.ShootPauseIntervalMin > EnemyAi.ShootPauseIntervalMax)
        broken.push_back("ShootPauseIntervalMin is longer than ShootPauseIntervalMax");
    return broken;
}

} // namespace Games::Vextrane::Definitions

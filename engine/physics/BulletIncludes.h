#pragma once
// Bullet's headers as system headers: its own code does not build clean under our warning flags.
// Only the physics layer's .cpp files include this; Bullet types never reach a public header.
#pragma GCC system_header

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#pragma once
// The Bullet world the physics layer steps. Bullet's own step passes over every object in the
// world several times (boxes, islands, kinematic state), also over static objects that did not
// change; a scene of thousands of still shelves and tiles spends most of its step there. This
// world keeps, per slot of Bullet's object array, the static objects whose box, broadphase place
// and island fields are known to be what another pass would write again, and leaves them out of
// those passes, doing for each only what the pass would still change: the broadphase's stage
// bookkeeping. Everything else goes through Bullet's own code in Bullet's own order, so the
// simulation, the broadphase trees and the order of found pairs are the same bit for bit.
//
// An object counts as still only after one whole step looked at it the ordinary way. It stops
// counting when it leaves the world (its slot and the slot of the object Bullet moves into it are
// forgotten) or when the layer places it anew (PlaceStatic). The layer never changes a static
// object's shape, flags or pose in any other way: a new shape or flag makes a new object.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BulletIncludes.h"

namespace Engine::PhysicsDetail {

class StepWorld final : public btDiscreteDynamicsWorld {
public:
    StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* configuration);
    ~StepWorld() override;
    StepWorld(const StepWorld&) = delete;
    StepWorld& operator=(const StepWorld&) = delete;

    // Off: every pass is Bullet's own over every object, the baseline the shortcut is held to.
    void SetSkipStill(bool skip);
    bool SkipsStill() const { return _skipStill; }
    int StillCount() const;

    // Puts a static object at a new pose and brings its box up to date, as Bullet's own
    // updateSingleAabb does; the object is looked at again by the next step.
    void PlaceStatic(btCollisionObject& object, const btTransform& pose);

    // Every object's broadphase and island state, the broadphase's trees, lists and counters, the
    // pairs and manifolds, each in Bullet's order, objects named by name.
    void Describe(std::vector<std::string>& lines,
                  const std::function<std::string(const btCollisionObject*)>& name) const;

    void updateAabbs() override;
    void refreshBroadphaseProxy(btCollisionObject* object) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    class Islands;

    bool IsStill(int slot, const btCollisionObject* object) const {
        return static_cast<size_t>(slot) < _still.size() && _still[static_cast<size_t>(slot)] == object;
    }
    void Forget(const btCollisionObject* object);
    void Trim();
    // The slots of the objects that are not still, in slot order.
    const std::vector<int>& Others();
    // After a step's island pass: the static objects this step looked at become still.
    void AdoptLooked();

    btDbvtBroadphase& _broadphase;
    bool _skipStill = true;
    // Per slot of the object array: the object still there, or null; and its proxy.
    std::vector<const btCollisionObject*> _still;
    std::vector<btDbvtProxy*> _stillProxies;
    // Slots of static objects the current step's box pass looked at the ordinary way.
    std::vector<int> _looked;
    std::vector<int> _others;
    int _othersOf = -1; // the size of the object array _others was made for; -1: to be made again
};

} // namespace Engine::PhysicsDetail

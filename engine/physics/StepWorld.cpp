#include "engine/physics/StepWorld.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace Engine::PhysicsDetail {

namespace {

// The broadphase's stage lists, kept exactly as its own setAabb keeps them: a re-staged proxy
// leaves its list and goes to the head of the current stage's.
void ListRemove(btDbvtProxy& item, btDbvtProxy*& list) {
    if (item.links[0]) item.links[0]->links[1] = item.links[1];
    else list = item.links[1];
    if (item.links[1]) item.links[1]->links[0] = item.links[0];
}

void ListAppend(btDbvtProxy& item, btDbvtProxy*& list) {
    item.links[0] = nullptr;
    item.links[1] = list;
    if (list) list->links[0] = &item;
    list = &item;
}

bool IsStaticObject(const btCollisionObject& object) {
    return object.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && object.isStaticObject();
}

// A box the broadphase keeps unchanged when it is given it again: setAabb then finds it inside the
// proxy's leaf and only re-stages the proxy. A box with a NaN or an infinity would not compare so.
bool KeepsItsLeaf(const btDbvtProxy& proxy) {
    for (int axis = 0; axis < 3; ++axis) {
        float low = proxy.m_aabbMin[axis];
        float high = proxy.m_aabbMax[axis];
        if (!std::isfinite(low) || !std::isfinite(high) || !(low <= high)) return false;
    }
    return true;
}

} // namespace

// Bullet's island passes as it runs them (its static-island build: only objects that are neither
// static nor kinematic take part in the union-find), leaving out the still static objects: for a
// static object the two passes only ever write island tag -1, companion -2 and hit fraction 1, and
// a still one holds them from the step that looked at it.
class StepWorld::Islands final : public btSimulationIslandManager {
public:
    explicit Islands(StepWorld& world) : _world(world) {}

    void updateActivationState(btCollisionWorld* collisionWorld, btDispatcher* dispatcher) override {
        if (!_world._skipStill) {
            btSimulationIslandManager::updateActivationState(collisionWorld, dispatcher);
            return;
        }
        const btCollisionObjectArray& objects = collisionWorld->getCollisionObjectArray();
        int index = 0;
        for (int slot : _world.Others()) {
            btCollisionObject* object = objects[slot];
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(1.0f);
        }
        initUnionFind(index);
        findUnions(dispatcher, collisionWorld);
    }

    void storeIslandActivationState(btCollisionWorld* collisionWorld) override {
        if (!_world._skipStill) {
            btSimulationIslandManager::storeIslandActivationState(collisionWorld);
            return;
        }
        const btCollisionObjectArray& objects = collisionWorld->getCollisionObjectArray();
        int index = 0;
        for (int slot : _world.Others()) {
            btCollisionObject* object = objects[slot];
            if (!object->isStaticOrKinematicObject()) {
                object->setIslandTag(getUnionFind().find(index));
                getUnionFind().getElement(index).m_sz = slot;
                object->setCompanionId(-1);
                ++index;
            } else {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
            }
        }
        _world.AdoptLooked();
    }

private:
    StepWorld& _world;
};

StepWorld::StepWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), _broadphase(*broadphase) {
    // The base made its own island manager and frees whichever it holds when it goes.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(*this);
}

StepWorld::~StepWorld() = default;

void StepWorld::SetSkipStill(bool skip) {
    if (skip == _skipStill) return;
    _skipStill = skip;
    _still.clear();
    _stillProxies.clear();
    _looked.clear();
    _othersOf = -1;
}

const std::vector<int>& StepWorld::Others() {
    if (_othersOf != m_collisionObjects.size()) {
        _others.clear();
        for (int slot = 0; slot < m_collisionObjects.size(); ++slot) {
            if (!IsStill(slot, m_collisionObjects[slot])) _others.push_back(slot);
        }
        _othersOf = m_collisionObjects.size();
    }
    return _others;
}

int StepWorld::StillCount() const {
    int count = 0;
    for (int slot = 0; slot < m_collisionObjects.size(); ++slot) count += IsStill(slot, m_collisionObjects[slot]) ? 1 : 0;
    return count;
}

void StepWorld::PlaceStatic(btCollisionObject& object, const btTransform& pose) {
    Forget(&object);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    updateSingleAabb(&object);
}

void StepWorld::Forget(const btCollisionObject* object) {
    int slot = object->getWorldArrayIndex();
    if (!IsStill(slot, object)) return;
    _still[static_cast<size_t>(slot)] = nullptr;
    _othersOf = -1;
}

void StepWorld::Trim() {
    // Bullet moved its last object into the freed slot: that object's old slot is gone, and in
    // its new one it is looked at the ordinary way once.
    size_t size = static_cast<size_t>(m_collisionObjects.size());
    if (_still.size() > size) _still.resize(size);
    if (_stillProxies.size() > size) _stillProxies.resize(size);
    _looked.clear();
    _othersOf = -1;
}

void StepWorld::refreshBroadphaseProxy(btCollisionObject* object) {
    Forget(object); // a new proxy
    btDiscreteDynamicsWorld::refreshBroadphaseProxy(object);
}

void StepWorld::removeCollisionObject(btCollisionObject* object) {
    Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    Trim();
}

void StepWorld::removeRigidBody(btRigidBody* body) {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Trim();
}

void StepWorld::saveKinematicState(btScalar timeStep) {
    if (!_skipStill) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    // Still objects are collision objects of their own, never rigid bodies.
    for (int slot : Others()) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[slot]);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(timeStep);
    }
}

void StepWorld::updateAabbs() {
    if (!_skipStill) {
        btCollisionWorld::updateAabbs();
        return;
    }
    _looked.clear();
    const int stage = _broadphase.m_stageCurrent;
    for (int slot = 0; slot < m_collisionObjects.size(); ++slot) {
        btCollisionObject* object = m_collisionObjects[slot];
        if (!IsStill(slot, object)) {
            updateSingleAabb(object);
            if (IsStaticObject(*object)) _looked.push_back(slot);
            continue;
        }
        // The box would come out as the proxy holds it. Given it again, the broadphase finds it
        // inside the proxy's leaf, changes no tree and only re-stages the proxy, counting the call.
        btDbvtProxy& proxy = *_stillProxies[static_cast<size_t>(slot)];
        if (proxy.stage == btDbvtBroadphase::STAGECOUNT) {
            // Left in the fixed set (two pair passes without a box pass): its own call takes it out.
            btVector3 low = proxy.m_aabbMin;
            btVector3 high = proxy.m_aabbMax;
            _broadphase.setAabb(&proxy, low, high, m_dispatcher1);
            continue;
        }
        ++_broadphase.m_updates_call;
        ListRemove(proxy, _broadphase.m_stageRoots[proxy.stage]);
        proxy.stage = stage;
        ListAppend(proxy, _broadphase.m_stageRoots[stage]);
    }
}

namespace {

std::string Hex(const btVector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%a %a %a", static_cast<double>(v.x()), static_cast<double>(v.y()), static_cast<double>(v.z()));
    return text;
}

std::string Volume(const btDbvtVolume& volume) {
    std::string text = Hex(volume.Mins());
    text += " / ";
    text += Hex(volume.Maxs());
    return text;
}

} // namespace

void StepWorld::Describe(std::vector<std::string>& lines,
                         const std::function<std::string(const btCollisionObject*)>& name) const {
    auto proxyName = [&name](const btBroadphaseProxy* proxy) {
        return name(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    };
    const btDbvtBroadphase& broadphase = _broadphase;
    char text[256];
    std::snprintf(text, sizeof text, "broadphase stage %d pass %d cleanup %d calls %u done %u fixed-left %d new-pairs %d needs-cleanup %d",
                  broadphase.m_stageCurrent, broadphase.m_pid, broadphase.m_cid, broadphase.m_updates_call,
                  broadphase.m_updates_done, broadphase.m_fixedleft, broadphase.m_newpairs, broadphase.m_needcleanup ? 1 : 0);
    lines.emplace_back(text);
    for (int set = 0; set < 2; ++set) {
        const btDbvt& tree = broadphase.m_sets[set];
        std::snprintf(text, sizeof text, "set %d leaves %d path %u lookahead %d", set, tree.m_leaves, tree.m_opath, tree.m_lkhd);
        lines.emplace_back(text);
        // The tree's shape, depth first, with every node's volume.
        std::vector<std::pair<const btDbvtNode*, int>> stack;
        if (tree.m_root) stack.emplace_back(tree.m_root, 0);
        while (!stack.empty()) {
            auto [node, depth] = stack.back();
            stack.pop_back();
            std::string line(static_cast<size_t>(depth), ' ');
            line += Volume(node->volume);
            if (node->isleaf()) {
                line += ' ';
                line += proxyName(static_cast<const btBroadphaseProxy*>(node->data));
            } else {
                stack.emplace_back(node->childs[1], depth + 1);
                stack.emplace_back(node->childs[0], depth + 1);
            }
            lines.push_back(std::move(line));
        }
    }
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
        std::string line = "stage list ";
        line += std::to_string(stage);
        line += ':';
        for (const btDbvtProxy* proxy = broadphase.m_stageRoots[stage]; proxy; proxy = proxy->links[1]) {
            line += ' ';
            line += proxyName(proxy);
        }
        lines.push_back(std::move(line));
    }
    for (int slot = 0; slot < m_collisionObjects.size(); ++slot) {
        const btCollisionObject* object = m_collisionObjects[slot];
        const auto* proxy = static_cast<const btDbvtProxy*>(object->getBroadphaseHandle());
        std::snprintf(text, sizeof text, " stage %d island %d companion %d hit %a activation %d ", proxy ? proxy->stage : -9,
                      object->getIslandTag(), object->getCompanionId(), static_cast<double>(object->getHitFraction()),
                      object->getActivationState());
        std::string line = "object ";
        line += std::to_string(slot);
        line += ' ';
        line += name(object);
        line += text;
        if (proxy) line += Volume(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax));
        lines.push_back(std::move(line));
    }
    const btOverlappingPairCache* pairs = broadphase.m_paircache;
    for (int i = 0; i < pairs->getNumOverlappingPairs(); ++i) {
        const btBroadphasePair& pair = pairs->getOverlappingPairArrayPtr()[i];
        std::string line = "pair ";
        line += proxyName(pair.m_pProxy0);
        line += ' ';
        line += proxyName(pair.m_pProxy1);
        if (pair.m_algorithm) line += " with algorithm";
        lines.push_back(std::move(line));
    }
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = m_dispatcher1->getManifoldByIndexInternal(i);
        std::string line = "manifold ";
        line += name(manifold->getBody0());
        line += ' ';
        line += name(manifold->getBody1());
        line += " points ";
        line += std::to_string(manifold->getNumContacts());
        lines.push_back(std::move(line));
    }
}

void StepWorld::AdoptLooked() {
    size_t size = static_cast<size_t>(m_collisionObjects.size());
    _still.resize(size, nullptr);
    _stillProxies.resize(size, nullptr);
    for (int slot : _looked) {
        if (slot >= m_collisionObjects.size()) continue;
        btCollisionObject* object = m_collisionObjects[slot];
        auto* proxy = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
        if (!IsStaticObject(*object) || !proxy || proxy->stage == btDbvtBroadphase::STAGECOUNT || !KeepsItsLeaf(*proxy)) continue;
        _still[static_cast<size_t>(slot)] = object;
        _stillProxies[static_cast<size_t>(slot)] = proxy;
        _othersOf = -1;
    }
    _looked.clear();
}

} // namespace Engine::PhysicsDetail

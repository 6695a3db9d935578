// Lookups by type, the per-frame hooks and end-of-frame destroys: what callers see must not
// change with how the scene finds and keeps things.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/HeadlessWorld.h"
#include "engine/scene/Scene.h"

using namespace Engine;

namespace {

std::vector<std::string>* calls = nullptr;

void Note(const std::string& what) {
    if (calls) calls->push_back(what);
}

class Shape : public Component {};
class Round : public Shape {};
class Ball final : public Round {};
class Square : public Shape {};
struct Clickable {
    virtual ~Clickable() = default;
    virtual std::string Click() = 0;
};
class Button : public Component, public Clickable {
public:
    std::string Click() override { return "button"; }
};
class RoundButton : public Round, public Clickable {
public:
    std::string Click() override { return "round"; }
};

// Overrides only some hooks; the others must not reach it, and those it has keep their order.
class Updater : public Component {
public:
    explicit Updater(std::string tag) : Tag(std::move(tag)) {}
    std::string Tag;
    std::function<void()> During;
    void Update() override {
        Note(Tag + ":update");
        if (During) std::exchange(During, nullptr)();
    }
};
class Late : public Component {
public:
    void LateUpdate() override { Note("late"); }
};
class Stepper : public Updater {
public:
    using Updater::Updater;
    int Steps = 0;
    void PhysicsStep() override { ++Steps; }
};
class Quiet : public Component {};

class Mortal : public Component {
public:
    explicit Mortal(std::string tag) : Tag(std::move(tag)) {}
    std::string Tag;
    std::function<void()> During;
    void OnDestroy() override {
        Note(Tag + ":destroy");
        if (During) std::exchange(During, nullptr)();
    }
};

class SceneDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { calls = &Calls; }
    void TearDown() override { calls = nullptr; }
    std::vector<std::string> Take() { return std::exchange(Calls, {}); }
    Testing::HeadlessWorld World;
    std::vector<std::string> Calls;
};

template <class T>
std::vector<Component*> Found(SceneObject& object) {
    auto typed = object.GetComponents<T>();
    return {typed.begin(), typed.end()};
}

} // namespace

TEST_F(SceneDispatchTest, LookupsByTypeFindExactTypesBasesAndInterfaces) {
    auto* object = SceneObject::Create("o");
    Component* square = object->AddComponent<Square>();
    Component* ball = object->AddComponent<Ball>();
    Component* button = object->AddComponent<Button>();
    Component* roundButton = object->AddComponent<RoundButton>();
    Component* round = object->AddComponent<Round>();
    // Twice: the second answer comes from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(Found<Component>(*object), (std::vector<Component*>{square, ball, button, roundButton, round}));
        EXPECT_EQ(Found<Shape>(*object), (std::vector<Component*>{square, ball, roundButton, round}));
        EXPECT_EQ(Found<Round>(*object), (std::vector<Component*>{ball, roundButton, round}));
        EXPECT_EQ(Found<Ball>(*object), (std::vector<Component*>{ball}));
        EXPECT_EQ(object->GetComponent<Square>(), square);
        EXPECT_EQ(object->GetComponent<Updater>(), nullptr);
        // An interface is found on both kinds, with the pointer adjusted as a cast adjusts it.
        auto clickables = object->GetComponents<Clickable>();
        ASSERT_EQ(clickables.size(), 2u);
        EXPECT_EQ(clickables[0], dynamic_cast<Clickable*>(button));
        EXPECT_EQ(clickables[1]->Click(), "round");
        EXPECT_EQ(object->GetComponent<RoundButton>(), roundButton);
    }
    DestroyImmediate(ball);
    EXPECT_EQ(object->GetComponent<Round>(), roundButton);
}

TEST_F(SceneDispatchTest, FrameHooksReachTheirOverridersInTheOrderTheyWereAdded) {
    auto* object = SceneObject::Create("o");
    object->AddComponent<Quiet>();
    auto* first = object->AddComponent<Updater>("a");
    object->AddComponent<Late>();
    auto* stepper = object->AddComponent<Stepper>("b");
    auto* disabled = object->AddComponent<Updater>("off");
    disabled->SetEnabled(false);
    SceneObject::Create("p")->AddComponent<Updater>("c");
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "b:update", "c:update", "late"}));
    int steps = stepper->Steps;
    SceneManager::Current().RunPhysicsStep();
    EXPECT_EQ(stepper->Steps, steps + 1);
    EXPECT_TRUE(Take().empty()) << "the others have no physics step";

    // One added during the update is called from the next frame; one destroyed is not.
    first->During = [&] {
        object->AddComponent<Updater>("new");
        Destroy(object->GetComponent<Stepper>());
    };
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "c:update", "late"}));
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "c:update", "new:update", "late"}));
    disabled->SetEnabled(true);
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:update", "off:update", "c:update", "new:update", "late"}));
}

TEST_F(SceneDispatchTest, DestroyingManySiblingsKeepsTheOthersInOrder) {
    auto* parent = SceneObject::Create("parent");
    std::vector<SceneObject*> children;
    for (int i = 0; i < 10; ++i) children.push_back(SceneObject::Create(std::to_string(i), parent));
    std::vector<Ref<SceneObject>> destroyed;
    for (int i : {8, 0, 3, 9, 4}) {
        Destroy(children[static_cast<size_t>(i)]);
        destroyed.emplace_back(children[static_cast<size_t>(i)]);
    }
    World.Tick();
    std::vector<std::string> names;
    for (int i = 0; i < parent->ChildCount(); ++i) names.push_back(parent->Child(i)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "5", "6", "7"}));
    for (auto& ref : destroyed) EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(parent->GetTransform().GetChild(2)->GetSiblingIndex(), 2);

    // Roots go the same way.
    auto* keep = SceneObject::Create("keep");
    auto* drop = SceneObject::Create("drop");
    auto* last = SceneObject::Create("last");
    Destroy(drop);
    World.Tick();
    auto roots = SceneManager::Current().ActiveScene().RootObjects();
    EXPECT_EQ(roots, (std::vector<SceneObject*>{parent, keep, last}));
}

TEST_F(SceneDispatchTest, AChildDestroyedBeforeItsParentInOneFrameEndsOnce) {
    auto* parent = SceneObject::Create("parent");
    parent->AddComponent<Mortal>("parent");
    auto* child = SceneObject::Create("child", parent);
    child->AddComponent<Mortal>("child");
    auto* sibling = SceneObject::Create("sibling", parent);
    sibling->AddComponent<Mortal>("sibling");
    Ref<SceneObject> childRef(child);
    Destroy(child);
    Destroy(parent);
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:destroy", "parent:destroy", "sibling:destroy"}));
    EXPECT_FALSE(childRef.IsAlive());
    EXPECT_TRUE(SceneManager::Current().ActiveScene().RootObjects().empty());
}

TEST_F(SceneDispatchTest, AnObjectWhoseDestroyHookDestroysItsParentEndsOnce) {
    auto* parent = SceneObject::Create("parent");
    parent->AddComponent<Mortal>("parent");
    auto* child = SceneObject::Create("child", parent);
    auto* mortal = child->AddComponent<Mortal>("child");
    mortal->During = [parent] { DestroyImmediate(parent); };
    Destroy(child);
    World.Tick();
    EXPECT_EQ(Take(), (std::vector<std::string>{"child:destroy", "parent:destroy"}));
    EXPECT_TRUE(SceneManager::Current().ActiveScene().RootObjects().empty());
}

namespace {

// What a lookup must answer: a cast over the object's components, in their order.
template <class T>
std::vector<Component*> Cast(const SceneObject& object) {
    std::vector<Component*> result;
    for (const auto& component : object.Components()) {
        if (dynamic_cast<T*>(component.get())) result.push_back(component.get());
    }
    return result;
}

void ExpectLookupsAsCasts(SceneObject& object) {
    EXPECT_EQ(Found<Component>(object), Cast<Component>(object));
    EXPECT_EQ(Found<Shape>(object), Cast<Shape>(object));
    EXPECT_EQ(Found<Round>(object), Cast<Round>(object));
    EXPECT_EQ(Found<Ball>(object), Cast<Ball>(object));
    EXPECT_EQ(Found<Mortal>(object), Cast<Mortal>(object));
    auto squares = Cast<Square>(object);
    EXPECT_EQ(object.GetComponent<Square>(), squares.empty() ? nullptr : squares.front());
}

} // namespace

// The object keeps each component's type beside its list (the first ten in the object itself,
// the rest apart): adds, destroys from either part and destroys from a hook must keep them in step.
TEST_F(SceneDispatchTest, LookupsStayRightAsComponentsComeAndGoPastTheFirstTen) {
    auto* object = SceneObject::Create("o");
    std::vector<Component*> made;
    for (int i = 0; i < 14; ++i) {
        switch (i % 4) {
        case 0: made.push_back(object->AddComponent<Ball>()); break;
        case 1: made.push_back(object->AddComponent<Square>()); break;
        case 2: made.push_back(object->AddComponent<Mortal>(std::to_string(i))); break;
        default: made.push_back(object->AddComponent<Round>()); break;
        }
    }
    ExpectLookupsAsCasts(*object);
    DestroyImmediate(made[1]);  // a square in the object's own part: the rest move up across the seam
    ExpectLookupsAsCasts(*object);
    DestroyImmediate(made[12]); // a ball past the first ten
    Destroy(made[4]);           // a ball, at the end of the frame
    EXPECT_EQ(object->GetComponent<Ball>(), made[0]) << "still there until the frame ends";
    World.Tick();
    ExpectLookupsAsCasts(*object);
    EXPECT_EQ(Found<Ball>(*object), (std::vector<Component*>{made[0], made[8]}));

    // While a component's destroy hook runs it is no longer found, the ones after it still are,
    // and one added from the hook is found at the end.
    auto* dying = static_cast<Mortal*>(made[2]);
    Component* added = nullptr;
    std::vector<Component*> seenDuring;
    dying->During = [&] {
        seenDuring = Found<Mortal>(*object);
        added = object->AddComponent<Mortal>("added");
    };
    DestroyImmediate(dying);
    EXPECT_EQ(seenDuring, (std::vector<Component*>{made[6], made[10]}));
    ExpectLookupsAsCasts(*object);
    EXPECT_EQ(Found<Mortal>(*object), (std::vector<Component*>{made[6], made[10], added}));

    // A whole object going: its components are not found from any of their destroy hooks.
    std::vector<std::vector<Component*>> seen;
    for (auto* mortal : object->GetComponents<Mortal>()) mortal->During = [&] { seen.push_back(Found<Component>(*object)); };
    Destroy(object);
    World.Tick();
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& found : seen) EXPECT_TRUE(found.empty());
}

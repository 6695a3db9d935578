#pragma once
// An object template: a named builder that makes a fresh hierarchy each time it is instantiated.
// Values set on components inside the builder are in place before their OnCreate runs.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"

namespace Engine {

class ObjectTemplate {
public:
    // The builder receives the new root object (already named after the template) and fills it.
    using Builder = std::function<void(SceneObject& root)>;

    ObjectTemplate(std::string name, Builder builder) : _name(std::move(name)), _builder(std::move(builder)) {}

    // The asset's own object name, by which preloaded assets are fetched.
    const std::string& Name() const { return _name; }

    // Builds a new instance at the scene root, or under parent.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;

private:
    std::string _name;
    Builder _builder;
};

} // namespace Engine

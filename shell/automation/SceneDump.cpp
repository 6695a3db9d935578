/*
 * Walks the loaded scenes depth first and returns them as one JSON string. DumpScenes starts each
 * root with an empty parent path; DumpObject then appends the object to the scene's single flat
 * array and recurses into its children, handing its own path down. Nesting therefore survives only
 * in the path text, not in the JSON structure. Ordered JSON keeps keys in the order they are
 * inserted, so the key order in DumpObject is the order a reader sees.
 */
#include "shell/automation/SceneDump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetTypes.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Sprite.h"

namespace App::Runtime::Automation {

namespace {

// typeid on the reference yields the dynamic type, so a derived component reports its own class.
// __cxa_demangle allocates its result with malloc, hence std::free as the deleter; the returned
// string copies the text before that buffer goes. If demangling fails, the raw mangled name is
// returned instead.
std::string ClassName(const Engine::Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// "#RRGGBBAA", each channel to the nearest byte.
std::string ColorText(const glm::vec4& color) {
    // Clamping first keeps each channel within two hex digits: 0.5 becomes 127.5, rounds to 128
    // and prints as 80, while 2.0 prints as FF.
    auto byte = [](float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); };
    // Nine visible characters plus the terminating zero.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return text;
}

void DumpObject(Engine::SceneObject& object, const std::string& parentPath, nlohmann::ordered_json& objects) {
    // An object already destroyed this frame is gone for the game; the dump leaves it out too.
    if (object.IsDestroyRequested()) return;
    // A root "Canvas" with a child "Panel" gives "Canvas/Panel". Siblings with equal names share
    // one path, so a path is not a unique key.
    std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
    auto position = object.GetTransform().Position();
    auto euler = object.GetTransform().LocalEulerAngles(); // degrees
    // Millimetres are enough to tell cells apart and keep float noise out of the checks.
    auto rounded = [](float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0 + 0.0; };
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& component : object.Components()) {
        if (!component) continue;
        nlohmann::ordered_json entry{{"class", ClassName(*component)}, {"enabled", component->Enabled()}};
        // An unset slot still adds an entry, so a position in the array equals the material's slot
        // index.
        if (auto* renderer = dynamic_cast<const Engine::Render::MeshRenderer*>(component.get())) {
            nlohmann::ordered_json materials = nlohmann::ordered_json::array();
            for (const auto& material : renderer->Materials()) materials.push_back(material ? material->Name : std::string());
            entry["materials"] = std::move(materials);
        }
        // How many vertices of an object's own mesh carry each colour, so a run can check paint.
        if (auto* filter = dynamic_cast<const Engine::Render::MeshFilter*>(component.get());
            filter && filter->HasOwnInstance() && filter->SharedMesh() && !filter->SharedMesh()->Colors().empty()) {
            // The map sorts by colour text, so the output does not depend on the order of the
            // vertices.
            std::map<std::string, int> counts;
            for (const auto& color : filter->SharedMesh()->Colors()) ++counts[ColorText(color)];
            nlohmann::ordered_json vertexColors = nlohmann::ordered_json::object();
            for (const auto& [text, count] : counts) vertexColors[text] = count;
            entry["vertexColors"] = std::move(vertexColors);
        }
        // Written for shared meshes too, unlike the colours above; 0 means a filter without a
        // mesh.
        if (auto* filter = dynamic_cast<const Engine::Render::MeshFilter*>(component.get()))
            entry["vertices"] = filter->SharedMesh() ? filter->SharedMesh()->VertexCount() : 0;
        // What a label or a bar shows, also on world-space canvases that no view lists.
        if (auto* text = dynamic_cast<const Engine::Ui::Text*>(component.get())) entry["text"] = text->GetText();
        if (auto* image = dynamic_cast<const Engine::Ui::Image*>(component.get());
            image && image->Type() == Engine::Ui::Image::ImageType::Filled)
            entry["fill"] = rounded(image->FillAmount());
        // Tested apart from the fill, so a filled image with a sprite gets both keys.
        if (auto* image = dynamic_cast<const Engine::Ui::Image*>(component.get()); image && image->GetSprite())
            entry["sprite"] = image->GetSprite()->Name;
        components.push_back(std::move(entry));
    }
    // Pushed before the recursion below, which is what puts parents ahead of their children. The +
    // 0.0 in rounded turns a negative zero into a plain one: -0.0001 is written as 0.0, not -0.0.
    objects.push_back({{"path", path},
                       {"active", object.ActiveInHierarchy()},
                       {"position", {rounded(position.x), rounded(position.y), rounded(position.z)}},
                       {"localEuler", {rounded(euler.x), rounded(euler.y), rounded(euler.z)}},
                       {"components", std::move(components)}});
    // The early return for a destroyed object also skips this loop, so its whole subtree is left
    // out.
    for (int i = 0; i < object.ChildCount(); ++i) DumpObject(*object.Child(i), path, objects);
}

} // namespace

std::string DumpScenes(const Engine::SceneManager& scenes) {
    nlohmann::ordered_json dumped = nlohmann::ordered_json::array();
    for (auto* scene : scenes.LoadedScenes()) {
        // Created afresh for each scene, so a scene without roots still appears, with an empty
        // list.
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        for (auto* root : scene->RootObjects()) DumpObject(*root, "", objects);
        dumped.push_back({{"name", scene->Name()}, {"objects", std::move(objects)}});
    }
    return nlohmann::ordered_json{{"scenes", std::move(dumped)}}.dump(1);
}

} // namespace App::Runtime::Automation

#pragma once
// The small asset kinds that the engine has no richer type for. Object templates
// (Engine::ObjectTemplate) and sprites (Engine::Ui::Sprite) are catalogue assets as they stand.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/render/Texture.h"

namespace Engine::Assets {

// Colour, an optional texture and float properties addressed by id, as a renderer reads them.
struct Material {
    std::string Name;
    Color MainColor = Color::White();
    std::shared_ptr<const Render::Texture> MainTexture;
    std::unordered_map<int, float> Floats;

    // The same id for the same property name in every run of the process.
    static int PropertyToId(std::string_view propertyName);

    bool HasFloat(int id) const { return Floats.contains(id); }
    // 0 for a property that was never set, as shaders read unset properties.
    float GetFloat(int id) const;
    void SetFloat(int id, float value) { Floats[id] = value; }

    // Colours and textures by property id. "_BaseColor" and "_BaseMap" are the main colour and
    // texture, the ones renderers draw with; an unset colour is clear, an unset texture none.
    Color GetColor(int id) const;
    void SetColor(int id, Color color);
    std::shared_ptr<const Render::Texture> GetTexture(int id) const;
    void SetTexture(int id, std::shared_ptr<const Render::Texture> texture);

    // How a texture property is laid over the mesh's texture coordinates: uv * scale + offset,
    // the texture repeating beyond 0..1. Offset (0, 0) and scale (1, 1) until set; moving the
    // offset over time scrolls the texture. Renderers draw "_BaseMap"'s.
    glm::vec2 GetTextureOffset(int id) const;
    void SetTextureOffset(int id, glm::vec2 offset) { TextureOffsets[id] = offset; }
    glm::vec2 GetTextureScale(int id) const;
    void SetTextureScale(int id, glm::vec2 scale) { TextureScales[id] = scale; }

    // Vectors by property id (world positions and the like that a material's program reads);
    // an unset vector is zero.
    glm::vec4 GetVector(int id) const;
    void SetVector(int id, glm::vec4 value) { Vectors[id] = value; }
    bool HasVector(int id) const { return Vectors.contains(id); }

    std::unordered_map<int, Color> Colors;
    std::unordered_map<int, std::shared_ptr<const Render::Texture>> Textures;
    std::unordered_map<int, glm::vec2> TextureOffsets;
    std::unordered_map<int, glm::vec2> TextureScales;
    std::unordered_map<int, glm::vec4> Vectors;
};

// A mono clip of float samples in -1..1; the build synthesizes its sounds, so nothing is streamed.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;

    double LengthSeconds() const {
        return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0;
    }
};

// A scene in the catalogue: loading it runs the builder registered under its address.
struct SceneAsset {
    std::string Name;    // the last part of the address
    std::string Address; // the name the scene manager knows it by
};

} // namespace Engine::Assets

GAMEHOST_TYPE_NAME(Engine::Assets::Material, "Engine.Assets.Material", "Engine");
GAMEHOST_TYPE_NAME(Engine::Assets::AudioClip, "Engine.Assets.AudioClip", "Engine");
GAMEHOST_TYPE_NAME(Engine::Assets::SceneAsset, "Engine.Assets.SceneAsset", "Engine");

#pragma once
// A picture for images: a region of a texture, or a plain colour block when there is no texture
// (the build's art is made by code). Sprites are assets, shared between the images that show them.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/base/Color.h"
#include "engine/render/Texture.h"

namespace Engine::Ui {

struct Sprite {
    std::string Name;
    std::shared_ptr<const Render::Texture> Texture; // none: a block of Tint
    Engine::Color Tint = Engine::Color::White();
    glm::vec2 Size{0.0f}; // pixels of the region shown
    glm::vec2 Pivot{0.5f};
    float PixelsPerUnit = 100.0f;

    // The whole texture.
    static std::shared_ptr<const Sprite> FromTexture(std::string name, std::shared_ptr<const Render::Texture> texture,
                                                     float pixelsPerUnit = 100.0f) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Name = std::move(name);
        if (texture) sprite->Size = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->Texture = std::move(texture);
        sprite->PixelsPerUnit = pixelsPerUnit;
        return sprite;
    }
    static std::shared_ptr<const Sprite> Plain(std::string name, Engine::Color color, glm::vec2 size,
                                               float pixelsPerUnit = 100.0f) {
        auto sprite = std::make_shared<Sprite>();
        sprite->Name = std::move(name);
        sprite->Tint = color;
        sprite->Size = size;
        sprite->PixelsPerUnit = pixelsPerUnit;
        return sprite;
    }
};

} // namespace Engine::Ui

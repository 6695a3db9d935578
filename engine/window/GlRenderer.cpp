/*
 * Draws a frame with OpenGL into an offscreen framebuffer: the scene through each enabled camera,
 * then the canvases, then the console, and last a copy to the window. Render walks the scene
 * afresh each time; State holds what lasts between frames, above all the textures and meshes
 * uploaded so far, cached by address and version. Quads collect in a screen batch or a world batch
 * that is drawn when its texture changes. The flush functions rely on the program, vertex array
 * and buffer their callers have bound, and the GL context has to be current throughout.
 */
#include "engine/window/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/assets/AssetTypes.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/UiParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/solver/SoftBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiLine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayers.h"
#include "engine/console/DebugConsole.h"
#include "engine/window/ConsoleOverlay.h"
#include "engine/window/FontAtlas.h"

namespace Engine::Window {

namespace {

// The ground cut: a material whose "_HoleRadius" is above 0 is drawn open around the points of
// its vectors "_HolePosition1" to "_HolePosition4".
int HoleRadiusId() {
    // Looked up on the first call and kept, so drawing a mesh costs no search by name.
    static const int id = Assets::Material::PropertyToId("_HoleRadius");
    return id;
}
// index has to be 0 to 3, matching the shader's uHoles array: 0 gives the id of "_HolePosition1"
// and 3 that of "_HolePosition4".
int HolePositionId(int index) {
    static const int ids[4] = {Assets::Material::PropertyToId("_HolePosition1"), Assets::Material::PropertyToId("_HolePosition2"),
                               Assets::Material::PropertyToId("_HolePosition3"), Assets::Material::PropertyToId("_HolePosition4")};
    return ids[index];
}

// Maps pixels with the origin at the bottom left to clip space. On a 1920 by 1080 screen the point
// (960, 270) becomes (0, -0.5). The attribute locations have to match the layout the constructor
// sets up for Vertex.
constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Serves both pictures and text. The font atlas has one channel, so with uAlphaOnly set its red
// value becomes the alpha of a white texel and the vertex colour alone gives the text its colour.
constexpr const char* FragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
out vec4 oColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uAlphaOnly == 1) texel = vec4(1.0, 1.0, 1.0, texel.r);
    oColor = texel * vColor;
}
)";

// Passes the world position on for the hole test and moves the texture coordinates by the
// material's tiling: with scale 2 and offset 0.5, a coordinate of 0.25 becomes 1.0. The attribute
// locations match the layout set in MeshFor.
constexpr const char* MeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform; // scale xy, offset zw
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Colour is vertex colour times tint times texture, then lit by ambient plus one directional
// light. With a hole radius of 2, fragments nearer than 2 to a hole are dropped, and the rim fades
// out at 2.24; right at the edge the colour is scaled by 0.45. Distances use x and z, so height
// plays no part.
constexpr const char* MeshFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform vec3 uLightDirection; // towards the light
uniform vec3 uLightColor;
uniform vec3 uAmbient;
// A material with a hole radius leaves a disc open around each hole position (on the ground
// plane) and darkens a thin rim around it.
uniform float uHoleRadius;
uniform vec3 uHoles[4];
out vec4 oColor;
void main() {
    vec4 base = vColor * uTint * texture(uTexture, vUv);
    if (uHoleRadius > 0.0) {
        float nearest = 1e9;
        for (int i = 0; i < 4; ++i) nearest = min(nearest, distance(vWorld.xz, uHoles[i].xz));
        if (nearest < uHoleRadius) discard;
        float rim = 1.0 - smoothstep(uHoleRadius, uHoleRadius * 1.12, nearest);
        base.rgb *= 1.0 - 0.55 * rim;
    }
    // Both faces are lit alike: built meshes do not promise a winding.
    float diffuse = abs(dot(normalize(vNormal), uLightDirection));
    oColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
}
)";

// Unlit, blended world geometry drawn after the opaque meshes: particles, sprites and lines.
constexpr const char* WorldVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// No lighting: the tint times the texture. Plain-coloured geometry binds the white texture, which
// leaves the tint as it is.
constexpr const char* WorldFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = vColor * texture(uTexture, vUv);
}
)";

// The clear colour behind everything the canvases do not cover.
constexpr float Background[4] = {0.10f, 0.11f, 0.13f, 1.0f};

// Compiles one shader stage and throws with the driver's message when that fails, so a returned
// name can be linked without a further check.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, and GL writes at most 1024 bytes including the terminator; a longer message
        // is cut.
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

// Builds a program from two sources. It throws on a compile or link error, so an error in the
// shader text surfaces when the renderer is constructed and not while drawing.
GLuint Link(const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) throw std::runtime_error("a shader program does not link");
    return program;
}

// One vertex as uploaded by MeshFor, interleaved. The attribute pointers there take their offsets
// and component counts from this struct, so a change of a field's type needs the matching change
// there and in MeshVertexShader.
struct MeshVertex {
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::vec4 Color;
    glm::vec2 Uv;
};

// One vertex of the world batch, already in world space. Tint is read by GL as four consecutive
// floats, which Engine::Color has to provide.
struct WorldVertex {
    glm::vec3 Position;
    glm::vec2 Uv;
    Engine::Color Tint;
};

// A name of the sorting-layer table as a drawing position; names it does not hold go to the bottom.
int SortingIndexOf(const std::string& name) { return std::max(0, Ui::SortingLayers::IndexOf(name)); }

// One vertex of the screen batch, in pixels with y up. As in WorldVertex, the tint is read as four
// floats.
struct Vertex {
    glm::vec2 Position;
    glm::vec2 Uv;
    Engine::Color Tint;
};

// A rectangle on the screen: an origin and two axes, from a rect transform's corners.
struct ScreenFrame {
    glm::vec2 Origin{0.0f};
    glm::vec2 AxisX{1.0f, 0.0f}; // unit vectors
    glm::vec2 AxisY{0.0f, 1.0f};
    float Width = 0.0f;
    float Height = 0.0f;
    // Takes distances in pixels along the two axes, so (Width, Height) is the far corner, also on
    // a rotated rectangle.
    glm::vec2 At(float x, float y) const { return Origin + AxisX * x + AxisY * y; }
};

// On an overlay canvas world space is the screen in pixels; a world-space canvas is seen through
// a camera, whose projection gives its screen corners.
ScreenFrame FrameOf(const Ui::RectTransform& rect, const Render::Camera* camera = nullptr, glm::vec2 screen = {1.0f, 1.0f}) {
    // Corners come as bottom-left, top-left, top-right, bottom-right. The third is not read: the
    // frame is the parallelogram spanned by the two edges at the bottom left, which is exact for a
    // flat overlay and an approximation when perspective makes opposite edges differ.
    auto corners = rect.WorldCorners();
    if (camera) {
        // Later steps keep x and y and drop the depth.
        for (auto& corner : corners) corner = camera->WorldToScreenPoint(corner, screen);
    }
    ScreenFrame frame;
    frame.Origin = glm::vec2(corners[0]);
    glm::vec2 right = glm::vec2(corners[3]) - frame.Origin;
    glm::vec2 up = glm::vec2(corners[1]) - frame.Origin;
    frame.Width = glm::length(right);
    frame.Height = glm::length(up);
    // A side of length zero keeps its default axis, which avoids dividing by zero.
    if (frame.Width > 0.0f) frame.AxisX = right / frame.Width;
    if (frame.Height > 0.0f) frame.AxisY = up / frame.Height;
    return frame;
}

} // namespace

// Everything the renderer keeps between calls, along with the drawing steps that share it. Render
// calls DrawScene, DrawCanvases and DrawConsole in that order.
struct GlRenderer::State {
    std::function<void()> Present;
    FontAtlas Font;
    // False when the font did not load; the text functions then return early and the rest of the
    // frame is still drawn.
    bool HasFont = false;
    // Size of the offscreen framebuffer in pixels. SetDrawableSize keeps both at 1 or more, so the
    // aspect ratio never divides by zero.
    int Width = 1;
    int Height = 1;

    GLuint Program = 0;
    GLint ScreenUniform = -1;
    GLint AlphaOnlyUniform = -1;
    GLuint VertexArray = 0;
    GLuint VertexBuffer = 0;
    // One white pixel, bound for whatever has no texture of its own so that the same shaders work
    // for plain colours.
    GLuint WhiteTexture = 0;
    GLuint AtlasTexture = 0;
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    GLuint DepthBuffer = 0;

    // A GL copy of a texture. The weak pointer does not keep the source alive; it tells whether
    // the source still exists and whether a texture at the same address is really the same one.
    struct CachedTexture {
        GLuint Name = 0;
        std::weak_ptr<const Render::Texture> Source;
        std::uint64_t Version = ~0ull;
        int Width = 0, Height = 0;
    };
    std::map<const Render::Texture*, CachedTexture> Textures;

    GLuint MeshProgram = 0;
    // A mesh's GL buffers, tracked like CachedTexture: the weak pointer for identity, the version
    // for changes. IndexCount is what DrawMesh passes to the draw call.
    struct CachedMesh {
        GLuint VertexArray = 0;
        GLuint VertexBuffer = 0;
        GLuint IndexBuffer = 0;
        GLsizei IndexCount = 0;
        std::uint64_t Version = ~0ull;
        std::weak_ptr<Render::Mesh> Source;
    };
    std::map<const Render::Mesh*, CachedMesh> Meshes;

    GLuint WorldProgram = 0;
    GLuint WorldVertexArray = 0;
    GLuint WorldVertexBuffer = 0;
    // Triangles waiting to be drawn with WorldBatchTexture. UseWorld picks the texture, WorldQuad
    // adds to the batch and FlushWorld draws and empties it.
    std::vector<WorldVertex> WorldBatch;
    GLuint WorldBatchTexture = 0;
    // Made by the first DrawSolverParticles call; 0 until then.
    GLuint DiscTexture = 0;

    // Not owned: the overlay has to outlive the renderer or be replaced through SetConsoleOverlay.
    // Null draws no console.
    const ConsoleOverlay* Console = nullptr;
    // The camera of the world-space canvas being drawn; none while drawing overlay canvases.
    const Render::Camera* Projection = nullptr;
    glm::vec2 ScreenSize() const { return {static_cast<float>(Width), static_cast<float>(Height)}; }

    // The screen counterpart of WorldBatch. Its texture and its alpha-only flag together decide
    // when it has to be drawn.
    std::vector<Vertex> Batch;
    GLuint BatchTexture = 0;
    bool BatchAlphaOnly = false;

    // Creates the framebuffer on the first call and only gives its buffers new storage on later
    // ones, so the GL names stay the same across resizes. The framebuffer is left bound.
    void CreateFramebuffer() {
        if (!Framebuffer) glGenFramebuffers(1, &Framebuffer);
        if (!ColorBuffer) glGenRenderbuffers(1, &ColorBuffer);
        if (!DepthBuffer) glGenRenderbuffers(1, &DepthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
        glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer);
        // Depth and stencil share one buffer, attached below at the combined point; DrawScene
        // needs the depth part.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Width, Height);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, DepthBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the offscreen frame buffer is incomplete");
        // A fresh buffer holds garbage until the first frame is drawn into it.
        glClearColor(Background[0], Background[1], Background[2], Background[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Returns the GL name for a texture, uploading when it is new or its version moved. An upload
    // changes the current binding while a cache hit does not, so callers bind the result
    // themselves before drawing.
    GLuint TextureFor(const std::shared_ptr<const Render::Texture>& texture) {
        auto& cached = Textures[texture.get()];
        // The address of a destroyed texture can come back for a new one; a texture that changed
        // (a render texture's picture, refreshed every frame) is uploaded again.
        const bool same = cached.Name && cached.Source.lock() == texture;
        if (same && cached.Version == texture->Version()) return cached.Name;
        // An entry left by a destroyed texture at this address keeps its GL name and gets new
        // contents, so no name is lost.
        if (!cached.Name) glGenTextures(1, &cached.Name);
        cached.Source = texture;
        cached.Version = texture->Version();
        glBindTexture(GL_TEXTURE_2D, cached.Name);
        // Same texture and same size: overwrite the pixels in the existing storage. Another size
        // or another texture needs the full allocation below.
        if (same && cached.Width == texture->Width() && cached.Height == texture->Height()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->Width(), texture->Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                            texture->Pixels().data());
            return cached.Name;
        }
        cached.Width = texture->Width();
        cached.Height = texture->Height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture->Pixels().data());
        // Sampling is set once per allocation and stays with the GL texture; DrawMesh changes the
        // wrap around its own draw and puts it back.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return cached.Name;
    }

    // Frees the GL copies whose source is gone. Render calls this before anything is drawn, so no
    // waiting batch can still refer to a deleted name.
    void DropDeadTextures() {
        for (auto entry = Textures.begin(); entry != Textures.end();) {
            if (entry->second.Source.expired()) {
                glDeleteTextures(1, &entry->second.Name);
                // erase returns the next entry; advancing the erased iterator would be invalid.
                entry = Textures.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    // Meshes are uploaded again whenever their version moves, so meshes rebuilt at run time
    // (fill levels, paint) show their latest state.
    CachedMesh& MeshFor(const std::shared_ptr<Render::Mesh>& mesh) {
        // Adds an empty entry for a mesh not met before; its VertexArray of 0 forces the upload.
        // References into a std::map stay valid while other meshes are added, so the result can be
        // returned by reference.
        auto& cached = Meshes[mesh.get()];
        if (cached.VertexArray && cached.Source.lock() == mesh && cached.Version == mesh->Version()) return cached;
        if (!cached.VertexArray) {
            glGenVertexArrays(1, &cached.VertexArray);
            glGenBuffers(1, &cached.VertexBuffer);
            glGenBuffers(1, &cached.IndexBuffer);
        }
        cached.Source = mesh;
        cached.Version = mesh->Version();
        const auto& positions = mesh->Vertices();
        const auto& triangles = mesh->Triangles();
        std::vector<glm::vec3> normals = mesh->Normals();
        // Supplied normals are used only when there is one for each vertex.
        if (normals.size() != positions.size()) {
            // Smooth normals from the triangles, without touching the scene's mesh.
            normals.assign(positions.size(), glm::vec3(0.0f));
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                auto a = static_cast<size_t>(triangles[t]), b = static_cast<size_t>(triangles[t + 1]), c = static_cast<size_t>(triangles[t + 2]);
                // The cross product is twice as long as the triangle's area, so larger triangles
                // weigh more in the shared normal: legs of 2 and 3 at a right angle add a vector
                // of length 6.
                glm::vec3 normal = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
                normals[a] += normal;
                normals[b] += normal;
                normals[c] += normal;
            }
            // A vertex in no triangle, or one whose normals cancel out, points up, since
            // normalising a zero vector would give NaN.
            for (auto& normal : normals) normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : glm::vec3(0, 1, 0);
        }
        std::vector<MeshVertex> vertices(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            vertices[i].Position = positions[i];
            vertices[i].Normal = normals[i];
            // Colours and texture coordinates also count only when there is one for each vertex;
            // otherwise the vertex is white and uses coordinate (0, 0).
            vertices[i].Color = mesh->Colors().size() == positions.size() ? mesh->Colors()[i] : glm::vec4(1.0f);
            vertices[i].Uv = mesh->Uvs().size() == positions.size() ? mesh->Uvs()[i] : glm::vec2(0.0f);
        }
        // The vertex array has to be bound first: it records the index buffer and the attribute
        // layout set below, and DrawMesh then binds just the array.
        glBindVertexArray(cached.VertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, cached.VertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cached.IndexBuffer);
        // Converted to GLuint because DrawMesh draws with GL_UNSIGNED_INT.
        std::vector<GLuint> indexes(triangles.begin(), triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexes.size() * sizeof(GLuint)), indexes.data(), GL_DYNAMIC_DRAW);
        cached.IndexCount = static_cast<GLsizei>(indexes.size());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, Uv)));
        return cached;
    }

    // The mesh counterpart of DropDeadTextures, also run before drawing starts.
    void DropDeadMeshes() {
        for (auto entry = Meshes.begin(); entry != Meshes.end();) {
            if (entry->second.Source.expired()) {
                glDeleteBuffers(1, &entry->second.VertexBuffer);
                glDeleteBuffers(1, &entry->second.IndexBuffer);
                glDeleteVertexArrays(1, &entry->second.VertexArray);
                entry = Meshes.erase(entry);
            } else {
                ++entry;
            }
        }
    }

    // What DrawScene gathers for the blended pass. The three lists are sorted together in
    // DrawBlended, so a sprite can land between two particle systems.
    struct Blended {
        std::vector<Particles::ParticleSystem*> Particles;
        std::vector<Render::SpriteRenderer*> Sprites;
        std::vector<Render::LineRenderer*> Lines;
        bool Empty() const { return Particles.empty() && Sprites.empty() && Lines.empty(); }
    };

    // Draws the waiting triangles and empties the batch. glBufferData fills whichever array buffer
    // is bound, so WorldVertexBuffer and the world vertex array have to be bound before this.
    void FlushWorld() {
        if (WorldBatch.empty()) return;
        glBindTexture(GL_TEXTURE_2D, WorldBatchTexture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(WorldBatch.size() * sizeof(WorldVertex)), WorldBatch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(WorldBatch.size()));
        WorldBatch.clear();
    }

    void UseWorld(GLuint texture) {
        // The same texture keeps collecting, so neighbours in the drawing order share one draw
        // call.
        if (texture == WorldBatchTexture) return;
        FlushWorld();
        WorldBatchTexture = texture;
    }

    // Corners bottom-left, top-left, top-right, bottom-right.
    void WorldQuad(const glm::vec3 (&corners)[4], const glm::vec2 (&uvs)[4], Engine::Color tint) {
        WorldVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], tint};
        // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from bottom left to top right.
        WorldBatch.insert(WorldBatch.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }

    // Particles, sprites and lines after the opaque meshes: tested against their depth but not
    // writing it, in sorting-layer order, then sorting order, then farthest first so that
    // blending composes back to front.
    void DrawBlended(const Blended& blended, const Render::Camera& camera, const glm::mat4& viewProjection) {
        if (blended.Empty()) return;
        glm::mat4 cameraToWorld = camera.GetTransform().LocalToWorldMatrix();
        // The camera's axes are the columns of its world matrix: 0 is right, 1 is up, 2 is forward
        // since cameras look along +Z, and 3 is the position. Normalising removes any scale on the
        // camera's object.
        glm::vec3 cameraPosition = glm::vec3(cameraToWorld[3]);
        glm::vec3 forward = glm::normalize(glm::vec3(cameraToWorld[2]));
        glm::vec3 right = glm::normalize(glm::vec3(cameraToWorld[0]));
        glm::vec3 up = glm::normalize(glm::vec3(cameraToWorld[1]));
        struct Item {
            int Layer;
            int Order;
            float Distance;
            int Index; // into the kind's list: particles, then sprites, then lines
        };
        std::vector<Item> items;
        // Depth along the view direction, not straight-line distance; a point behind the camera
        // comes out negative.
        auto distanceOf = [&](glm::vec3 point) { return glm::dot(point - cameraPosition, forward); };
        int index = 0;
        for (auto* system : blended.Particles) {
            auto* renderer = system->GetComponent<Particles::ParticleSystemRenderer>();
            // A system without a renderer component sorts at layer 0, order 0.
            items.push_back({renderer ? std::max(0, renderer->SortingLayerIndex()) : 0, renderer ? renderer->SortingOrder() : 0,
                             distanceOf(system->GetTransform().Position()), index++});
        }
        for (auto* sprite : blended.Sprites)
            items.push_back({SortingIndexOf(sprite->SortingLayerName()), sprite->SortingOrder(), distanceOf(sprite->GetTransform().Position()),
                             index++});
        for (auto* line : blended.Lines) {
            auto points = line->WorldPositions();
            // A line sorts by the average of its points. DrawScene passes on only lines that hold
            // at least two positions.
            glm::vec3 centre{0.0f};
            for (auto point : points) centre += point;
            centre /= static_cast<float>(points.size());
            items.push_back({SortingIndexOf(line->SortingLayerName()), line->SortingOrder(), distanceOf(centre), index++});
        }
        // The distances are swapped between the two sides, which sorts them descending while layer
        // and order ascend. Equal items keep the order in which they were gathered.
        std::ranges::stable_sort(items, [](const Item& a, const Item& b) {
            return std::tie(a.Layer, a.Order, b.Distance) < std::tie(b.Layer, b.Order, a.Distance);
        });

        glUseProgram(WorldProgram);
        glUniformMatrix4fv(glGetUniformLocation(WorldProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(glGetUniformLocation(WorldProgram, "uTexture"), 0);
        glBindVertexArray(WorldVertexArray);
        // Needed although the vertex array is bound: the array buffer binding is not part of a
        // vertex array, and a mesh upload may have left another buffer there.
        glBindBuffer(GL_ARRAY_BUFFER, WorldVertexBuffer);
        // Colour blends by alpha as usual. The separate alpha factors accumulate coverage, so
        // drawing over an opaque pixel leaves its alpha at 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // No GL texture is named 0, so the first UseWorld always takes its texture.
        WorldBatchTexture = 0;
        const glm::vec2 squareUvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        int particleCount = static_cast<int>(blended.Particles.size());
        int spriteCount = static_cast<int>(blended.Sprites.size());
        for (const auto& item : items) {
            if (item.Index < particleCount) {
                DrawWorldParticles(*blended.Particles[static_cast<size_t>(item.Index)], right, up, squareUvs);
            } else if (item.Index < particleCount + spriteCount) {
                const auto& sprite = *blended.Sprites[static_cast<size_t>(item.Index - particleCount)];
                auto corners = sprite.WorldCorners();
                auto uvs = sprite.CornerUvs();
                const glm::vec3 quad[4] = {corners[0], corners[1], corners[2], corners[3]};
                const glm::vec2 quadUvs[4] = {uvs[0], uvs[1], uvs[2], uvs[3]};
                // TextureFor may upload and change the binding; that does no harm here, as
                // FlushWorld binds the batch's texture itself.
                UseWorld(sprite.SpriteTexture ? TextureFor(sprite.SpriteTexture) : WhiteTexture);
                WorldQuad(quad, quadUvs, sprite.Color);
            } else {
                const auto& line = *blended.Lines[static_cast<size_t>(item.Index - particleCount - spriteCount)];
                auto strip = line.BuildStrip(cameraPosition);
                UseWorld(WhiteTexture);
                // The strip holds pairs of points, one on each side of the line. Six points make
                // two quads, at i = 0 and i = 2; fewer than four make none.
                for (size_t i = 0; i + 3 < strip.size(); i += 2) {
                    // The last two are exchanged because a strip zigzags while WorldQuad wants the
                    // corners in order around the quad.
                    const glm::vec3 quad[4] = {strip[i], strip[i + 1], strip[i + 3], strip[i + 2]};
                    WorldQuad(quad, squareUvs, line.Color);
                }
            }
        }
        FlushWorld();
        // Restored because glClear obeys the depth mask: left off, the next camera's depth clear
        // would do nothing.
        glDepthMask(GL_TRUE);
        // Factors one and zero replace the target, which is what the next camera's opaque meshes
        // need.
        glBlendFunc(GL_ONE, GL_ZERO);
    }

    // Each particle a square of its size facing the camera; a local-space system's particles
    // scale with its object.
    void DrawWorldParticles(const Particles::ParticleSystem& system, glm::vec3 right, glm::vec3 up, const glm::vec2 (&uvs)[4]) {
        glm::mat4 toWorld = system.ParticlesToWorld();
        // World-space particles already have their final size. For the others the length of the
        // matrix's x column is the object's scale: with scale 3 a particle of size 2 gets a half
        // side of 3.
        float unit = system.Main().Space == Particles::SimulationSpace::World ? 1.0f : glm::length(glm::vec3(toWorld[0]));
        UseWorld(WhiteTexture);
        const auto* renderer = system.GetComponent<Particles::ParticleSystemRenderer>();
        // Without a renderer component the material colour is white, so the product below leaves
        // each particle's own tint.
        const Engine::Color material = renderer ? renderer->MaterialColor() : Engine::Color::White();
        for (const auto& particle : system.Particles()) {
            glm::vec3 centre = glm::vec3(toWorld * glm::vec4(particle.Position, 1.0f));
            float half = particle.Size * unit * 0.5f;
            glm::vec3 x = right * half, y = up * half;
            const glm::vec3 corners[4] = {centre - x - y, centre - x + y, centre + x + y, centre + x - y};
            const Engine::Color tint{particle.Tint.r * material.r, particle.Tint.g * material.g, particle.Tint.b * material.b,
                             particle.Tint.a * material.a};
            WorldQuad(corners, uvs, tint);
        }
    }

    // The particle solvers' particles as round discs of their radius facing the camera, in their
    // own colours; a soft body that has a mesh to draw shows the mesh instead.
    void DrawSolverParticles(const std::vector<Solver::ParticleSolver*>& solvers, const Render::Camera& camera,
                             const glm::mat4& viewProjection) {
        // The disc is computed once, on first use, and shared by the particles of all solvers.
        if (!DiscTexture) {
            constexpr int size = 32;
            std::vector<std::uint8_t> pixels(size * size * 4);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    // Pixel centres mapped to -1..1, so the disc touches the edges of the texture.
                    float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
                    // The distance to the rim in pixels, clamped to 0..1, gives a soft edge one
                    // pixel wide: at radius 0.95 it is 0.05 * 16 = 0.8, which is stored as alpha
                    // 204.
                    float edge = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * size * 0.5f, 0.0f, 1.0f);
                    // A little darker toward the rim, so that a pool reads as drops.
                    float shade = 0.75f + 0.25f * std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
                    std::uint8_t* pixel = &pixels[static_cast<size_t>((y * size + x) * 4)];
                    // The same grey in all three channels, so the particle's own colour,
                    // multiplied in by the shader, sets the hue.
                    pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(255.0f * shade);
                    pixel[3] = static_cast<std::uint8_t>(255.0f * edge);
                }
            glGenTextures(1, &DiscTexture);
            glBindTexture(GL_TEXTURE_2D, DiscTexture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glm::mat4 cameraToWorld = camera.GetTransform().LocalToWorldMatrix();
        glm::vec3 right = glm::normalize(glm::vec3(cameraToWorld[0]));
        glm::vec3 up = glm::normalize(glm::vec3(cameraToWorld[1]));
        glUseProgram(WorldProgram);
        glUniformMatrix4fv(glGetUniformLocation(WorldProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(glGetUniformLocation(WorldProgram, "uTexture"), 0);
        glBindVertexArray(WorldVertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, WorldVertexBuffer);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // Forget the texture of the previous pass so that the disc is taken up for certain.
        WorldBatchTexture = 0;
        UseWorld(DiscTexture);
        const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (auto* solver : solvers) {
            glm::mat4 toWorld = solver->SolverToWorld();
            // The length of the matrix's x column scales the radii; the centres go through the
            // whole matrix.
            float unit = glm::length(glm::vec3(toWorld[0]));
            auto positions = solver->RenderablePositions();
            // Whether an actor is hidden is worked out again only when the actor changes from one
            // particle to the next, which spares the cast and the component lookups for runs of
            // the same actor. A null actor is never hidden.
            Solver::ParticleActor* lastActor = nullptr;
            bool lastHidden = false;
            for (int i = 0; i < solver->ParticleCount(); ++i) {
                if (!solver->IsActive(i)) continue;
                auto* actor = solver->ActorOfParticle(i);
                if (actor != lastActor) {
                    lastActor = actor;
                    auto* body = dynamic_cast<Solver::SoftBody*>(actor);
                    // Both components are required; a soft body with just one of them still shows
                    // its particles.
                    lastHidden = body && body->GetComponent<Render::MeshFilter>() && body->GetComponent<Render::MeshRenderer>();
                }
                if (lastHidden) continue;
                glm::vec3 centre = glm::vec3(toWorld * glm::vec4(glm::vec3(positions[static_cast<size_t>(i)]), 1.0f));
                // The radius is already half the quad's side, so it is not halved like a
                // particle's size.
                float half = solver->PrincipalRadii(i).x * unit;
                glm::vec3 x = right * half, y = up * half;
                const glm::vec3 corners[4] = {centre - x - y, centre - x + y, centre + x + y, centre + x - y};
                WorldQuad(corners, uvs, solver->ParticleColor(i));
            }
        }
        FlushWorld();
        glDepthMask(GL_TRUE);
        glBlendFunc(GL_ONE, GL_ZERO);
    }

    // The material's main colour, or white without a material. DrawScene also uses its alpha to
    // tell translucent meshes from opaque ones, so both places have to read the same value.
    static Engine::Color TintOf(const Render::MeshRenderer& renderer) {
        if (auto* material = renderer.GetComponent<Render::MeshMaterial>(); material && material->Material)
            return material->Material->MainColor;
        return Engine::Color::White();
    }

    // One mesh with the mesh program bound and the camera's matrices set; blending and depth
    // writes are the caller's.
    void DrawMesh(const Render::MeshRenderer& renderer) {
        // Used without a null check: DrawScene passes on only renderers whose filter has a mesh
        // with triangles.
        auto* filter = renderer.Filter();
        auto& cached = MeshFor(filter->SharedMesh());
        glm::mat4 model = renderer.GetTransform().LocalToWorldMatrix();
        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // stretch of 2 along x halves a normal's x part. The fragment shader normalises the
        // result.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(glGetUniformLocation(MeshProgram, "uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(glGetUniformLocation(MeshProgram, "uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
        Engine::Color tint = TintOf(renderer);
        GLuint texture = WhiteTexture;
        glm::vec2 uvScale{1.0f};
        glm::vec2 uvOffset{0.0f};
        float holeRadius = 0.0f;
        if (auto* material = renderer.GetComponent<Render::MeshMaterial>(); material && material->Material) {
            if (material->Material->MainTexture) {
                texture = TextureFor(material->Material->MainTexture);
                // Tiling and offset are read only when there is a main texture; otherwise the
                // defaults of 1 and 0 apply.
                static const int baseMap = Assets::Material::PropertyToId("_BaseMap");
                uvScale = material->Material->GetTextureScale(baseMap);
                uvOffset = material->Material->GetTextureOffset(baseMap);
            }
            holeRadius = material->Material->GetFloat(HoleRadiusId());
            if (holeRadius > 0.0f) {
                glm::vec3 holes[4];
                // Four vec3 lie next to each other as twelve floats, the layout glUniform3fv
                // expects for uHoles.
                for (int i = 0; i < 4; ++i) holes[i] = glm::vec3(material->Material->GetVector(HolePositionId(i)));
                glUniform3fv(glGetUniformLocation(MeshProgram, "uHoles"), 4, glm::value_ptr(holes[0]));
            }
        }
        // Set for each mesh, also when it is 0. Uniforms keep their value in the program, so a
        // mesh drawn after one with holes would otherwise be cut open as well. uHoles can keep old
        // values because the shader reads it only for a radius above 0.
        glUniform1f(glGetUniformLocation(MeshProgram, "uHoleRadius"), holeRadius);
        glUniform4f(glGetUniformLocation(MeshProgram, "uTint"), tint.r, tint.g, tint.b, tint.a);
        glUniform4f(glGetUniformLocation(MeshProgram, "uUvTransform"), uvScale.x, uvScale.y, uvOffset.x, uvOffset.y);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A mesh's texture repeats past 0..1 (tiled and scrolled belts); sprites and text keep
        // their edges clamped, so the wrap is set for this draw only.
        const bool textured = texture != WhiteTexture;
        // The white texture is left alone: one pixel looks the same under either wrap mode.
        if (textured) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        glBindVertexArray(cached.VertexArray);
        // The null pointer is an offset of 0 into the index buffer recorded in the vertex array.
        glDrawElements(GL_TRIANGLES, cached.IndexCount, GL_UNSIGNED_INT, nullptr);
        if (textured) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }

    // Every enabled camera, lowest depth first, draws every enabled mesh renderer, then the
    // blended particles, sprites and lines.
    void DrawScene() {
        auto* scenes = SceneManager::TryCurrent();
        if (!scenes) return;
        std::vector<Render::Camera*> cameras;
        std::vector<Render::MeshRenderer*> renderers;
        Blended blended;
        std::vector<Solver::ParticleSolver*> solvers;
        Render::DirectionalLight* light = nullptr;
        // One pass over the scene sorts the enabled components into lists, which each camera then
        // reuses. Objects waiting to be destroyed are left out, as are empty particle systems and
        // solvers.
        for (auto* object : scenes->AllObjects(false)) {
            if (object->IsDestroyRequested()) continue;
            for (auto* camera : object->GetComponents<Render::Camera>())
                if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
            for (auto* renderer : object->GetComponents<Render::MeshRenderer>())
                if (renderer->IsActiveAndEnabled()) renderers.push_back(renderer);
            for (auto* system : object->GetComponents<Particles::ParticleSystem>())
                if (system->IsActiveAndEnabled() && system->ParticleCount() > 0) blended.Particles.push_back(system);
            for (auto* sprite : object->GetComponents<Render::SpriteRenderer>())
                if (sprite->IsActiveAndEnabled()) blended.Sprites.push_back(sprite);
            for (auto* line : object->GetComponents<Render::LineRenderer>())
                if (line->IsActiveAndEnabled() && line->Positions.size() >= 2) blended.Lines.push_back(line);
            for (auto* solver : object->GetComponents<Solver::ParticleSolver>())
                if (solver->IsActiveAndEnabled() && solver->ActiveParticleCount() > 0) solvers.push_back(solver);
            // Once an object has supplied a light, later objects are not searched; the scene is
            // lit by a single directional light.
            if (!light)
                for (auto* candidate : object->GetComponents<Render::DirectionalLight>())
                    if (candidate->IsActiveAndEnabled()) light = candidate;
        }
        // Without a camera nothing is drawn here, and the background that Render cleared to stays
        // visible.
        if (cameras.empty()) return;
        // Cameras of equal depth keep their scene order.
        std::ranges::stable_sort(cameras, [](auto* a, auto* b) { return a->Depth < b->Depth; });
        auto background = cameras.front()->BackgroundColor;
        // The camera with the lowest depth supplies the background, cleared once. Later cameras
        // clear only the depth buffer, so they draw over the picture so far.
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        // Used when there is no light: full ambient and a black light show meshes in their plain
        // colours.
        glm::vec3 toLight{0.0f, 1.0f, 0.0f}, lightColor{0.0f}, ambient{1.0f};
        if (light) {
            // The shader wants the direction towards the light, the opposite of where the light
            // points.
            toLight = -light->GetTransform().Forward();
            lightColor = glm::vec3(light->LightColor.r, light->LightColor.g, light->LightColor.b) * light->Intensity;
            ambient = {light->AmbientColor.r, light->AmbientColor.g, light->AmbientColor.b};
        }
        glUseProgram(MeshProgram);
        // Normalised because the shader uses it in a dot product as it comes. These values stay in
        // the program, so one setting serves all cameras.
        glUniform3fv(glGetUniformLocation(MeshProgram, "uLightDirection"), 1, glm::value_ptr(glm::normalize(toLight)));
        glUniform3fv(glGetUniformLocation(MeshProgram, "uLightColor"), 1, glm::value_ptr(lightColor));
        glUniform3fv(glGetUniformLocation(MeshProgram, "uAmbient"), 1, glm::value_ptr(ambient));
        glUniform1i(glGetUniformLocation(MeshProgram, "uTexture"), 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        float aspect = static_cast<float>(Width) / static_cast<float>(Height);
        for (auto* camera : cameras) {
            // Each camera starts with empty depth, so what an earlier camera drew cannot hide its
            // meshes.
            glClear(GL_DEPTH_BUFFER_BIT);
            // Bound again because the blended passes of the previous camera leave the world
            // program active.
            glUseProgram(MeshProgram);
            // The view matrix applies first, then the projection; mesh vertices are taken to world
            // space before this by uModel.
            glm::mat4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
            glUniformMatrix4fv(glGetUniformLocation(MeshProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
            // Opaque meshes first, writing depth; then the translucent ones farthest first,
            // tested against that depth without writing it, so a fading object stays visible
            // in front of what is drawn after it and blends over what lies behind it.
            glm::mat4 cameraToWorld = camera->GetTransform().LocalToWorldMatrix();
            const glm::vec3 cameraPosition = glm::vec3(cameraToWorld[3]);
            const glm::vec3 forward = glm::normalize(glm::vec3(cameraToWorld[2]));
            struct Translucent {
                float Distance;
                Render::MeshRenderer* Renderer;
            };
            std::vector<Translucent> translucent;
            for (auto* renderer : renderers) {
                auto* filter = renderer->Filter();
                // A missing filter, a missing mesh and a mesh without triangles are all skipped,
                // which DrawMesh depends on.
                if (!filter || !filter->SharedMesh() || filter->SharedMesh()->Triangles().empty()) continue;
                // Only the material's alpha decides. A mesh whose transparency comes from its
                // texture or vertex colours is drawn with the opaque ones.
                if (TintOf(*renderer).a < 1.0f) {
                    // A mesh sorts as a whole by the centre of its bounds, measured along the view
                    // direction as in DrawBlended.
                    const glm::vec3 centre = renderer->WorldBounds().Center;
                    translucent.push_back({glm::dot(centre - cameraPosition, forward), renderer});
                    continue;
                }
                DrawMesh(*renderer);
            }
            if (!translucent.empty()) {
                std::ranges::stable_sort(translucent, [](const Translucent& a, const Translucent& b) { return a.Distance > b.Distance; });
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                for (const auto& item : translucent) DrawMesh(*item.Renderer);
                glDepthMask(GL_TRUE);
                glBlendFunc(GL_ONE, GL_ZERO);
            }
            // A sampler object bound to unit 0 would override the filter and wrap settings stored
            // in the textures.
            glBindSampler(0, 0);
            // Runs after the meshes so that sprites, particles and lines are hidden by the opaque
            // depth written above.
            DrawBlended(blended, *camera, viewProjection);
            if (!solvers.empty()) DrawSolverParticles(solvers, *camera, viewProjection);
        }
        glDisable(GL_DEPTH_TEST);
    }

    // Draws and empties the screen batch. It fills the array buffer that is bound, which Render
    // sets to VertexBuffer before the canvases are drawn.
    void Flush() {
        if (Batch.empty()) return;
        // Glyphs are rasterised while quads are being collected, so new pixels have to reach the
        // GPU before a text batch is drawn. The whole atlas is sent, 2048 * 2048 bytes or 4 MiB,
        // at most once for each flush and only when something was added.
        if (BatchAlphaOnly && Font.Dirty()) {
            glBindTexture(GL_TEXTURE_2D, AtlasTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, FontAtlas::AtlasSize, FontAtlas::AtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                            Font.Pixels().data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            Font.ClearDirty();
        }
        glBindTexture(GL_TEXTURE_2D, BatchTexture);
        glUniform1i(AlphaOnlyUniform, BatchAlphaOnly ? 1 : 0);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Batch.size() * sizeof(Vertex)), Batch.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(Batch.size()));
        Batch.clear();
    }

    // Call before adding quads. The old batch has to be flushed before the members change, because
    // Flush reads them to draw it.
    void Use(GLuint texture, bool alphaOnly) {
        if (texture == BatchTexture && alphaOnly == BatchAlphaOnly) return;
        Flush();
        BatchTexture = texture;
        BatchAlphaOnly = alphaOnly;
    }

    // A quad from four corners (bottom-left, top-left, top-right, bottom-right) and the texture
    // coordinates of its bottom-left and top-right.
    void Quad(const glm::vec2 (&corners)[4], glm::vec2 uvMin, glm::vec2 uvMax, Engine::Color tint) {
        Vertex bl{corners[0], uvMin, tint};
        Vertex tl{corners[1], {uvMin.x, uvMax.y}, tint};
        Vertex tr{corners[2], uvMax, tint};
        Vertex br{corners[3], {uvMax.x, uvMin.y}, tint};
        // Six vertices, the shared corners repeated, since the batch is drawn without an index
        // buffer.
        Batch.insert(Batch.end(), {bl, tl, tr, bl, tr, br});
    }

    // Draws an image as one quad, tinted and, for the filled type, cut to its fill amount. A
    // rectangle without width or height draws nothing.
    void DrawImage(const Ui::Image& image, float alpha) {
        ScreenFrame frame = FrameOf(image.Rect(), Projection, ScreenSize());
        if (frame.Width <= 0.0f || frame.Height <= 0.0f) return;
        Engine::Color tint = image.GetColor();
        GLuint texture = WhiteTexture;
        if (const auto& sprite = image.GetSprite()) {
            // The sprite's tint multiplies the colour. Its alpha goes into the alpha passed in,
            // which then replaces the image colour's own.
            tint = {tint.r * sprite->Tint.r, tint.g * sprite->Tint.g, tint.b * sprite->Tint.b, tint.a};
            alpha *= sprite->Tint.a;
            if (sprite->Texture) texture = TextureFor(sprite->Texture);
        }
        tint.a = alpha;
        // The shown part as fractions of the rectangle, used for both position and texture. With
        // fill 0.25 from the right, from.x is 0.75, so the right quarter shows the texture's right
        // quarter: the picture is cut off, not squeezed.
        glm::vec2 from{0.0f}, to{1.0f};
        if (image.Type() == Ui::Image::ImageType::Filled) {
            float fill = image.FillAmount();
            if (fill <= 0.0f) return;
            switch (image.Origin()) {
            case Ui::Image::FillOrigin::Left: to.x = fill; break;
            case Ui::Image::FillOrigin::Right: from.x = 1.0f - fill; break;
            case Ui::Image::FillOrigin::Bottom: to.y = fill; break;
            case Ui::Image::FillOrigin::Top: from.y = 1.0f - fill; break;
            }
        }
        glm::vec2 corners[4] = {frame.At(from.x * frame.Width, from.y * frame.Height),
                                frame.At(from.x * frame.Width, to.y * frame.Height),
                                frame.At(to.x * frame.Width, to.y * frame.Height),
                                frame.At(to.x * frame.Width, from.y * frame.Height)};
        Use(texture, false);
        Quad(corners, from, to, tint);
    }

    // Each particle a square of its size, centred on it; on an overlay canvas the world is the
    // screen in pixels.
    void DrawParticles(const Particles::UiParticleSystem& system, float alpha) {
        const auto& particles = system.Particles();
        if (particles.empty()) return;
        glm::mat4 toScreen = system.ParticlesToWorld();
        // World-space particles are already in pixels; the others take the scale of the object's x
        // axis.
        float unit = system.Main().Space == Particles::SimulationSpace::World ? 1.0f
                                                                              : glm::length(glm::vec3(system.GetTransform().LocalToWorldMatrix()[0]));
        Engine::Color color = system.GetColor();
        Use(WhiteTexture, false);
        for (const auto& particle : particles) {
            glm::vec2 centre = glm::vec2(toScreen * glm::vec4(particle.Position, 1.0f));
            float half = particle.Size * unit * 0.5f;
            glm::vec2 corners[4] = {centre + glm::vec2(-half, -half), centre + glm::vec2(-half, half), centre + glm::vec2(half, half),
                                    centre + glm::vec2(half, -half)};
            Engine::Color tint{color.r * particle.Tint.r, color.g * particle.Tint.g, color.b * particle.Tint.b, alpha * particle.Tint.a};
            Quad(corners, {0, 0}, {1, 1}, tint);
        }
    }

    // Width of a line in pixels: the advances plus the kerning between neighbours, the same sum by
    // which DrawTextIn moves its pen, so centred and right-aligned text lines up.
    float Measure(const std::vector<std::uint32_t>& line, int pixelSize) {
        float width = 0.0f;
        for (size_t i = 0; i < line.size(); ++i) {
            // Get also puts a new glyph into the atlas, so measuring already does the rasterising.
            // A refused glyph still reports its advance, and the width stays right.
            width += Font.Get(pixelSize, line[i]).Advance;
            if (i + 1 < line.size()) width += Font.Kerning(pixelSize, line[i], line[i + 1]);
        }
        return width;
    }

    // Greedy word wrapping inside maxWidth; explicit line breaks are kept. A word wider than the
    // whole line stays on a line of its own and overflows.
    std::vector<std::vector<std::uint32_t>> WrapLines(const std::vector<std::uint32_t>& text, int pixelSize, float maxWidth) {
        // Starts with one empty line, so the result is never empty, even for empty text.
        std::vector<std::vector<std::uint32_t>> lines(1);
        float lineWidth = 0.0f;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                lines.emplace_back();
                lineWidth = 0.0f;
                ++i;
                continue;
            }
            size_t end = i;
            // Text is taken in pieces: a single space, or a run up to the next space or line
            // break.
            if (text[i] == ' ') {
                end = i + 1;
            } else {
                while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
            }
            std::vector<std::uint32_t> word(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end));
            float wordWidth = Measure(word, pixelSize);
            bool isSpace = word.size() == 1 && word[0] == ' ';
            // Half a pixel of overrun is allowed: in a width of 100, with 60 used, a word of 40.4
            // stays and one of 41 moves down. An empty line takes any word, which keeps an
            // overlong one from wrapping forever.
            if (!isSpace && !lines.back().empty() && lineWidth + wordWidth > maxWidth + 0.5f) {
                while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
                lines.emplace_back();
                lineWidth = 0.0f;
            }
            // Spaces at the start of a line are dropped, except on the very first line.
            if (!(isSpace && lines.back().empty() && lines.size() > 1)) {
                lines.back().insert(lines.back().end(), word.begin(), word.end());
                lineWidth += wordWidth;
            }
            i = end;
        }
        return lines;
    }

    // A rect-local point of an element on the screen (through the world-space canvas's camera
    // while one is drawn).
    glm::vec2 ScreenPointOf(const Ui::RectTransform& rect, glm::vec2 local) const {
        glm::vec3 world = rect.TransformPoint({local.x, local.y, 0.0f});
        return Projection ? glm::vec2(Projection->WorldToScreenPoint(world, ScreenSize())) : glm::vec2(world);
    }

    // Each segment a quad of the line's width, lengthened by half the width at both ends so that
    // bends show no gaps.
    void DrawLine(const Ui::UiLine& line, float alpha) {
        const auto& points = line.Points();
        if (points.size() < 2 || line.Width() <= 0.0f) return;
        auto& rect = line.Rect();
        // Pixels that one local unit covers, measured along x at the rectangle's local origin.
        // With a scale of 2, a width of 3 gives a half width of 3 pixels. The whole line uses this
        // one value.
        float unit = glm::length(ScreenPointOf(rect, {1.0f, 0.0f}) - ScreenPointOf(rect, {0.0f, 0.0f}));
        float half = line.Width() * unit * 0.5f;
        Engine::Color tint = line.GetColor();
        tint.a = alpha;
        Use(WhiteTexture, false);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            glm::vec2 a = ScreenPointOf(rect, points[i]), b = ScreenPointOf(rect, points[i + 1]);
            glm::vec2 along = b - a;
            float length = glm::length(along);
            // Skips repeated points, whose direction would be a division by zero; written this way
            // it also skips NaN.
            if (!(length > 0.0f)) continue;
            // e points along the segment and n across it, both half a width long. From (0, 0) to
            // (10, 0) with half 2, the quad runs from (-2, -2) to (12, 2).
            glm::vec2 e = along / length * half;
            glm::vec2 n{-e.y, e.x};
            glm::vec2 corners[4] = {a - e - n, a - e + n, b + e + n, b + e - n};
            Quad(corners, {0, 0}, {1, 1}, tint);
        }
    }

    // Scissoring for the masks above a graphic; batches break only where the clip changes.
    bool Scissoring = false;
    // The rectangle last given to ClipTo; it has a meaning only while Scissoring is true.
    Ui::UiRect Scissor;
    void ClipTo(bool clipped, const Ui::UiRect& clip) {
        // Without clipping the rectangle does not matter, so two unclipped graphics in a row share
        // a batch whatever they pass.
        if (clipped == Scissoring && (!clipped || clip == Scissor)) return;
        // The waiting quads belong to the old clip and have to be drawn before the scissor
        // changes.
        Flush();
        Scissoring = clipped;
        Scissor = clip;
        if (!clipped) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // Rounded outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes x 10
        // and width 11. The width and height are held at 0 or more because GL rejects negative
        // ones.
        GLint x = static_cast<GLint>(std::floor(clip.Min.x)), y = static_cast<GLint>(std::floor(clip.Min.y));
        GLint right = static_cast<GLint>(std::ceil(clip.Max().x)), top = static_cast<GLint>(std::ceil(clip.Max().y));
        glScissor(x, y, std::max(0, right - x), std::max(0, top - y));
    }

    // withCaret: the text of a focused one-line field, which gets a blinking bar after its end.
    void DrawText(const Ui::Text& text, float alpha, bool withCaret = false) {
        // A focused field still gets its caret when it is empty, so empty text ends the call only
        // without one.
        if (!HasFont || (text.GetText().empty() && !withCaret)) return;
        auto& rect = text.Rect();
        ScreenFrame frame = FrameOf(rect, Projection, ScreenSize());
        glm::vec2 size = rect.Size();
        // Pixels per unit of the rectangle, from its height or, when that is zero, its width. A
        // rectangle 50 units high that covers 100 pixels has scale 2, so font size 14 is
        // rasterised at 28 and not stretched from a smaller bitmap.
        float scale = size.y > 0.0f ? frame.Height / size.y : size.x > 0.0f ? frame.Width / size.x : 1.0f;
        if (scale <= 0.0f) return;
        int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * scale));
        Engine::Color tint = text.GetColor();
        tint.a = alpha;
        glm::vec2 end{0.0f};
        // The end position is asked for only when a caret follows.
        DrawTextIn(frame, text.GetText(), pixelSize, text.Alignment(), tint, withCaret ? &end : nullptr);
        // Half a second on, half off, on unscaled time so a paused game still shows where typing goes.
        if (!withCaret || std::fmod(Engine::Time::UnscaledTimeSinceStart(), 1.0f) >= 0.5f) return;
        // The same clamp as in DrawTextIn, so the bar's height fits the text as it was drawn.
        FontMetrics metrics = Font.Metrics(std::clamp(pixelSize, 1, 256));
        // A sixteenth of the text size but at least one pixel: 2 at size 32 and 1 at size 14.
        float barWidth = std::max(1.0f, std::round(static_cast<float>(pixelSize) / 16.0f));
        float x = end.x + 1.0f;
        glm::vec2 corners[4] = {frame.At(x, end.y + metrics.Descent), frame.At(x, end.y + metrics.Ascent),
                                frame.At(x + barWidth, end.y + metrics.Ascent), frame.At(x + barWidth, end.y + metrics.Descent)};
        Use(WhiteTexture, false);
        Quad(corners, {0, 0}, {1, 1}, tint);
    }

    // penEnd, when given, receives where the pen stops after the last line, in the frame's pixels
    // (x, baseline), also for empty text.
    void DrawTextIn(const ScreenFrame& frame, const std::string& content, int pixelSize, Ui::TextAlignment textAlignment,
                    Engine::Color tint, glm::vec2* penEnd = nullptr) {
        if (!HasFont || (content.empty() && !penEnd)) return;
        // Keeps the size at a value the font can be scaled to and limits how much of the atlas one
        // glyph can take.
        pixelSize = std::clamp(pixelSize, 1, 256);
        FontMetrics metrics = Font.Metrics(pixelSize);
        auto lines = WrapLines(DecodeUtf8(content), pixelSize, frame.Width);

        // The enum's values have to run row by row with three columns each: 5 gives row 1, column
        // 2, which is middle right.
        int alignment = static_cast<int>(textAlignment);
        int row = alignment / 3;    // upper, middle, lower
        int column = alignment % 3; // left, centre, right
        float blockHeight = metrics.LineHeight * static_cast<float>(lines.size());
        // The top edge of the text block, with y up. In a frame 100 high, a block of 40 starts at
        // 100, 70 or 40 for upper, middle and lower.
        float top = row == 0 ? frame.Height : row == 1 ? (frame.Height + blockHeight) * 0.5f : blockHeight;
        // Selected before the first quad; glyphs that the loop adds to the atlas are uploaded when
        // this batch is flushed.
        Use(AtlasTexture, true);
        for (size_t l = 0; l < lines.size(); ++l) {
            const auto& line = lines[l];
            float width = Measure(line, pixelSize);
            float x = column == 0 ? 0.0f : column == 1 ? (frame.Width - width) * 0.5f : frame.Width - width;
            // The first baseline lies one ascent below the top, and each further one a line height
            // lower: with ascent 16 and line height 20, at top - 16 and top - 36.
            float baseline = top - metrics.Ascent - metrics.LineHeight * static_cast<float>(l);
            // Whole pixels keep small text sharp on an unrotated canvas.
            x = std::round(x);
            baseline = std::round(baseline);
            for (size_t i = 0; i < line.size(); ++i) {
                const Glyph& glyph = Font.Get(pixelSize, line[i]);
                // Spaces and refused glyphs have no quad but still move the pen.
                if (glyph.HasBitmap) {
                    glm::vec2 corners[4] = {frame.At(x + glyph.X0, baseline + glyph.Y0), frame.At(x + glyph.X0, baseline + glyph.Y1),
                                            frame.At(x + glyph.X1, baseline + glyph.Y1), frame.At(x + glyph.X1, baseline + glyph.Y0)};
                    // The atlas rows run top down: the glyph's top is at V0.
                    Quad(corners, {glyph.U0, glyph.V1}, {glyph.U1, glyph.V0}, tint);
                }
                x += glyph.Advance;
                if (i + 1 < line.size()) x += Font.Kerning(pixelSize, line[i], line[i + 1]);
            }
            // Overwritten for each line, so the last line's value remains. WrapLines returns at
            // least one line, so this is also set for empty text.
            if (penEnd) *penEnd = {x, baseline};
        }
    }

    // The console over the top half of the screen: its latest output lines and the line being typed.
    void DrawConsole() {
        if (!Console || !Console->IsOpen()) return;
        ScreenFrame panel;
        panel.Width = static_cast<float>(Width);
        panel.Height = static_cast<float>(Height) * 0.5f;
        // Screen y points up, so the upper half starts at Height minus the panel's height: at 1080
        // the panel covers 540 to 1080.
        panel.Origin = {0.0f, static_cast<float>(Height) - panel.Height};
        glm::vec2 corners[4] = {panel.At(0, 0), panel.At(0, panel.Height), panel.At(panel.Width, panel.Height), panel.At(panel.Width, 0)};
        Use(WhiteTexture, false);
        Quad(corners, {0, 0}, {1, 1}, {0.0f, 0.0f, 0.0f, 0.82f});
        // Text grows with the window but stays readable in a small one: 18 at height 1080, and 12
        // at height 600, where the division gives 10.
        int pixelSize = std::max(12, Height / 60);
        float lineHeight = Font.Metrics(pixelSize).LineHeight;
        float margin = static_cast<float>(pixelSize) * 0.5f;
        ScreenFrame text = panel;
        text.Origin += glm::vec2(margin, margin);
        text.Width -= 2.0f * margin;
        text.Height -= 2.0f * margin;
        // The prompt sits at the bottom of the panel; the underscore marks where typing goes on.
        DrawTextIn(text, "> " + Console->Line() + "_", pixelSize, Ui::TextAlignment::LowerLeft, {1.0f, 1.0f, 1.0f, 1.0f});
        const auto& output = Console::DebugConsole::Instance().Output();
        int room = std::max(0, static_cast<int>(text.Height / lineHeight) - 1);
        // Skips the oldest entries that do not fit: with 50 entries and room for 20 it starts at
        // 30.
        size_t first = output.size() > static_cast<size_t>(room) ? output.size() - static_cast<size_t>(room) : 0;
        std::string shown;
        Engine::Color tint{0.85f, 0.85f, 0.85f, 1.0f};
        for (size_t i = first; i < output.size(); ++i) {
            // One line each, cut rather than wrapped, so the newest stays just above the prompt.
            if (!shown.empty()) shown += '\n';
            shown += output[i].Text.substr(0, output[i].Text.find('\n'));
        }
        ScreenFrame above = text;
        // Raised by one line so that the output ends above the prompt.
        above.Origin.y += lineHeight;
        above.Height -= lineHeight;
        above.Width = 1e6f; // no wrapping
        DrawTextIn(above, shown, pixelSize, Ui::TextAlignment::LowerLeft, tint);
        // The console is the last thing drawn, so its batch has to be flushed here.
        Flush();
    }

    // Draws the graphics of all canvases in two passes: world-space canvases first, then overlay
    // ones on top. Each pass gathers and sorts its items before drawing, because the drawing order
    // depends on layers, orders and distances and not just on the scene order.
    void DrawCanvases() {
        auto* scenes = SceneManager::TryCurrent();
        if (!scenes) return;
        Ui::LayoutGroup::SettleAll();
        // An overlay graphic with its sort keys. Depth is the object's place in the walk through
        // the hierarchy, not a distance.
        struct Item {
            Ui::Graphic* Graphic;
            int Layer;
            int Order;
            int Depth;
        };
        // A world-space graphic with the camera it is seen through. Distance is that of its root
        // canvas, so the graphics of one canvas stay together in the order.
        struct WorldItem {
            Ui::Graphic* Graphic;
            const Render::Camera* Camera;
            float Distance;
            int Depth;
        };
        std::vector<Item> items;
        std::vector<WorldItem> worldItems;
        // World-space canvases without a camera of their own are seen through the last camera drawn.
        const Render::Camera* lastCamera = nullptr;
        // A walk of its own, because lastCamera has to be known before the first graphic is
        // placed. Of equal depths the later camera wins, in line with the stable sort in
        // DrawScene.
        for (auto* object : scenes->AllObjects(false)) {
            if (object->IsDestroyRequested()) continue;
            for (auto* camera : object->GetComponents<Render::Camera>())
                if (camera->IsActiveAndEnabled() && (!lastCamera || camera->Depth >= lastCamera->Depth)) lastCamera = camera;
        }
        // The text components of focused fields. The overlay pass compares each text with these to
        // decide whether it gets a caret.
        std::vector<const Ui::Text*> caretTexts;
        int depth = 0;
        // Parents before children and siblings in order: the hierarchy's drawing order.
        for (auto* object : scenes->AllObjects(false)) {
            // Counted before the object is checked; skipped objects leave gaps, which do not
            // matter because the numbers are only compared.
            ++depth;
            if (object->IsDestroyRequested()) continue;
            for (auto* field : object->GetComponents<Ui::InputField>())
                if (field->IsActiveAndEnabled() && field->IsFocused() && field->TextComponent())
                    caretTexts.push_back(field->TextComponent());
            for (auto* graphic : object->GetComponents<Ui::Graphic>()) {
                if (!graphic->IsActiveAndEnabled()) continue;
                auto* canvas = graphic->GetCanvas();
                if (!canvas) continue;
                if (canvas->IsWorldSpace()) {
                    const Render::Camera* camera = canvas->RootCanvas().WorldCamera();
                    if (!camera) camera = lastCamera;
                    if (!camera) continue;
                    // A canvas sorts as a whole, by the distance of its root; inside it, by the hierarchy.
                    float distance = camera->WorldToScreenPoint(canvas->RootCanvas().GetTransform().Position(), ScreenSize()).z;
                    // A canvas whose root is not beyond the near plane is left out as a whole.
                    if (distance > camera->NearClip) worldItems.push_back({graphic, camera, distance, depth});
                    continue;
                }
                // Layer and order come from the canvas that SortingCanvas returns, which need not
                // be the one the graphic belongs to directly.
                auto& sorting = canvas->SortingCanvas();
                items.push_back({graphic, sorting.SortingLayerIndex(), sorting.SortingOrder(), depth});
            }
        }
        // Graphics on the same object share a depth, and the stable sort keeps them in component
        // order.
        std::ranges::stable_sort(items, [](const Item& a, const Item& b) {
            return std::tie(a.Layer, a.Order, a.Depth) < std::tie(b.Layer, b.Order, b.Depth);
        });
        // Canvases in the scene: farthest first, so nearer ones cover them; children over parents.
        std::ranges::stable_sort(worldItems, [](const WorldItem& a, const WorldItem& b) {
            return std::tie(b.Distance, a.Depth) < std::tie(a.Distance, b.Depth);
        });
        for (const auto& item : worldItems) {
            float alpha = item.Graphic->EffectiveAlpha();
            // Skipping invisible graphics also avoids breaking a batch for them.
            if (alpha <= 0.0f) continue;
            // FrameOf and ScreenPointOf read this to project through the camera. It is cleared
            // after each item so that overlay graphics are not projected. Quads hold finished
            // screen positions, so a batch can span canvases with different cameras.
            Projection = item.Camera;
            if (auto* image = dynamic_cast<Ui::Image*>(item.Graphic)) DrawImage(*image, alpha);
            else if (auto* text = dynamic_cast<Ui::Text*>(item.Graphic)) DrawText(*text, alpha);
            else if (auto* line = dynamic_cast<Ui::UiLine*>(item.Graphic)) DrawLine(*line, alpha);
            Projection = nullptr;
        }
        for (const auto& item : items) {
            float alpha = item.Graphic->EffectiveAlpha();
            if (alpha <= 0.0f) continue;
            Ui::UiRect clip;
            bool clipped = Ui::ClipRectOf(item.Graphic->GetSceneObject(), clip);
            // A mask of no area hides the graphic completely. Written as a negated test, it also
            // drops a size that is NaN.
            if (clipped && !(clip.Size.x > 0.0f && clip.Size.y > 0.0f)) continue;
            // Has to come before the draw call, since it flushes what was collected under the
            // previous clip.
            ClipTo(clipped, clip);
            // The concrete type picks the drawing function; a graphic of any other type draws
            // nothing.
            if (auto* image = dynamic_cast<Ui::Image*>(item.Graphic)) DrawImage(*image, alpha);
            else if (auto* line = dynamic_cast<Ui::UiLine*>(item.Graphic)) DrawLine(*line, alpha);
            else if (auto* text = dynamic_cast<Ui::Text*>(item.Graphic))
                DrawText(*text, alpha, std::ranges::find(caretTexts, text) != caretTexts.end());
            else if (auto* particles = dynamic_cast<Particles::UiParticleSystem*>(item.Graphic)) DrawParticles(*particles, alpha);
        }
        // Flushed while the last clip is still in force.
        Flush();
        // The console, the copy to the window and the next frame's clears all obey the scissor
        // test, so it has to be off from here on.
        ClipTo(false, {});
    }
};

// Creates the GL objects that do not depend on the scene. It needs a current context and throws
// when a shader fails or the framebuffer is incomplete.
GlRenderer::GlRenderer(std::string fontPath, std::function<void()> present) : _state(std::make_unique<State>()) {
    auto& s = *_state;
    s.Present = std::move(present);
    // A font that does not load is not an error here: the renderer works without text, and HasFont
    // tells the caller.
    s.HasFont = s.Font.Load(fontPath);

    s.Program = Link(VertexShader, FragmentShader);
    s.MeshProgram = Link(MeshVertexShader, MeshFragmentShader);
    s.WorldProgram = Link(WorldVertexShader, WorldFragmentShader);
    glGenVertexArrays(1, &s.WorldVertexArray);
    // Attribute settings are recorded in the bound vertex array along with the buffer bound at
    // that moment, so the array and the buffer both have to be bound before the pointers are set.
    glBindVertexArray(s.WorldVertexArray);
    glGenBuffers(1, &s.WorldVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.WorldVertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, Tint)));
    // Looked up once here; the mesh and world programs look their uniforms up by name as they
    // draw.
    s.ScreenUniform = glGetUniformLocation(s.Program, "uScreen");
    s.AlphaOnlyUniform = glGetUniformLocation(s.Program, "uAlphaOnly");

    glGenVertexArrays(1, &s.VertexArray);
    glBindVertexArray(s.VertexArray);
    glGenBuffers(1, &s.VertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, s.VertexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, Tint)));


    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them the texture would not be
    // usable; a plain filter has to be set even for one pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &s.AtlasTexture);
    glBindTexture(GL_TEXTURE_2D, s.AtlasTexture);
    // Allocated without contents. The atlas starts out dirty, so the first text batch uploads it
    // before drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::AtlasSize, FontAtlas::AtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Still 1 by 1 at this point; SetDrawableSize gives it the real size.
    s.CreateFramebuffer();
}

// Makes GL calls, so the context must still be current here.
GlRenderer::~GlRenderer() {
    auto& s = *_state;
    for (auto& [key, cached] : s.Textures) glDeleteTextures(1, &cached.Name);
    glDeleteTextures(1, &s.WhiteTexture);
    glDeleteTextures(1, &s.AtlasTexture);
    glDeleteBuffers(1, &s.VertexBuffer);
    glDeleteVertexArrays(1, &s.VertexArray);
    glDeleteProgram(s.Program);
    glDeleteProgram(s.MeshProgram);
    glDeleteProgram(s.WorldProgram);
    glDeleteBuffers(1, &s.WorldVertexBuffer);
    glDeleteVertexArrays(1, &s.WorldVertexArray);
    for (auto& [key, cached] : s.Meshes) {
        glDeleteBuffers(1, &cached.VertexBuffer);
        glDeleteBuffers(1, &cached.IndexBuffer);
        glDeleteVertexArrays(1, &cached.VertexArray);
    }
    glDeleteRenderbuffers(1, &s.ColorBuffer);
    glDeleteRenderbuffers(1, &s.DepthBuffer);
    glDeleteFramebuffers(1, &s.Framebuffer);
}

bool GlRenderer::HasFont() const { return _state->HasFont; }

// Stores the pointer without taking ownership; null turns the console drawing off again.
void GlRenderer::SetConsoleOverlay(const ConsoleOverlay* console) { _state->Console = console; }

// Resizes the offscreen framebuffer when the size really changes. The picture in it is lost then,
// and shows the background until the next Render.
void GlRenderer::SetDrawableSize(int width, int height) {
    auto& s = *_state;
    // A minimised window can report 0, and a framebuffer without area would be incomplete and make
    // CreateFramebuffer throw.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == s.Width && height == s.Height) return;
    s.Width = width;
    s.Height = height;
    s.CreateFramebuffer();
}

// Draws one frame and presents it. The order matters: clean up the caches, draw the scene, draw
// the canvases over it, then the console, and copy the result to the window.
void GlRenderer::Render() {
    auto& s = *_state;
    // Done while no batch holds quads that point into the atlas. Glyphs refused in the last frame
    // find room again in this one.
    if (s.Font.Full()) s.Font.Reset();
    s.DropDeadTextures();
    s.DropDeadMeshes();

    glBindFramebuffer(GL_FRAMEBUFFER, s.Framebuffer);
    glViewport(0, 0, s.Width, s.Height);
    // Cleared here as well as in DrawScene, which returns early when there is no scene or no
    // camera.
    glClearColor(Background[0], Background[1], Background[2], Background[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Quads and meshes come in either winding, so neither side may be culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    s.DrawScene();
    // The canvases are drawn in order, each over the last, so depth must not hide any of them.
    glDisable(GL_DEPTH_TEST);
    // The frame stays opaque where it was cleared opaque, so a capture has no holes.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.Program);
    glUniform2f(s.ScreenUniform, static_cast<float>(s.Width), static_cast<float>(s.Height));
    glActiveTexture(GL_TEXTURE0);
    // DrawScene leaves its own vertex array and buffer bound; the screen batch needs these two
    // before its first flush.
    glBindVertexArray(s.VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.VertexBuffer);
    // Matches no real texture, so the first Use of the frame selects its own.
    s.BatchTexture = 0;
    s.DrawCanvases();
    s.DrawConsole();

    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both rectangles have the same size, so nothing is scaled.
    glBlitFramebuffer(0, 0, s.Width, s.Height, 0, 0, s.Width, s.Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Called with the window's framebuffer bound and the finished picture in it; an empty function
    // is allowed.
    if (s.Present) s.Present();
}

// Copies the last rendered frame out of the offscreen framebuffer into a new texture. Reading
// there and not from the window means it still works after the frame has been presented.
std::shared_ptr<Render::Texture> GlRenderer::Capture(int width, int height) {
    auto& s = *_state;
    // Read as four bytes for each pixel, in the order red, green, blue, alpha, which Color32 has
    // to match.
    std::vector<Render::Color32> pixels(static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.Framebuffer);
    // Rows are packed without padding, as the index calculation below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.Width, s.Height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Row 0 is the bottom in both, so a smaller size keeps the bottom-left part: 100 by 50 of a
    // 1920 by 1080 frame takes the first 100 pixels of the lowest 50 rows.
    auto texture = std::make_shared<Render::Texture>(std::max(width, 1), std::max(height, 1));
    // Both run bottom up; a size that differs from the frame's is cut or padded with black.
    for (int y = 0; y < std::min(height, s.Height); ++y) {
        for (int x = 0; x < std::min(width, s.Width); ++x) {
            auto pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(s.Width) + static_cast<size_t>(x)];
            // The captured pixels are made opaque whatever alpha blending left in the frame.
            pixel.A = 255;
            texture->SetPixel(x, y, pixel);
        }
    }
    return texture;
}

} // namespace Engine::Window

#pragma once
// The compute stand-in: compute shaders whose kernels run on the processor, blit programs
// applied through materials, and command buffers that record both and run them in a render
// context. Kernels are addressed by index, parameters by name, as a graphics processor's compute
// programs are; a dispatch covers groups × threads-per-group cells of its output (threads past
// the texture's edge do nothing), and every row of cells runs in parallel on the worker threads.
//
// Parameters keep the last value set, per shader (floats, vectors) and per kernel (textures);
// commands recorded into a buffer take their values at the moment they run, in recorded order,
// so a buffer replays the same way a graphics processor's queue would.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Signal.h"
#include "engine/fluids/RenderTexture.h"

namespace Engine::Render {
class Camera;
}

namespace Engine::Fluids {

class ComputeShader;

// What a kernel sees while it runs: the shader's parameters and its own texture bindings.
class KernelContext {
public:
    KernelContext(const ComputeShader& shader, int kernel, int groupsX, int groupsY);
    float Float(std::string_view name) const;   // 0 when never set
    Float4 Vector(std::string_view name) const; // zeros when never set
    // The bound texture; InvalidOperationException naming the kernel and parameter when unbound.
    RenderTexture& Texture(std::string_view name) const;
    // Cells the dispatch covers on each axis.
    int CoveredX() const { return _coveredX; }
    int CoveredY() const { return _coveredY; }
    const std::string& KernelName() const;

private:
    const ComputeShader& _shader;
    int _kernel;
    int _coveredX;
    int _coveredY;
};

struct KernelDef {
    std::string Name;
    int ThreadsX = 8;
    int ThreadsY = 8;
    std::function<void(const KernelContext&)> Run;
};

class ComputeShader {
public:
    explicit ComputeShader(std::string name) : _name(std::move(name)) {}
    const std::string& Name() const { return _name; }

    int AddKernel(KernelDef kernel); // its index
    int KernelCount() const { return static_cast<int>(_kernels.size()); }
    // -1 when there is none of that name.
    int FindKernel(std::string_view name) const;
    const KernelDef& Kernel(int index) const; // ArgumentOutOfRangeException for a bad index

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Float4 value);
    void SetTexture(int kernel, std::string_view name, std::shared_ptr<RenderTexture> texture);
    float GetFloat(std::string_view name) const;
    Float4 GetVector(std::string_view name) const;
    RenderTexture* GetTexture(int kernel, std::string_view name) const;

    // Runs the kernel now over groupsX × groupsY (× groupsZ, which must be 1) groups.
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ = 1);

private:
    std::string _name;
    std::vector<KernelDef> _kernels;
    std::unordered_map<std::string, float> _floats;
    std::unordered_map<std::string, Float4> _vectors;
    std::vector<std::unordered_map<std::string, std::shared_ptr<RenderTexture>>> _textures;
};

class BlitMaterial;

// A full-screen program: writes every texel of the destination from the source and the
// material's properties.
struct BlitShader {
    std::string Name;
    std::function<void(const BlitMaterial& material, const RenderTexture& source, RenderTexture& destination)> Program;
};

// A material of a blit program. Properties are addressed by id (PropertyToId of the name, the
// same id the mesh materials use) or by name.
class BlitMaterial {
public:
    explicit BlitMaterial(std::shared_ptr<const BlitShader> shader);
    BlitMaterial(const BlitMaterial&) = default; // a copy shares the program, not the properties
    const BlitShader& Shader() const { return *_shader; }
    std::string Name;

    static int PropertyToId(std::string_view name);
    // "_Color", the colour a program paints with; white until set.
    Color GetColorValue() const { return _color; }
    void SetColorValue(Color color) { _color = color; }
    void SetFloat(int id, float value) { _floats[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToId(name), value); }
    float GetFloat(int id, float fallback = 0.0f) const;
    bool HasFloat(int id) const { return _floats.contains(id); }
    void SetVector(int id, Float4 value) { _vectors[id] = value; }
    void SetVector(std::string_view name, Float4 value) { SetVector(PropertyToId(name), value); }
    Float4 GetVector(int id) const;
    void SetTexture(int id, std::shared_ptr<RenderTexture> texture) { _textures[id] = std::move(texture); }
    void SetTexture(std::string_view name, std::shared_ptr<RenderTexture> texture) { SetTexture(PropertyToId(name), std::move(texture)); }
    RenderTexture* GetTexture(int id) const;

private:
    std::shared_ptr<const BlitShader> _shader;
    Color _color = Color::White();
    std::unordered_map<int, float> _floats;
    std::unordered_map<int, Float4> _vectors;
    std::unordered_map<int, std::shared_ptr<RenderTexture>> _textures;
};

// A recorded list of work. Record, run it in a context, clear it (or hand it back to its pool).
class CommandBuffer {
public:
    enum class Kind { SetFloat, SetVector, SetTexture, Dispatch, Copy, Blit };
    struct Command {
        Kind Type = Kind::SetFloat;
        ComputeShader* Shader = nullptr;
        int Kernel = -1;
        std::string Name;
        float Value = 0.0f;
        Float4 Vector;
        std::shared_ptr<RenderTexture> Texture; // SetTexture's texture, Copy's and Blit's source
        std::shared_ptr<RenderTexture> Target;  // Copy's and Blit's destination
        BlitMaterial* Material = nullptr;
        int GroupsX = 0, GroupsY = 0, GroupsZ = 0;
    };

    std::string Name;
    void SetComputeFloatParam(ComputeShader& shader, std::string_view name, float value);
    void SetComputeVectorParam(ComputeShader& shader, std::string_view name, Float4 value);
    void SetComputeTextureParam(ComputeShader& shader, int kernel, std::string_view name, std::shared_ptr<RenderTexture> texture);
    void DispatchCompute(ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ);
    // Same size and channel count, or ArgumentException when it runs.
    void CopyTexture(std::shared_ptr<RenderTexture> source, std::shared_ptr<RenderTexture> destination);
    // The material must live until the buffer has run.
    void Blit(std::shared_ptr<RenderTexture> source, std::shared_ptr<RenderTexture> destination, BlitMaterial& material);

    const std::vector<Command>& Commands() const { return _commands; }
    // Runs every command in order, now.
    void Execute();
    // Forgets the commands; the room stays, so a reused buffer records without allocating.
    void Clear();

private:
    std::vector<Command> _commands;
};

// Buffers to take for one frame's work and give back: the pool keeps them for the next taker.
class CommandBufferPool {
public:
    static std::unique_ptr<CommandBuffer> Get();
    static void Release(std::unique_ptr<CommandBuffer> buffer);
    static int Pooled();
};

// Where a frame's command buffers run. Ours runs each buffer at once.
class RenderContext {
public:
    void ExecuteCommandBuffer(CommandBuffer& buffer) { buffer.Execute(); }
    void Submit() {}
};

// The render pipeline's begin-of-frame callback: raised once a frame in every running world,
// headless too, just before the frame is drawn, with a context that runs buffers at once and the
// enabled cameras of the loaded scenes. Subscribers remove their handler when they end.
class RenderPipeline {
public:
    using BeginHandler = Delegate<void(RenderContext&, std::span<Render::Camera* const>)>;
    static void AddBeginContextRendering(BeginHandler handler);
    static bool RemoveBeginContextRendering(const BeginHandler& handler);
    static int BeginContextRenderingCount();
};

} // namespace Engine::Fluids

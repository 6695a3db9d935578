/*
 * Runs compute kernels and blit programs on the processor, either at once through Dispatch or
 * later from a recorded command list. A shader keeps parameters by name and textures by kernel,
 * and a running kernel reads both through a KernelContext. A CommandBuffer stores its calls as
 * plain records, and Execute replays them in order against the live shaders and materials, so
 * values set before the replay count. Buffers come from a pool guarded by one lock. Begin-of-frame
 * handlers sit in one shared signal, raised through a single hook on the world's BeforeRender.
 */
#include "engine/fluids/Compute.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/assets/AssetTypes.h"
#include "engine/base/Exceptions.h"
#include "engine/jobs/Jobs.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace Engine::Fluids {

// Covered cells are groups times threads per group: 3 groups of 8 threads cover 24 cells, even
// when the texture is only 20 wide, so a kernel has to stop at the texture's edge itself. The
// context keeps a reference to the shader and must not outlive it.
KernelContext::KernelContext(const ComputeShader& shader, int kernel, int groupsX, int groupsY)
    : _shader(shader), _kernel(kernel), _coveredX(groupsX * shader.Kernel(kernel).ThreadsX),
      _coveredY(groupsY * shader.Kernel(kernel).ThreadsY) {}

float KernelContext::Float(std::string_view name) const { return _shader.GetFloat(name); }
Float4 KernelContext::Vector(std::string_view name) const { return _shader.GetVector(name); }
const std::string& KernelContext::KernelName() const { return _shader.Kernel(_kernel).Name; }

RenderTexture& KernelContext::Texture(std::string_view name) const {
    auto* texture = _shader.GetTexture(_kernel, name);
    if (!texture)
        throw InvalidOperationException("Kernel " + KernelName() + " of " + _shader.Name() + " has no texture bound to " + std::string(name));
    return *texture;
}

// Kernels and their texture maps grow together, so one index addresses both vectors. A kernel
// without a program is refused here, before a dispatch could call an empty function.
int ComputeShader::AddKernel(KernelDef kernel) {
    if (kernel.ThreadsX < 1 || kernel.ThreadsY < 1 || !kernel.Run)
        throw ArgumentException("A kernel needs a program and at least one thread a group on each axis", "kernel");
    _kernels.push_back(std::move(kernel));
    _textures.emplace_back();
    return static_cast<int>(_kernels.size()) - 1;
}

// When two kernels share a name, the one added first is found.
int ComputeShader::FindKernel(std::string_view name) const {
    for (int i = 0; i < KernelCount(); ++i)
        if (_kernels[static_cast<size_t>(i)].Name == name) return i;
    return -1;
}

const KernelDef& ComputeShader::Kernel(int index) const {
    if (index < 0 || index >= KernelCount())
        throw ArgumentOutOfRangeException("kernel", _name + " has no kernel " + std::to_string(index));
    return _kernels[static_cast<size_t>(index)];
}

void ComputeShader::SetFloat(std::string_view name, float value) { _floats[std::string(name)] = value; }
void ComputeShader::SetVector(std::string_view name, Float4 value) { _vectors[std::string(name)] = value; }
void ComputeShader::SetTexture(int kernel, std::string_view name, std::shared_ptr<RenderTexture> texture) {
    // Called for its range check alone: the index into the texture maps below is unchecked, and a
    // bad kernel must throw first.
    Kernel(kernel);
    _textures[static_cast<size_t>(kernel)][std::string(name)] = std::move(texture);
}
float ComputeShader::GetFloat(std::string_view name) const {
    auto found = _floats.find(std::string(name));
    return found == _floats.end() ? 0.0f : found->second;
}
Float4 ComputeShader::GetVector(std::string_view name) const {
    auto found = _vectors.find(std::string(name));
    return found == _vectors.end() ? Float4{} : found->second;
}
// The pointer is borrowed from the binding; binding another texture to the name can end its life.
// A null texture that was bound reads the same as none.
RenderTexture* ComputeShader::GetTexture(int kernel, std::string_view name) const {
    Kernel(kernel);
    const auto& bound = _textures[static_cast<size_t>(kernel)];
    auto found = bound.find(std::string(name));
    return found == bound.end() ? nullptr : found->second.get();
}

// The kernel index is checked before the counts, so a bad index throws even for an empty dispatch.
// Zero groups on x or y is valid and runs nothing, while a negative count or a z other than 1
// throws.
void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    const auto& def = Kernel(kernel);
    if (groupsX < 0 || groupsY < 0 || groupsZ != 1)
        throw ArgumentOutOfRangeException("groups", "A dispatch of " + def.Name + " needs group counts of at least 0, and 1 on z");
    if (groupsX == 0 || groupsY == 0) return;
    def.Run(KernelContext(*this, kernel, groupsX, groupsY));
}

BlitMaterial::BlitMaterial(std::shared_ptr<const BlitShader> shader) : _shader(std::move(shader)) {
    // The checks read the member because the parameter was moved from and is empty by now.
    if (!_shader || !_shader->Program) throw ArgumentNullException("shader", "A blit material needs a program");
    Name = _shader->Name;
}

int BlitMaterial::PropertyToId(std::string_view name) { return Assets::Material::PropertyToId(name); }

float BlitMaterial::GetFloat(int id, float fallback) const {
    auto found = _floats.find(id);
    return found == _floats.end() ? fallback : found->second;
}
Float4 BlitMaterial::GetVector(int id) const {
    auto found = _vectors.find(id);
    return found == _vectors.end() ? Float4{} : found->second;
}
RenderTexture* BlitMaterial::GetTexture(int id) const {
    auto found = _textures.find(id);
    return found == _textures.end() ? nullptr : found->second.get();
}

// The name is copied into the command, so the caller's view may end after this call. The shader is
// kept by address and must live until the buffer has run.
void CommandBuffer::SetComputeFloatParam(ComputeShader& shader, std::string_view name, float value) {
    Command& c = _commands.emplace_back();
    c.Type = Kind::SetFloat;
    c.Shader = &shader;
    c.Name = name;
    c.Value = value;
}
void CommandBuffer::SetComputeVectorParam(ComputeShader& shader, std::string_view name, Float4 value) {
    Command& c = _commands.emplace_back();
    c.Type = Kind::SetVector;
    c.Shader = &shader;
    c.Name = name;
    c.Vector = value;
}
void CommandBuffer::SetComputeTextureParam(ComputeShader& shader, int kernel, std::string_view name, std::shared_ptr<RenderTexture> texture) {
    // The index and the texture are checked before a command is added, so a failed call throws
    // where it was recorded and leaves no half-filled command behind.
    shader.Kernel(kernel);
    if (!texture) throw ArgumentNullException("texture");
    Command& c = _commands.emplace_back();
    c.Type = Kind::SetTexture;
    c.Shader = &shader;
    c.Kernel = kernel;
    c.Name = name;
    c.Texture = std::move(texture);
}
// Only the kernel index is checked while recording; bad group counts throw when Dispatch runs from
// Execute.
void CommandBuffer::DispatchCompute(ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ) {
    shader.Kernel(kernel);
    Command& c = _commands.emplace_back();
    c.Type = Kind::Dispatch;
    c.Shader = &shader;
    c.Kernel = kernel;
    c.GroupsX = groupsX;
    c.GroupsY = groupsY;
    c.GroupsZ = groupsZ;
}
void CommandBuffer::CopyTexture(std::shared_ptr<RenderTexture> source, std::shared_ptr<RenderTexture> destination) {
    if (!source || !destination) throw ArgumentNullException(source ? "destination" : "source");
    Command& c = _commands.emplace_back();
    c.Type = Kind::Copy;
    c.Texture = std::move(source);
    c.Target = std::move(destination);
}
// The material is kept by address and its properties are read at Execute. Two blits recorded with
// one material therefore both see the values it holds when they run, not those it held when each
// was recorded.
void CommandBuffer::Blit(std::shared_ptr<RenderTexture> source, std::shared_ptr<RenderTexture> destination, BlitMaterial& material) {
    if (!source || !destination) throw ArgumentNullException(source ? "destination" : "source");
    Command& c = _commands.emplace_back();
    c.Type = Kind::Blit;
    c.Texture = std::move(source);
    c.Target = std::move(destination);
    c.Material = &material;
}

// The commands stay after a run, so calling this again repeats them until Clear. An exception ends
// the run at that command, and the effects of the earlier ones remain. Nothing run from here may
// record into this same buffer, because growing the list can move the commands being walked.
void CommandBuffer::Execute() {
    for (const Command& c : _commands) {
        switch (c.Type) {
        case Kind::SetFloat: c.Shader->SetFloat(c.Name, c.Value); break;
        case Kind::SetVector: c.Shader->SetVector(c.Name, c.Vector); break;
        // The shader gets its own share of the texture, which keeps it bound and alive after the
        // buffer is cleared.
        case Kind::SetTexture: c.Shader->SetTexture(c.Kernel, c.Name, c.Texture); break;
        case Kind::Dispatch: c.Shader->Dispatch(c.Kernel, c.GroupsX, c.GroupsY, c.GroupsZ); break;
        case Kind::Copy: {
            auto& from = *c.Texture;
            auto& to = *c.Target;
            if (from.Width() != to.Width() || from.Height() != to.Height() || from.Channels() != to.Channels())
                throw ArgumentException("A texture copy needs two textures of one size and channel count", "destination");
            // Copying a texture onto itself is skipped: memcpy must not be given overlapping
            // ranges, and nothing would change.
            if (&from != &to) {
                // Both pointers are fetched before the bands start, so a released texture throws
                // before any row is copied.
                auto* target = from.IsHalf() ? static_cast<void*>(to.Halves()) : static_cast<void*>(to.Floats());
                const auto* source = from.IsHalf() ? static_cast<const void*>(from.Halves()) : static_cast<const void*>(from.Floats());
                // In the row bands the grid kernels sweep, so each worker copies what its cache holds.
                const std::size_t rowBytes = from.ByteSize() / static_cast<std::size_t>(from.Height());
                // Bands write separate rows and need no lock. With 256 texels of four halves a row
                // is 2048 bytes, so the band from 8 to 24 copies 32768 bytes from offset 16384.
                Jobs::ParallelForRowBands(from.Height(), [&](int begin, int end) {
                    std::memcpy(static_cast<char*>(target) + static_cast<std::size_t>(begin) * rowBytes,
                                static_cast<const char*>(source) + static_cast<std::size_t>(begin) * rowBytes,
                                static_cast<std::size_t>(end - begin) * rowBytes);
                });
                // Writing through the raw pointers marks nothing, so the copy has to report its
                // change itself.
                to.MarkChanged();
            }
            break;
        }
        case Kind::Blit:
            if (c.Texture == c.Target) throw InvalidOperationException("A blit cannot read the texture it writes");
            c.Material->Shader().Program(*c.Material, *c.Texture, *c.Target);
            c.Target->MarkChanged();
            break;
        }
    }
}

void CommandBuffer::Clear() { _commands.clear(); }

namespace {
// Guards each use of the pool's vector in Get, Release and Pooled.
std::mutex poolLock;
std::vector<std::unique_ptr<CommandBuffer>>& PoolStore() {
    static std::vector<std::unique_ptr<CommandBuffer>> pool;
    return pool;
}

Signal<RenderContext&, std::span<Render::Camera* const>>& BeginSignal() {
    static Signal<RenderContext&, std::span<Render::Camera* const>> signal;
    return signal;
}

// Returns before the camera search when nobody listens. Without a current world the handlers still
// run, with an empty camera list. The span points into a local vector, so a handler must not keep
// it after it returns.
void RaiseBegin() {
    auto& signal = BeginSignal();
    if (signal.Empty()) return;
    std::vector<Render::Camera*> cameras;
    if (auto* world = World::TryCurrent())
        for (auto* camera : world->Scenes().FindComponents<Render::Camera>())
            if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    RenderContext context;
    signal.Invoke(context, std::span<Render::Camera* const>(cameras));
    context.Submit();
}
} // namespace

// Hands out the buffer released last, or a new one when the pool is empty. The caller owns it
// until it gives it back through Release.
std::unique_ptr<CommandBuffer> CommandBufferPool::Get() {
    std::lock_guard guard(poolLock);
    auto& pool = PoolStore();
    if (pool.empty()) return std::make_unique<CommandBuffer>();
    auto buffer = std::move(pool.back());
    pool.pop_back();
    return buffer;
}

void CommandBufferPool::Release(std::unique_ptr<CommandBuffer> buffer) {
    if (!buffer) return;
    // Cleared before the lock is taken, since dropping the commands also drops their textures, and
    // freeing those need not hold up other threads. The next taker gets a buffer with no commands
    // and no name.
    buffer->Clear();
    buffer->Name.clear();
    std::lock_guard guard(poolLock);
    PoolStore().push_back(std::move(buffer));
}

int CommandBufferPool::Pooled() {
    std::lock_guard guard(poolLock);
    return static_cast<int>(PoolStore().size());
}

void RenderPipeline::AddBeginContextRendering(BeginHandler handler) {
    // The static initialiser adds the hook once, on the first subscription. Hooking for each
    // handler would raise the whole signal several times a frame: 3 handlers with 3 hooks would
    // make 9 calls. The hook stays after the last handler is removed, and RaiseBegin then returns
    // early.
    static bool hooked = [] {
        World::BeforeRender().Add(&RaiseBegin);
        return true;
    }();
    (void)hooked;
    BeginSignal().Add(std::move(handler));
}

bool RenderPipeline::RemoveBeginContextRendering(const BeginHandler& handler) { return BeginSignal().Remove(handler); }

int RenderPipeline::BeginContextRenderingCount() { return static_cast<int>(BeginSignal().Count()); }

} // namespace Engine::Fluids

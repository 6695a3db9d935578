#include "engine/scene/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GAMEHOST_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define GAMEHOST_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define GAMEHOST_POISON(address, size) ((void)(address), (void)(size))
#define GAMEHOST_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Engine {

namespace {
// Chunks double from a small first one, so a process with a few objects stays small, up to one
// huge page: a full-sized chunk is then one entry of the address translation caches.
constexpr std::size_t FirstChunkSize = std::size_t{64} << 10;
constexpr std::size_t HugePageSize = std::size_t{2} << 20;
} // namespace

BlockPool::BlockPool(std::size_t blockSize) : _blockSize(blockSize) {}

void BlockPool::AddChunk() {
    std::size_t size = FirstChunkSize << std::min<std::size_t>(_chunks.size(), 5);
    while (size < _blockSize) size *= 2;
    bool huge = size >= HugePageSize;
    void* chunk = std::aligned_alloc(huge ? HugePageSize : 64, size);
    if (!chunk) throw std::bad_alloc();
    if (huge) ::madvise(chunk, size, MADV_HUGEPAGE);
    _chunks.push_back(chunk);
    _next = static_cast<char*>(chunk);
    _end = _next + size / _blockSize * _blockSize;
    // A sanitized build still sees a stray read or write of a block nobody holds.
    GAMEHOST_POISON(chunk, size);
}

void* BlockPool::Allocate() {
    std::lock_guard lock(_mutex);
    void* block;
    if (_free) {
        GAMEHOST_UNPOISON(_free, sizeof(FreeBlock));
        block = _free;
        _free = _free->Next;
    } else {
        if (_next == _end) AddChunk();
        block = _next;
        _next += _blockSize;
    }
    GAMEHOST_UNPOISON(block, _blockSize);
    return block;
}

void BlockPool::Free(void* block) {
    if (!block) return;
    std::lock_guard lock(_mutex);
    GAMEHOST_UNPOISON(block, sizeof(FreeBlock));
    auto* freed = static_cast<FreeBlock*>(block);
    freed->Next = _free;
    _free = freed;
    GAMEHOST_POISON(block, _blockSize);
}

} // namespace Engine

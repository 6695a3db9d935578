#include "engine/scene/BlockPool.h"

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
// One huge page: the whole chunk is then one entry of the address translation caches.
constexpr std::size_t ChunkSize = std::size_t{2} << 20;
} // namespace

BlockPool::BlockPool(std::size_t blockSize) : _blockSize(blockSize) {}

void BlockPool::AddChunk() {
    void* chunk = std::aligned_alloc(ChunkSize, ChunkSize);
    if (!chunk) throw std::bad_alloc();
    ::madvise(chunk, ChunkSize, MADV_HUGEPAGE);
    _chunks.push_back(chunk);
    _next = static_cast<char*>(chunk);
    _end = _next + ChunkSize / _blockSize * _blockSize;
    // A sanitized build still sees a stray read or write of a block nobody holds.
    GAMEHOST_POISON(chunk, ChunkSize);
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

#pragma once
// Blocks of one size for the scene's many small objects (scene objects, transforms), cut in turn
// from large chunks, so that objects made together lie together: a pass over thousands of them
// reads neighbouring lines on few pages instead of lines scattered over the whole heap. Chunks
// grow to 2 MB, which are offered to the system as huge pages. A freed block is the next one
// handed out.
#include <cstddef>
#include <mutex>
#include <vector>

namespace Engine {

class BlockPool {
public:
    // blockSize is a multiple of 64, the alignment of every block.
    explicit BlockPool(std::size_t blockSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Allocate();
    void Free(void* block);

    // One pool per kind of object, so each kind lies together. Pools live as long as the
    // process: objects may outlive any owner one could give them.
    template <class Kind, std::size_t BlockSize>
    static BlockPool& Of() {
        static BlockPool* pool = new BlockPool(BlockSize);
        return *pool;
    }

private:
    struct FreeBlock {
        FreeBlock* Next;
    };
    void AddChunk();

    std::size_t _blockSize;
    std::mutex _mutex;
    FreeBlock* _free = nullptr;
    char* _next = nullptr; // the untouched rest of the newest chunk
    char* _end = nullptr;
    std::vector<void*> _chunks;
};

// For a class that takes its blocks from a pool: objects of exactly the class's size come from
// it, a derived class's larger objects from the general heap.
template <class T>
struct PooledBlocks {
    static constexpr std::size_t BlockSize = (sizeof(T) + 63) / 64 * 64;
    static void* Allocate(std::size_t size) {
        if (size == sizeof(T)) return BlockPool::Of<T, BlockSize>().Allocate();
        return ::operator new(size, std::align_val_t{alignof(T)});
    }
    static void Free(void* block, std::size_t size) {
        if (size == sizeof(T)) BlockPool::Of<T, BlockSize>().Free(block);
        else ::operator delete(block, std::align_val_t{alignof(T)});
    }
};

// The same as an allocator, for std::allocate_shared: an object and its shared count in one
// block, beside the objects of its kind made before it.
template <class T>
struct PoolAllocator {
    using value_type = T;
    static constexpr std::size_t BlockSize = (sizeof(T) + 63) / 64 * 64;
    static constexpr bool Pooled = alignof(T) <= 64;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (Pooled && count == 1) return static_cast<T*>(BlockPool::Of<T, BlockSize>().Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t{alignof(T)}));
    }
    void deallocate(T* block, std::size_t count) {
        if (Pooled && count == 1) BlockPool::Of<T, BlockSize>().Free(block);
        else ::operator delete(block, std::align_val_t{alignof(T)});
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const { return true; }
};

} // namespace Engine

#pragma once
// The solver's parallel loops, on the engine's workers. A loop over [0, count) is cut into
// chunks of at least MinGrain indices, about four for each thread, so that even a couple of
// thousand particles keep every core busy. Every index is written by exactly one chunk, and what
// the chunks hand back (maxima, counts, lists joined in chunk order) does not depend on where the
// cuts fall, so results do not depend on the number of threads or on how chunks are scheduled.
#include <algorithm>

#include "engine/jobs/Jobs.h"

namespace Engine::Solver::Detail {

constexpr int MinGrain = 64;
// Loops that do little per index (copies, clears) hand out no chunk smaller than this.
constexpr int LightGrain = 4096;
// A loop with less work than this in all runs on the caller: forking and joining two or three
// chunks costs more than it saves (a 500-particle soft body's passes are about 4,500 units).
constexpr long long InlineWork = 8192;

struct Chunking {
    int Total = 0;
    int Size = 1;
    int Count = 0;

    Chunking() = default;
    Chunking(int total, int threads, int minGrain = MinGrain) : Total(std::max(total, 0)) {
        if (Total == 0) return;
        int wanted = threads <= 1 ? 1 : threads * 4;
        Size = std::max(minGrain, (Total + wanted - 1) / wanted);
        Count = (Total + Size - 1) / Size;
    }
    // Chunks of about `target` units of work each, when the loop's indices cost `work` units
    // in all; a loop with little to do runs in one chunk, on the caller.
    static Chunking ForWork(int total, long long work, int threads, long long target = 4096) {
        Chunking chunks(total, threads);
        if (chunks.Count <= 1 || work <= 0) return chunks;
        if (work < InlineWork) return Chunking(total, 1);
        const long long wanted = (static_cast<long long>(total) * target + work - 1) / work;
        if (wanted > chunks.Size) {
            chunks.Size = static_cast<int>(std::min<long long>(wanted, total));
            chunks.Count = (total + chunks.Size - 1) / chunks.Size;
        }
        return chunks;
    }
    int Begin(int chunk) const { return chunk * Size; }
    int End(int chunk) const { return std::min(Total, (chunk + 1) * Size); }
};

// body(chunk, begin, end) for every chunk of the cutting.
template <class F>
void ForChunks(const Chunking& chunks, F&& body) {
    if (chunks.Count <= 0) return;
    if (chunks.Count == 1) {
        body(0, 0, chunks.Total);
        return;
    }
    Jobs::ParallelFor(chunks.Count, 1, [&](int chunk) { body(chunk, chunks.Begin(chunk), chunks.End(chunk)); });
}

// A light loop: body(chunk, begin, end) in chunks of at least LightGrain.
template <class F>
void ParallelChunks(int count, F&& body) {
    ForChunks(Chunking(count, Jobs::MaxThreads(), LightGrain), body);
}

} // namespace Engine::Solver::Detail

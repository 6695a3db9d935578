#pragma once
// Parallel loops on the engine's worker threads. A loop is split into batches; every index runs
// exactly once, on some worker, and the caller learns of it by completing the job. Bodies must
// not touch shared state except through the concurrent containers of this area or by writing
// disjoint slots (one row of a grid, one element of an output array), so no locks are needed.
// An exception escaping a body reaches the caller of Complete (the first one, if several do).
#include <functional>
#include <memory>
#include <type_traits>

namespace Engine::Jobs {

namespace Detail {
// One batch [begin, end): type-erased so the header needs no threading library.
struct RangeBody {
    void* Context;
    void (*Call)(void* context, int begin, int end);
};
void RunRanges(int count, int batchSize, RangeBody body);
void RunBands(int count, RangeBody body);
struct PhaseBody {
    void* Context;
    int (*Chunks)(void* context, int phase);
    void (*Run)(void* context, int phase, int chunk);
    void (*Between)(void* context, int phase);
};
void RunPhases(int phases, int threads, PhaseBody body);
struct JobState;
} // namespace Detail

// A scheduled parallel loop. Complete waits for every batch; a handle that is dropped without
// Complete still waits in its destructor, so a job never outlives what it reads.
class JobHandle {
public:
    JobHandle() = default;
    JobHandle(JobHandle&&) noexcept;
    JobHandle& operator=(JobHandle&&) noexcept;
    ~JobHandle();

    void Complete();
    bool IsCompleted() const;

private:
    friend JobHandle ScheduleParallelForErased(int, int, std::function<void(int, int)>);
    std::unique_ptr<Detail::JobState> _state;
};

JobHandle ScheduleParallelForErased(int count, int batchSize, std::function<void(int, int)> batch);

// body(i) for i in [0, count), in batches of batchSize indices (the last may be shorter). A
// batch size below 1 counts as 1; a count of 0 or less runs nothing.
template <class F>
JobHandle ScheduleParallelFor(int count, int batchSize, F body) {
    return ScheduleParallelForErased(count, batchSize, [body = std::move(body)](int begin, int end) {
        for (int i = begin; i < end; ++i) body(i);
    });
}

// Schedules and completes at once: the form the grid kernels and searches use.
template <class F>
void ParallelFor(int count, int batchSize, F&& body) {
    auto call = [&body](int begin, int end) {
        for (int i = begin; i < end; ++i) body(i);
    };
    Detail::RunRanges(count, batchSize < 1 ? 1 : batchSize,
                      {&call, [](void* context, int begin, int end) { (*static_cast<decltype(call)*>(context))(begin, end); }});
}

// rows(begin, end) over the rows [0, rowCount) of a grid, in blocks sized so that every worker
// gets a few; the body loops over its rows itself, which keeps the inner loop free of calls.
template <class F>
void ParallelForRows(int rowCount, F&& rows) {
    Detail::RunRanges(rowCount, 0,
                      {&rows, [](void* context, int begin, int end) { (*static_cast<std::remove_reference_t<F>*>(context))(begin, end); }});
}

// rows(begin, end) over the rows [0, rowCount) in a few bands per thread, each band handed to
// the same worker from one call to the next where it can be, so a grid swept many times in a row
// stays in that worker's cache; a worker that is busy elsewhere leaves its bands to the others.
// For short, even sweeps repeated back to back; uneven rows are better served by ParallelForRows.
template <class F>
void ParallelForRowBands(int rowCount, F&& rows) {
    Detail::RunBands(rowCount, {&rows, [](void* context, int begin, int end) { (*static_cast<std::remove_reference_t<F>*>(context))(begin, end); }});
}

// A row of parallel loops run by one team of threads that stays together from one loop to the
// next, so that short loops do not each pay for waking the workers and joining them again. Phase
// k's chunks [0, chunks(k)) each run once, as run(k, chunk), and all of them before any chunk of
// phase k + 1; once phase k's last chunk is done, between(k) runs on one of the threads, before
// chunks(k + 1) is asked (so it may decide how later phases are cut). The caller's thread works
// in the team; the other threads join it as they come free and take whatever chunk is next, so
// nothing waits for a thread that is kept busy elsewhere, and the call returns once the last phase
// is done, whether or not every helper has come. Which thread runs what differs from run to run,
// so results must not depend on it. The first exception a chunk or between throws reaches the
// caller once the phases are over; the chunks after it are skipped. The team has at most
// `threads` threads (0: as many as the loops may use).
template <class Chunks, class Run, class Between>
void RunPhases(int phases, Chunks&& chunks, Run&& run, Between&& between, int threads = 0) {
    struct Context {
        Chunks& CountOf;
        Run& RunChunk;
        Between& After;
    } context{chunks, run, between};
    Detail::RunPhases(phases, threads, {&context, [](void* c, int phase) { return static_cast<Context*>(c)->CountOf(phase); },
                               [](void* c, int phase, int chunk) { static_cast<Context*>(c)->RunChunk(phase, chunk); },
                               [](void* c, int phase) { static_cast<Context*>(c)->After(phase); }});
}

// How many threads the loops may use at most (the workers and the caller).
int MaxThreads();

// While one exists, loops run on at most the given number of threads (1: on the caller alone).
// The benchmarks take their one-thread baseline this way.
class ThreadLimit {
public:
    explicit ThreadLimit(int threads);
    ~ThreadLimit();
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace Engine::Jobs

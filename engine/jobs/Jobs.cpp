#include "engine/jobs/Jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

namespace Engine::Jobs {

namespace {
void RunBatches(int count, int batchSize, const Detail::RangeBody& body) {
    if (count <= 0) return;
    if (batchSize > 0) {
        // Exactly the requested batches: the simple partitioner splits down to the grain size.
        tbb::parallel_for(tbb::blocked_range<int>(0, count, static_cast<size_t>(batchSize)),
                          [&body](const tbb::blocked_range<int>& range) { body.Call(body.Context, range.begin(), range.end()); },
                          tbb::simple_partitioner());
        return;
    }
    // Rows: about four blocks a thread balances uneven rows without paying for tiny tasks.
    int threads = std::max(1, tbb::this_task_arena::max_concurrency());
    int grain = std::max(1, count / (threads * 4));
    tbb::parallel_for(tbb::blocked_range<int>(0, count, static_cast<size_t>(grain)),
                      [&body](const tbb::blocked_range<int>& range) { body.Call(body.Context, range.begin(), range.end()); },
                      tbb::simple_partitioner());
}
} // namespace

void Detail::RunRanges(int count, int batchSize, RangeBody body) {
    if (count <= 0) return;
    if (batchSize == 0 && count == 1) {
        body.Call(body.Context, 0, 1);
        return;
    }
    RunBatches(count, batchSize, body);
}

void Detail::RunBands(int count, RangeBody body) {
    if (count <= 0) return;
    const int threads = std::max(1, tbb::this_task_arena::max_concurrency());
    if (threads == 1 || count == 1) {
        body.Call(body.Context, 0, count);
        return;
    }
    // A few bands a thread, each handed to the worker that swept it the last time (its rows are
    // still in that worker's cache) unless that worker is kept busy elsewhere, when another one
    // takes it: a fixed split waits for every preempted worker. One record of who had what per
    // calling thread.
    thread_local tbb::affinity_partitioner affinity;
    const int grain = std::max(1, count / (threads * 4));
    tbb::parallel_for(tbb::blocked_range<int>(0, count, static_cast<size_t>(grain)),
                      [&body](const tbb::blocked_range<int>& range) { body.Call(body.Context, range.begin(), range.end()); },
                      affinity);
}

namespace {

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

struct Phase {
    std::atomic<int> Next{0};
    std::atomic<int> Done{0};
    int Total = 0;
};

// What a team shares. The caller's thread stays until every phase is done; the helpers hold the
// team alive themselves, so a helper that comes late, or sleeps through the last phase, finds the
// phases done and leaves without anyone waiting for it. Only the caller's thread waits for chunks,
// and only for chunks a thread is running: the body is never touched once the last phase is done.
struct Team {
    Team(int phases, Detail::PhaseBody body) : States(new Phase[static_cast<size_t>(phases)]), Phases(phases), Body(body) {}

    std::unique_ptr<Phase[]> States;
    const int Phases;
    const Detail::PhaseBody Body;
    // The phase whose chunks are handed out; Phases once all are done.
    std::atomic<int> Open{-1};
    std::atomic<bool> Failed{false};
    std::exception_ptr Error;
    std::mutex ErrorLock;

    void Fail() {
        std::lock_guard<std::mutex> hold(ErrorLock);
        if (!Error) Error = std::current_exception();
        Failed.store(true, std::memory_order_relaxed);
    }

    // Run by whoever finished the phase before: asks the next phases' sizes, passing over empty ones.
    void OpenFrom(int phase) {
        for (; phase < Phases; ++phase) {
            int total = 0;
            if (!Failed.load(std::memory_order_relaxed)) {
                try {
                    total = std::max(0, Body.Chunks(Body.Context, phase));
                } catch (...) {
                    Fail();
                }
            }
            States[static_cast<size_t>(phase)].Total = total;
            if (total > 0) break;
            Between(phase);
        }
        Open.store(phase, std::memory_order_release);
        Open.notify_all();
    }

    void Between(int phase) {
        if (Failed.load(std::memory_order_relaxed)) return;
        try {
            Body.Between(Body.Context, phase);
        } catch (...) {
            Fail();
        }
    }

    void Member() {
        for (int phase = 0;;) {
            int current = Open.load(std::memory_order_acquire);
            // Between phases the team spins a little, then lets other threads run for a while, and
            // past that sleeps until the next phase opens: a busy machine needs its cores back.
            for (int spins = 0; current < phase; ++spins) {
                if (spins < 256) Pause();
                else if (spins < 256 + 32) std::this_thread::yield();
                else Open.wait(current, std::memory_order_acquire);
                current = Open.load(std::memory_order_acquire);
            }
            if (current >= Phases) return;
            Phase& state = States[static_cast<size_t>(current)];
            for (;;) {
                const int chunk = state.Next.fetch_add(1, std::memory_order_relaxed);
                if (chunk >= state.Total) break;
                if (!Failed.load(std::memory_order_relaxed)) {
                    try {
                        Body.Run(Body.Context, current, chunk);
                    } catch (...) {
                        Fail();
                    }
                }
                // The last chunk's thread sees every chunk's writes, and hands them on with the next phase.
                if (state.Done.fetch_add(1, std::memory_order_acq_rel) + 1 == state.Total) {
                    Between(current);
                    OpenFrom(current + 1);
                }
            }
            phase = current + 1;
        }
    }
};

} // namespace

void Detail::RunPhases(int phases, int team, PhaseBody body) {
    if (phases <= 0) return;
    auto shared = std::make_shared<Team>(phases, body);
    shared->OpenFrom(0);
    const int threads = team > 0 ? std::min(team, MaxThreads()) : MaxThreads();
    for (int helper = 1; helper < threads && shared->Open.load(std::memory_order_relaxed) < phases; ++helper)
        tbb::this_task_arena::enqueue([shared] { shared->Member(); });
    shared->Member();
    if (shared->Error) std::rethrow_exception(shared->Error);
}

struct Detail::JobState {
    tbb::task_group Group;
    std::function<void(int, int)> Batch;
    bool Waited = false;
    bool Done = false;
};

JobHandle::JobHandle(JobHandle&&) noexcept = default;
JobHandle& JobHandle::operator=(JobHandle&& other) noexcept {
    if (this != &other) {
        if (_state && !_state->Waited) {
            try {
                Complete();
            } catch (...) {
            }
        }
        _state = std::move(other._state);
    }
    return *this;
}

JobHandle::~JobHandle() {
    if (_state && !_state->Waited) {
        // Nobody asked for the outcome; waiting is what keeps the body's captures alive.
        try {
            _state->Group.wait();
        } catch (...) {
        }
    }
}

void JobHandle::Complete() {
    if (!_state || _state->Waited) return;
    _state->Waited = true;
    _state->Group.wait(); // rethrows the first exception of a body
    _state->Done = true;
}

bool JobHandle::IsCompleted() const { return !_state || _state->Done; }

JobHandle ScheduleParallelForErased(int count, int batchSize, std::function<void(int, int)> batch) {
    JobHandle handle;
    handle._state = std::make_unique<Detail::JobState>();
    auto* state = handle._state.get();
    state->Batch = std::move(batch);
    int size = std::max(1, batchSize);
    state->Group.run([state, count, size] {
        Detail::RangeBody body{&state->Batch, [](void* context, int begin, int end) {
                                   (*static_cast<std::function<void(int, int)>*>(context))(begin, end);
                               }};
        RunBatches(count, size, body);
    });
    return handle;
}

int MaxThreads() {
    return static_cast<int>(tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

struct ThreadLimit::State {
    tbb::global_control Control;
    explicit State(int threads)
        : Control(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(std::max(1, threads))) {}
};

ThreadLimit::ThreadLimit(int threads) : _state(std::make_unique<State>(threads)) {}
ThreadLimit::~ThreadLimit() = default;

} // namespace Engine::Jobs

#pragma once
// The solver's parallel loops, on the engine's workers: each call hands out [begin, end) ranges
// of an index space; every index is written by exactly one call, so results do not depend on how
// ranges are scheduled. Short loops run on the caller, where handing out would cost more.
#include "engine/jobs/Jobs.h"

namespace Engine::Solver::Detail {

template <class F>
void ParallelRanges(int count, int batch, F&& body) {
    if (count <= 0) return;
    if (count <= batch) {
        body(0, count);
        return;
    }
    Jobs::ParallelForRows(count, body);
}

} // namespace Engine::Solver::Detail

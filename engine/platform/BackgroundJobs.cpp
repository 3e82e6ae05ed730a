/*
 * Keeps one process-wide count of unfinished jobs, raised by construction and lowered by ending.
 */
#include "engine/platform/BackgroundJobs.h"

namespace sky {
namespace {
std::atomic<size_t> inFlight{0};
}

BackgroundJob::BackgroundJob() {
    inFlight.fetch_add(1);
}

BackgroundJob::~BackgroundJob() {
    end();
}

void BackgroundJob::end() {
    // The exchange lets only the first call decrement, so end() followed by destruction counts
    // once.
    if (!ended_.exchange(true)) inFlight.fetch_sub(1);
}

size_t backgroundJobsInFlight() {
    return inFlight.load();
}

}  // namespace sky

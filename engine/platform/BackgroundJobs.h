#pragma once
// Work running off the main thread (downloads, image decodes) counts itself here, so a
// headless run can wait for it in wall time (the driver's settle).
#include <atomic>
#include <cstddef>

namespace sky {

// One unit of background work: counted from construction until end() or destruction.
class BackgroundJob {
  public:
    BackgroundJob();
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    void end();

  private:
    std::atomic<bool> ended_{false};
};

// Jobs started and not yet ended, in the whole process.
size_t backgroundJobsInFlight();

}  // namespace sky

#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "scan/worker_thread.h"

namespace tarvolin::scan {

// Worker threads that keep the order of their jobs, pulled by the caller:
// the caller fills jobs on its own thread (TopUp), workers render them as
// they come, and the caller takes them back (Take) in the order they were
// filled, however fast each was rendered.
//
// The jobs are a ring, made once and refilled, so that once their buffers
// have grown a scan allocates nothing for them; a job is refilled only after
// the caller has taken it back, so at most the ring is in flight whatever
// the input. Workers start only as there are jobs for them, so a short scan
// starts only the workers it can use. Where the system refuses a thread, the
// pool goes on with the workers it has, or, with none, renders each job on
// the caller's thread as it is taken.
template <class Job>
class OrderedWorkerPool {
 public:
  // Jobs in flight: four a worker, so that each can run ahead of a slow one
  // that holds up the caller, but never more than this, which, not the
  // number of workers, bounds what a pool holds. With fewer jobs than
  // workers some would never have work, so no more workers than this start.
  static constexpr std::size_t JobsAWorker = 4;
  static constexpr std::size_t MostJobsInFlight = 128;

  // Fills Job, as the caller last left it, on the caller's thread; false
  // when there is nothing more to do (that job is then not handed out).
  using Fill = std::function<bool(Job& job)>;
  // Renders Job on a worker's thread. Renderer numbers the state a render
  // may keep from job to job: from 0 to Renderers() - 1, each used by one
  // thread at a time (the caller's own, when it has to render, is one too).
  using Render = std::function<void(std::size_t renderer, Job& job)>;
  // Runs on a worker's thread as the worker ends, with its renderer's number:
  // what the renders kept that belongs to the thread is let go there. A
  // descriptor a worker opened in a table of its own is such a thing: under
  // its number, any other thread's table holds something else.
  using Retire = std::function<void(std::size_t renderer)>;

  struct Settings {
    // Worker threads at most; with 0, every job is rendered on the caller's
    // thread as it is taken.
    unsigned Workers = 1;
    // Each worker takes a descriptor table of its own (PrepareWorkerThread).
    bool PrivateDescriptorTables = true;
  };

  OrderedWorkerPool(const Settings& settings, Fill fill, Render render, Retire retire = {})
      : fill_(std::move(fill)),
        workerLimit_(std::min<std::size_t>(settings.Workers, MostJobsInFlight)),
        renderers_(workerLimit_ + 1),
        privateTables_(settings.PrivateDescriptorTables),
        shared_(std::make_shared<Shared>(
            std::move(render), std::move(retire),
            std::max<std::size_t>(1, std::min(MostJobsInFlight, JobsAWorker * workerLimit_)))) {}
  OrderedWorkerPool(const OrderedWorkerPool&) = delete;
  OrderedWorkerPool& operator=(const OrderedWorkerPool&) = delete;

  // Drops the jobs no worker has taken, and waits for the workers to end.
  ~OrderedWorkerPool() {
    Stop();
    for (std::thread& worker : workers_) worker.join();
  }

  // How many states a render may number.
  std::size_t Renderers() const { return renderers_; }

  // Fills jobs until the ring is full or Fill has nothing more, and hands
  // them to the workers; with a job in flight, also once More, if given,
  // says no. The job Take gave last is free to be filled again.
  void TopUp(const std::function<bool()>& more = nullptr) {
    while (!filled_ && published_ - takenBack_ < shared_->Ring.size()) {
      if (more && published_ != takenBack_ && !more()) break;
      Slot& slot = shared_->Ring[published_ % shared_->Ring.size()];
      if (!fill_(slot.Work)) {
        filled_ = true;
        break;
      }
      {
        std::lock_guard lock(shared_->Mutex);
        slot.Rendered = false;
        slot.Failure = nullptr;
        shared_->Published = ++published_;
      }
      shared_->WorkAvailable.notify_one();
      StartWorkerIfUseful();
    }
  }

  // Waits up to Timeout for the job Take gives next; true once it is
  // rendered, or when Take would not wait for a worker (no job is in flight,
  // or no worker runs and Take renders it itself).
  bool WaitForNext(std::chrono::milliseconds timeout) {
    if (takenBack_ == published_ || workers_.empty()) return true;
    const Slot& slot = shared_->Ring[takenBack_ % shared_->Ring.size()];
    std::unique_lock lock(shared_->Mutex);
    return shared_->JobRendered.wait_for(lock, timeout, [&] { return slot.Rendered; });
  }

  // The oldest job in flight, once rendered; null when none is, after
  // TopUp, once Fill had nothing more. It stays the caller's until the next
  // TopUp or Take. What a render threw is thrown here, in the job's turn.
  Job* Take() {
    if (takenBack_ == published_) return nullptr;
    Slot& slot = shared_->Ring[takenBack_ % shared_->Ring.size()];
    if (workers_.empty()) RenderHere();
    {
      std::unique_lock lock(shared_->Mutex);
      shared_->JobRendered.wait(lock, [&] { return slot.Rendered; });
    }
    ++takenBack_;
    if (slot.Failure) std::rethrow_exception(std::exchange(slot.Failure, nullptr));
    return &slot.Work;
  }

  // Ends the pool without waiting for a worker that is inside a job: such a
  // worker ends on its own once that job is done, and the jobs and the
  // render (with whatever it holds) live until then. Idle workers are
  // waited for, so that none outlives a finished pool.
  void LetGo() {
    const bool busy = Stop();
    for (std::thread& worker : workers_) {
      if (busy) {
        worker.detach();
      } else {
        worker.join();
      }
    }
    workers_.clear();
  }

 private:
  struct Slot {
    Job Work;
    bool Rendered = false;  // under Mutex
    std::exception_ptr Failure;
  };

  // What the caller and the workers share; a worker let go keeps it alive.
  struct Shared {
    Shared(Render render, Retire retire, std::size_t jobs)
        : Renders(std::move(render)), Retires(std::move(retire)), Ring(jobs) {}

    const Render Renders;
    const Retire Retires;
    std::vector<Slot> Ring;
    std::mutex Mutex;
    std::condition_variable WorkAvailable;
    std::condition_variable JobRendered;
    std::uint64_t Published = 0;  // under Mutex: jobs handed to the workers
    std::uint64_t Taken = 0;      // under Mutex: jobs a worker has begun
    std::size_t Busy = 0;         // under Mutex: workers inside a job
    bool Stopping = false;        // under Mutex
  };

  void StartWorkerIfUseful() {
    if (workers_.size() >= workerLimit_ || workers_.size() >= published_) return;
    try {
      workers_.emplace_back(Work, shared_, workers_.size(), privateTables_);
    } catch (const std::system_error&) {
      // The system refused a thread (a limit on processes or on memory): the
      // pool goes on with the workers it has, or on the caller's thread.
      workerLimit_ = workers_.size();
    }
  }

  // The oldest job no worker has taken, rendered on the caller's thread.
  void RenderHere() {
    Slot* slot = nullptr;
    {
      std::lock_guard lock(shared_->Mutex);
      if (shared_->Taken == shared_->Published) return;
      slot = &shared_->Ring[shared_->Taken++ % shared_->Ring.size()];
    }
    Finish(*shared_, *slot, workerLimit_);
  }

  static void Finish(Shared& shared, Slot& slot, std::size_t renderer) {
    std::exception_ptr failure;
    try {
      shared.Renders(renderer, slot.Work);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard lock(shared.Mutex);
      slot.Failure = failure;
      slot.Rendered = true;
    }
    shared.JobRendered.notify_one();
  }

  static void Work(std::shared_ptr<Shared> shared, std::size_t renderer, bool privateTable) {
    if (privateTable) PrepareWorkerThread();
    while (true) {
      Slot* slot = nullptr;
      {
        std::unique_lock lock(shared->Mutex);
        shared->WorkAvailable.wait(
            lock, [&] { return shared->Stopping || shared->Taken < shared->Published; });
        if (shared->Taken == shared->Published) break;
        slot = &shared->Ring[shared->Taken++ % shared->Ring.size()];
        ++shared->Busy;
      }
      Finish(*shared, *slot, renderer);
      std::lock_guard lock(shared->Mutex);
      --shared->Busy;
    }
    if (shared->Retires) shared->Retires(renderer);
  }

  // Tells the workers to end once through with the jobs they took; those
  // no worker has taken are dropped. True when a worker is inside a job.
  bool Stop() {
    bool busy = false;
    {
      std::lock_guard lock(shared_->Mutex);
      shared_->Stopping = true;
      shared_->Taken = shared_->Published;
      busy = shared_->Busy != 0;
    }
    shared_->WorkAvailable.notify_all();
    return busy;
  }

  const Fill fill_;
  std::size_t workerLimit_;
  const std::size_t renderers_;
  const bool privateTables_;
  std::shared_ptr<Shared> shared_;
  // Of the caller's thread alone:
  std::uint64_t published_ = 0;
  std::uint64_t takenBack_ = 0;
  bool filled_ = false;  // Fill had nothing more
  std::vector<std::thread> workers_;
};

}  // namespace tarvolin::scan

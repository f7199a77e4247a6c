#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>

namespace tarvolin {

// Work that may block on a file system (a read that takes seconds, or never
// ends) runs on a thread of its own while the window goes on painting. The
// window waits for it a little, Patience: work done by then is finished at
// once, exactly as if it had run on the window's thread; work that takes
// longer shows the busy pointer and is finished on the window's thread when
// it is done. Starting new work makes the unfinished one stale: its result is
// dropped when it comes. A thread that never returns is left to itself; the
// work owns everything it touches.
class BackgroundWork final : public QObject {
 public:
  // What to do on the window's thread with a result.
  using Finish = std::function<void()>;
  // Runs on the worker thread; gives the Finish for its result.
  using Work = std::function<Finish()>;

  BackgroundWork(std::chrono::milliseconds patience, QObject* parent);
  ~BackgroundWork() override;

  void Start(Work work);
  // Whether work is under way past its patience.
  bool Waiting() const { return waiting_; }

 private:
  struct Job;
  struct Mailbox;

  void Deliver(const std::shared_ptr<Job>& job);
  void Complete(const std::shared_ptr<Job>& job);

  std::chrono::milliseconds patience_;
  std::shared_ptr<Mailbox> mailbox_;
  std::shared_ptr<Job> latest_;
  bool waiting_ = false;
};

}  // namespace tarvolin

#include "app/background_work.h"

#include <QApplication>
#include <QMetaObject>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace tarvolin {

struct BackgroundWork::Job {
  std::mutex Guard;
  std::condition_variable Done;
  bool Finished = false;  // the worker has a result
  bool Taken = false;     // the window's thread has acted on it
  Finish Result;
};

// Where a worker hands its result to the window's thread: the receiver is
// cleared when it goes, so a late worker finds nobody to post to.
struct BackgroundWork::Mailbox {
  std::mutex Guard;
  BackgroundWork* Receiver = nullptr;
};

BackgroundWork::BackgroundWork(std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent), patience_(patience), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->Receiver = this;
}

BackgroundWork::~BackgroundWork() {
  const std::lock_guard lock(mailbox_->Guard);
  mailbox_->Receiver = nullptr;
  if (waiting_) QApplication::restoreOverrideCursor();
}

void BackgroundWork::Start(Work work) {
  auto job = std::make_shared<Job>();
  latest_ = job;
  std::thread([job, work = std::move(work), mailbox = mailbox_] {
    Finish finish;
    try {
      finish = work();
    } catch (...) {
      // The work reports its own failures; anything else is dropped here
      // rather than ending the program on a thread of its own.
      finish = [] {};
    }
    const std::lock_guard jobLock(job->Guard);
    job->Result = std::move(finish);
    job->Finished = true;
    job->Done.notify_all();
    const std::lock_guard mailLock(mailbox->Guard);
    if (BackgroundWork* receiver = mailbox->Receiver) {
      // Posted; Qt drops the call should the receiver be gone by then.
      QMetaObject::invokeMethod(
          receiver, [receiver, job] { receiver->Deliver(job); }, Qt::QueuedConnection);
    }
  }).detach();

  std::unique_lock lock(job->Guard);
  if (job->Done.wait_for(lock, patience_, [&] { return job->Finished; })) {
    lock.unlock();
    Complete(job);
    return;
  }
  lock.unlock();
  if (!waiting_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waiting_ = true;
  }
}

void BackgroundWork::Deliver(const std::shared_ptr<Job>& job) {
  if (job == latest_) Complete(job);
}

void BackgroundWork::Complete(const std::shared_ptr<Job>& job) {
  Finish finish;
  {
    const std::lock_guard lock(job->Guard);
    if (job->Taken) return;
    job->Taken = true;
    finish = std::move(job->Result);
  }
  if (waiting_ && job == latest_) {
    QApplication::restoreOverrideCursor();
    waiting_ = false;
  }
  if (finish) finish();
}

}  // namespace tarvolin

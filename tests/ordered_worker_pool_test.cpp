#include "scan/ordered_worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tarvolin::scan {
namespace {

using namespace std::chrono_literals;

struct Job {
  int Number = -1;
  int Square = 0;
  std::thread::id RenderedOn;
};

struct PoolRun {
  std::vector<int> Squares;  // in the order Take gave them
  std::size_t MostInFlight = 0;
  bool RenderedOnCaller = false;
};

// Numbers 0 to Count - 1 through a pool; each job is rendered late by a
// varying amount, so that with several workers they finish out of order.
PoolRun Squares(unsigned workers, int count, int throwAt = -1) {
  PoolRun run;
  std::atomic<int> filled = 0;
  std::atomic<int> takenBack = 0;
  OrderedWorkerPool<Job> pool(
      {.Workers = workers},
      [&](Job& job) {
        if (filled == count) return false;
        job.Number = filled++;
        const auto inFlight = static_cast<std::size_t>(filled - takenBack);
        run.MostInFlight = std::max(run.MostInFlight, inFlight);
        return true;
      },
      [&](std::size_t renderer, Job& job) {
        EXPECT_LT(renderer, workers + 1U);
        if (job.Number == throwAt) throw std::runtime_error("job " + std::to_string(throwAt));
        std::this_thread::sleep_for(std::chrono::microseconds((job.Number * 7919) % 300));
        job.Square = job.Number * job.Number;
        job.RenderedOn = std::this_thread::get_id();
      });
  while (true) {
    pool.TopUp();
    const Job* job = pool.Take();
    if (job == nullptr) break;
    ++takenBack;
    run.Squares.push_back(job->Square);
    if (job->RenderedOn == std::this_thread::get_id()) run.RenderedOnCaller = true;
  }
  return run;
}

TEST(OrderedWorkerPool, JobsComeBackInTheOrderTheyWereFilled) {
  for (const unsigned workers : {0U, 1U, 3U, 16U, 500U}) {
    const PoolRun run = Squares(workers, 1000);
    ASSERT_EQ(run.Squares.size(), 1000U) << workers;
    for (std::size_t i = 0; i < 1000; ++i) {
      ASSERT_EQ(run.Squares[i], static_cast<int>(i * i)) << workers << " workers";
    }
    // Without workers, the caller renders each job as it takes it.
    EXPECT_EQ(run.RenderedOnCaller, workers == 0) << workers;
  }
}

TEST(OrderedWorkerPool, AtMostTheRingIsInFlight) {
  struct Case {
    unsigned Workers;
    std::size_t Ring;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 4}, Case{3, 12}, Case{500, 128}}) {
    EXPECT_LE(Squares(c.Workers, 2000).MostInFlight, c.Ring) << c.Workers << " workers";
  }
}

TEST(OrderedWorkerPool, WhatARenderThrowsIsThrownInItsTurn) {
  for (const unsigned workers : {0U, 4U}) {
    EXPECT_THROW(Squares(workers, 500, 321), std::runtime_error) << workers;
  }
}

TEST(OrderedWorkerPool, NothingToDoEndsAtOnce) {
  for (const unsigned workers : {0U, 4U}) EXPECT_TRUE(Squares(workers, 0).Squares.empty());
}

// What a worker keeps in its own descriptor table is let go on its thread:
// every worker that rendered retires, there, once.
TEST(OrderedWorkerPool, EachWorkerRetiresOnItsOwnThread) {
  std::mutex mutex;
  std::vector<std::thread::id> renderedOn(5);
  std::vector<std::vector<std::thread::id>> retiredOn(5);
  std::atomic<int> workersSeen = 0;
  {
    int filled = 0;
    OrderedWorkerPool<Job> pool(
        {.Workers = 4}, [&](Job&) { return filled++ < 400; },
        [&](std::size_t renderer, Job&) {
          {
            std::lock_guard lock(mutex);
            if (renderedOn[renderer] == std::thread::id()) ++workersSeen;
            renderedOn[renderer] = std::this_thread::get_id();
          }
          // Each job waits for every worker to have one, so that all four render.
          for (int i = 0; i < 5000 && workersSeen < 4; ++i) std::this_thread::sleep_for(1ms);
        },
        [&](std::size_t renderer) {
          std::lock_guard lock(mutex);
          retiredOn[renderer].push_back(std::this_thread::get_id());
        });
    while (true) {
      pool.TopUp();
      if (pool.Take() == nullptr) break;
    }
  }
  for (std::size_t worker = 0; worker < 4; ++worker) {
    ASSERT_NE(renderedOn[worker], std::thread::id()) << worker;
    EXPECT_EQ(retiredOn[worker], std::vector{renderedOn[worker]}) << worker;
  }
  // The caller's own renderer is the caller's to let go.
  EXPECT_TRUE(retiredOn[4].empty());
}

TEST(OrderedWorkerPool, AWorkerLetGoInsideAJobEndsOnItsOwn) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    bool filled = false;
    OrderedWorkerPool<Job> pool(
        {.Workers = 2}, [&](Job&) { return !std::exchange(filled, true); },
        [release, ended](std::size_t, Job&) {
          while (!*release) std::this_thread::sleep_for(1ms);
          *ended = true;
        });
    pool.TopUp();
    EXPECT_FALSE(pool.WaitForNext(20ms));
    pool.LetGo();  // returns while the job is still being rendered
  }
  EXPECT_FALSE(*ended);
  *release = true;
  for (int i = 0; i < 5000 && !*ended; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(*ended);
}

}  // namespace
}  // namespace tarvolin::scan

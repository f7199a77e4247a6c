#pragma once

#include <pthread.h>

#include <memory>
#include <new>

namespace tarvolin {

// An object of each thread's own, made at the thread's first use and
// destroyed as the thread ends, as a thread_local one would be. A
// thread_local object with a destructor has the C library allocate a record
// of it at the thread's first touch, and abort the whole process where that
// allocation fails (under a limit on the address space, say). A thread's
// first few keys live in the thread itself, so this registers nothing on the
// heap: running out of memory here is a std::bad_alloc, which the caller
// tells as it tells any other. Made once, at the first use, and never
// destroyed, as threads may still use it while statics are destroyed.
template <typename T>
class PerThread {
 public:
  PerThread() {
    if (::pthread_key_create(&key_, &Destroy) != 0) throw std::bad_alloc();
  }
  PerThread(const PerThread&) = delete;
  PerThread& operator=(const PerThread&) = delete;
  ~PerThread() = delete;

  // This thread's object, made now if the thread has none yet.
  T& Get() {
    if (void* held = ::pthread_getspecific(key_)) return *static_cast<T*>(held);
    auto made = std::make_unique<T>();
    if (::pthread_setspecific(key_, made.get()) != 0) throw std::bad_alloc();
    return *made.release();
  }

 private:
  static void Destroy(void* held) { delete static_cast<T*>(held); }
  pthread_key_t key_{};
};

}  // namespace tarvolin

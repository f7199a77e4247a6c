// Loaded with LD_PRELOAD, makes every new thread fail to start as on a system
// out of threads, for the tests of what a program does then.

#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
  return EAGAIN;
}

/* Counts the heap allocations of a program, for bench/scan.sh:
 *   LD_PRELOAD=libcount_allocations.so PROGRAM ...
 * prints "allocations: N" on standard error when the program exits. Every
 * call that hands out a block counts (malloc, calloc, realloc, the aligned
 * forms; C++'s operator new comes through malloc); free does not. The calls
 * are passed on to the C library's own allocator under its exported names,
 * which keeps this free of dlsym and its own allocations. */

/* The C library's own names, which the shim has to use. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */
#define _GNU_SOURCE

#include <stddef.h>
#include <stdio.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* block);
/* NOLINTEND(bugprone-reserved-identifier) */

static unsigned long allocations;

static void Count(void) { __atomic_fetch_add(&allocations, 1, __ATOMIC_RELAXED); }

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size) {
  void* got = memalign(alignment, size);
  if (got == NULL) return 12; /* ENOMEM */
  *block = got;
  return 0;
}

void free(void* block) { __libc_free(block); }

__attribute__((destructor)) static void Report(void) {
  char text[64];
  const int length = snprintf(text, sizeof text, "allocations: %lu\n",
                              __atomic_load_n(&allocations, __ATOMIC_RELAXED));
  if (length > 0) (void)!write(STDERR_FILENO, text, (size_t)length);
}

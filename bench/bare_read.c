/* The floor of a scan: for each path of a list on standard input, open the
 * file, read its first 128 bytes and close it; nothing else. No analyser that
 * reads the same bytes can do less.
 *   bare_read [-0] [-s] [-t THREADS] < LIST
 * Paths are one a line, or NUL-separated with -0. With -s each file is reached
 * with the calls a run of tarvolin-cli makes (a non-blocking open, fstat for
 * what was opened, one pread of the first 4 KiB, close): the floor of those
 * calls alone. With -t the list is read whole first and shared out in chunks
 * to that many threads, each with its own descriptor table, as the scan's
 * workers have: the floor of a scan on that many cores. Prints how many files
 * were read and how many could not be. */

#define _GNU_SOURCE /* NOLINT(bugprone-reserved-identifier): the C library asks for it by this \
                       name */

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int as_a_run = 0;

struct tally {
  unsigned long read_files;
  unsigned long failed;
  unsigned checksum;
};

static void read_one(const char* path, struct tally* tally) {
  const int fd = as_a_run ? open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                          : open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ++tally->failed;
    return;
  }
  unsigned char head[4096];
  struct stat info;
  ssize_t got;
  if (as_a_run) {
    got = fstat(fd, &info) == 0 ? pread(fd, head, sizeof head, 0) : -1;
  } else {
    got = read(fd, head, 128);
  }
  close(fd);
  if (got < 0) {
    ++tally->failed;
    return;
  }
  /* Touch the first 128 bytes, as any use of them would. */
  for (ssize_t i = 0; i < got && i < 128; ++i) tally->checksum += head[i];
  ++tally->read_files;
}

/* The whole list, for the threads: paths end in NUL. */
static char** paths;
static size_t path_count;
static atomic_size_t next_path;
enum { chunk = 64 };

static void* read_share(void* result) {
  struct tally* tally = result;
  /* A private descriptor table, so that opens and closes take no lock that
   * the other threads take. */
  if (unshare(CLONE_FILES) != 0) perror("bare_read: unshare");
  for (;;) {
    const size_t first = atomic_fetch_add(&next_path, chunk);
    if (first >= path_count) break;
    const size_t end = first + chunk < path_count ? first + chunk : path_count;
    for (size_t i = first; i < end; ++i) read_one(paths[i], tally);
  }
  return NULL;
}

int main(int argc, char** argv) {
  int delimiter = '\n';
  long threads = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-0") == 0) {
      delimiter = '\0';
    } else if (strcmp(argv[i], "-s") == 0) {
      as_a_run = 1;
    } else if (strcmp(argv[i], "-t") == 0 && i + 1 < argc && atol(argv[i + 1]) > 0) {
      threads = atol(argv[++i]);
    } else {
      fputs("usage: bare_read [-0] [-s] [-t THREADS] < LIST\n", stderr);
      return 2;
    }
  }
  char* path = NULL;
  size_t capacity = 0;
  ssize_t length;
  struct tally total = {0, 0, 0};
  size_t path_capacity = 0;
  while ((length = getdelim(&path, &capacity, delimiter, stdin)) != -1) {
    if (length > 0 && path[length - 1] == delimiter) path[--length] = '\0';
    if (length == 0) continue;
    if (threads == 0) {
      read_one(path, &total);
      continue;
    }
    if (path_count == path_capacity) {
      path_capacity = path_capacity ? path_capacity * 2 : 4096;
      paths = realloc(paths, path_capacity * sizeof *paths);
      if (paths == NULL) return 2;
    }
    if ((paths[path_count++] = strdup(path)) == NULL) return 2;
  }
  free(path);
  if (threads > 0) {
    pthread_t* running = calloc((size_t)threads, sizeof *running);
    struct tally* tallies = calloc((size_t)threads, sizeof *tallies);
    if (running == NULL || tallies == NULL) return 2;
    for (long t = 0; t < threads; ++t) {
      if (pthread_create(&running[t], NULL, read_share, &tallies[t]) != 0) return 2;
    }
    for (long t = 0; t < threads; ++t) {
      pthread_join(running[t], NULL);
      total.read_files += tallies[t].read_files;
      total.failed += tallies[t].failed;
      total.checksum += tallies[t].checksum;
    }
  }
  printf("%lu read, %lu failed, checksum %u\n", total.read_files, total.failed, total.checksum);
  return total.failed == 0 ? 0 : 1;
}

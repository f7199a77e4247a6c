/* The floor of a scan: for each path of a list on standard input, open the
 * file, read its first 128 bytes and close it; nothing else. No analyser that
 * reads the same bytes can do less.
 *   bare_read [-0] [-s] < LIST
 * Paths are one a line, or NUL-separated with -0. With -s each file is reached
 * with the calls a run of tarvolin-cli makes (a non-blocking open, fstat for
 * what was opened, one pread of the first 4 KiB, close): the floor of those
 * calls alone. Prints how many files were read and how many could not be. */

#define _POSIX_C_SOURCE 200809L

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int delimiter = '\n';
  int as_a_run = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-0") == 0) {
      delimiter = '\0';
    } else if (strcmp(argv[i], "-s") == 0) {
      as_a_run = 1;
    } else {
      fputs("usage: bare_read [-0] [-s] < LIST\n", stderr);
      return 2;
    }
  }
  char* path = NULL;
  size_t capacity = 0;
  ssize_t length;
  unsigned long read_files = 0;
  unsigned long failed = 0;
  unsigned checksum = 0;
  while ((length = getdelim(&path, &capacity, delimiter, stdin)) != -1) {
    if (length > 0 && path[length - 1] == delimiter) path[--length] = '\0';
    if (length == 0) continue;
    const int fd = as_a_run ? open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                            : open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ++failed;
      continue;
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
      ++failed;
      continue;
    }
    /* Touch the first 128 bytes, as any use of them would. */
    for (ssize_t i = 0; i < got && i < 128; ++i) checksum += head[i];
    ++read_files;
  }
  free(path);
  printf("%lu read, %lu failed, checksum %u\n", read_files, failed, checksum);
  return failed == 0 ? 0 : 1;
}

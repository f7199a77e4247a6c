#pragma once

#include <cstdio>
#include <cstdlib>

// A check that holds in every build, the fuzzer's as much as a release's:
// when it fails, the input is a finding, so the program says which check
// and aborts, and libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

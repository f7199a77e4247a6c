#pragma once

#include <magic.h>

namespace tarvolin::magic {

// The entry points of libmagic that the wrapper calls. The library is opened
// at run time, on first use, rather than linked: a scan without --magic never
// calls it, and loading it with the libraries it needs (lzma, bz2, z) took
// most of the program's start-up.
struct LibmagicCalls {
  decltype(&::magic_open) Open;
  decltype(&::magic_close) Close;
  decltype(&::magic_load) Load;
  decltype(&::magic_error) Error;
  decltype(&::magic_setflags) SetFlags;
  decltype(&::magic_buffer) Buffer;
  decltype(&::magic_descriptor) Descriptor;
  decltype(&::magic_setparam) SetParam;
  decltype(&::magic_version) Version;
};

// Opens the library once for the whole process (any thread may ask first) and
// finds its entry points. Throws MagicFailure, every time it is asked, when
// the library or one of the entry points is missing.
const LibmagicCalls& Libmagic();

}  // namespace tarvolin::magic

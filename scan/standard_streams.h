#pragma once

namespace tarvolin::scan {

// Makes sure descriptors 0, 1 and 2 are open before anything else is, so that
// no file the program opens can land on one of them and be read as the list
// or written to as the output. A closed one is filled with /dev/null opened
// the other way round (standard input write-only, standard output and error
// read-only), so that using it still fails, as it would have while closed.
void ReserveStandardDescriptors();

}  // namespace tarvolin::scan

#include "scan/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarvolin::scan {

void ReserveStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1) continue;
    // The lowest free descriptor is taken, which is this one: the ones below
    // it are open by now.
    const int opened = ::open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    if (opened != descriptor && opened != -1) ::close(opened);
  }
}

}  // namespace tarvolin::scan

// Built with what one target links, this includes a header of a folder that
// target may not reach: the build must fail for want of the header.
#include FENCED_HEADER

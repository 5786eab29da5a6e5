// Whether a failed read(2) or write(2) on a terminal only has to be tried
// again: nothing could move now, but the line is still there. The port
// layer and a front end that reads its line directly take it alike.
#pragma once

#include <cerrno>

namespace win32 {

inline bool TransientErrno(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace win32

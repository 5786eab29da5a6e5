// The receive path's process-wide values.
#include "protocol/current_frame.h"
#include "protocol/receive_accumulation.h"
#include "protocol/trace.h"

BYTE g_currentFrame[kReceiveBufferSize] = {};
int g_currentFrameLength = 0;
HANDLE g_traceSemaphore = nullptr;
FrameAssembler g_frameAssembler;

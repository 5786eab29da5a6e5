// The bytes received and not yet cut into frames; one per process, used by
// the monitor thread only.
#pragma once

#include "protocol/frame_assembler.h"

extern FrameAssembler g_frameAssembler;

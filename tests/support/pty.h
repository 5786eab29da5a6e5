// The pseudo-terminal pair the tests put where the serial port would be. It
// lives with the simulated unit, whose tool needs it too.
#pragma once

#include "simunit/pseudo_terminal.h"

namespace test_support {
using simunit::PseudoTerminal;
}  // namespace test_support

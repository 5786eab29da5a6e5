// Why an imported line was not taken, as tollvue-ledger says it.
#pragma once

#include "ledger/saved_list.h"

const char* LineFaultText(LineFault fault, bool japanese);

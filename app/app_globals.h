// The application's process-wide value: its one application object, in
// the program file only (tests make their own).
#pragma once

#include "app/tollvue_app.h"

extern CTollvueApp theApp;

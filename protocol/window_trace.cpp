// The window's Trace member. Alone in its file and library, so that a test
// program can link a Trace of its own in its place.
#include "app/tollvue_dialog.h"

// Records nothing: this is where a communication log would be written.
void CTollvueDialog::Trace(const void*, int, int) {}

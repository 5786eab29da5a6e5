// The serial port's and the monitor's texts, in code page 932.
#pragma once

#include "platform/afx/afx.h"

namespace serial_text {

// Why the port did not open.
extern const char kNoDevice[];
extern const char kNoPermission[];
extern const char kInUse[];
extern const char kNotSerial[];
// Between a port name and the device it stands for.
extern const char kDeviceArrow[];

// The monitor's boxes.
extern const char kMonitorStartFailed[];
extern const char kMonitorForcedStop[];
extern const char kHistoryEndReceived[];
CString PortLostText(int portNumber);

}  // namespace serial_text

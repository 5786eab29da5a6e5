// Waiting on and transferring over the unit's line as any Linux program
// reads a terminal: poll, then read what has come, then write the reply.
// The line is opened through the port layer, as the window opens it; its
// own waits and transfers would ask the device for a queue count and go
// through its handles before every read, which the reply need not wait for.
#pragma once

enum class LineWait {
    Bytes,     // something can be read
    Stopped,   // the stop descriptor became readable
    TimedOut,  // nothing arrived in time
    Lost,      // the device has gone
};

// timeoutMilliseconds below 0 waits without a limit.
LineWait WaitForLine(int line, int stopFd, long timeoutMilliseconds);

// What has come, up to room bytes: the count, 0 for nothing after all, -1
// when the device has gone.
int ReadFromLine(int line, unsigned char* buffer, int room);

// All count bytes, handed to the device within limit milliseconds; false if
// the device has gone or stayed full.
bool WriteToLine(int line, const unsigned char* bytes, int count, long limit);

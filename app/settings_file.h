// The settings file "Tollvue.ini": its one section and key, in code page
// 932, for the window and for front ends that only read it.
#pragma once

extern const char kSettingsFileName[];
extern const char kSettingsSection[];
extern const char kPortNumberKey[];

// The port number the file at path holds, 1 when the file, the section or
// the key is missing. The file is not written.
int ReadPortNumberSetting(const char* path);

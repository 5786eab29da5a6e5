// The Win32 calls the program makes, on Windows: the system's own, and the
// three file functions that are ours. The Windows build finds this file as
// platform/win32/win32.h (cmake/Windows.cmake), so the program includes
// the same header on both systems.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay functions
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

// The C runtime's fopen, for regular files only: a folder or a device
// (CON, NUL, COM1, a pipe) is refused without being opened
// (ERROR_ACCESS_DENIED). The mode's "t" is ignored and every file is
// opened in binary: text-mode translation is the caller's.
std::FILE* OpenAnsiFile(LPCSTR fileName, LPCSTR mode);

// Writes a whole file as a "wb" open, write and close would, except that a
// failure leaves the old contents whole: the new ones are written to a
// temporary file in the target's folder and take its place with
// MoveFileExA once they are on the disk. Only a regular file that could
// have been opened for writing in place, and is not read-only, is
// replaced; it keeps its attributes. FALSE with ERROR_OPEN_FAILED when the
// file could not have been opened, or with ERROR_WRITE_FAULT when writing
// the new contents failed (a full disk).
BOOL ReplaceAnsiFile(LPCSTR fileName, LPCVOID bytes, SIZE_T size);

// A path as this system spells it in the form the "A" functions take: on
// Windows the path itself. Counts as GetCurrentDirectoryA does.
DWORD GetAnsiPathFromSystemA(LPCSTR systemPath, LPSTR buffer, DWORD bufferLength);

#pragma once

// The Windows headers as the platform layer uses them: without min/max macros, and without the macros
// that would rename the project's own functions of the same names (DeleteFile, WriteProfileString) in
// every file that sees both.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#ifdef DeleteFile
#undef DeleteFile
#endif
#ifdef WriteProfileString
#undef WriteProfileString
#endif

#pragma once
// Module-wide values of the plug-in library.

#include "vst3/base_types.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace Sundrax {

// Nesting count of the module's entry and exit calls.
extern Steinberg::int32 moduleCounter;

#if defined(_WIN32)
extern HINSTANCE ghInst;      // set when the process attaches the library
extern HINSTANCE moduleHandle; // a second copy of the same handle
extern wchar_t gPath[2048];    // the library's folder, with its trailing backslash
#else
extern void* moduleHandle;     // what dlopen returned, between entry and exit
extern char gPath[4096];       // the library's folder, with its trailing slash
#endif

bool InitModule();
bool DeinitModule();

} // namespace Sundrax

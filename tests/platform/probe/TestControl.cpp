// A stand-in ActiveX control: its registration entry records that it ran, and as a module of which
// bitness, in the file named by KEPLO_TEST_OCX_MARKER. Built once with the entry and once without it.
#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#define KEPLO_EXPORT extern "C" __declspec(dllexport)
#else
#define KEPLO_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#ifdef KEPLO_WITH_ENTRY
KEPLO_EXPORT long DllRegisterServer() {
    if (const char* marker = std::getenv("KEPLO_TEST_OCX_MARKER")) {
        std::ofstream out(marker, std::ios::app | std::ios::binary);
        out << "registered " << sizeof(void*) * 8 << "-bit\n";
    }
    return 0;
}
#else
KEPLO_EXPORT long DllCanUnloadNow() {
    return 0;
}
#endif

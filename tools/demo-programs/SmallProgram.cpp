// ReplaceApp.exe and the remote-support programs of the demo payload: product content that the setup
// carries and installs but never starts. Each only says what it is.
#include <cstdio>

#ifndef KEPLO_PROGRAM_ROLE
#define KEPLO_PROGRAM_ROLE "program"
#endif

int main() {
    std::printf("Keplo demo %s\n", KEPLO_PROGRAM_ROLE);
    return 0;
}

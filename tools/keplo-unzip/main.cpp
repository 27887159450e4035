/*
 * Passes the arguments after the program name to RunUnzip and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "UnzipCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return keplo::tools::RunUnzip(args, std::cout, std::cerr);
}

/*
 * Passes the arguments to Run and returns its exit code.
 */
#include "tools/quindlereport/QuindleReport.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return QuindleReport::Run(args, std::cout, std::cerr);
}

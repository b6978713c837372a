#pragma once

#include <string>
#include <vector>

// One run of a child process: wall time, CPU time (user and system, all threads), peak
// resident memory, exit status, output.
struct ChildRun
{
    double seconds = 0;
    double cpuSeconds = 0;
    long peakRssKb = 0;
    int exitCode = -1;
    std::string output;
};

// Runs `argv` (argv[0] a path), capturing its standard output.
ChildRun runChild(const std::vector<std::string> &argv);

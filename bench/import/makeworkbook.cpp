// Writes the benchmark's question-bank workbook.
// Usage: bench_makeworkbook OUT.xlsx [ROWS=100000]

#include "benchworkbook.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.xlsx [ROWS]\n", argv[0]);
        return 2;
    }
    // atol turns non-numeric text into 0, which gives a workbook with just the header row and
    // still exits 0.
    const std::string error = writeBenchWorkbook(argv[1], argc > 2 ? std::atol(argv[2]) : 100000);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// The import benchmark: a 100,000-row workbook is written, then imported (read, checked
// and stored, with the import report printed) by quizbank several times, and read by
// openpyxl in read-only mode in the same run, and imported once more into banks opened
// without their search index. Prints wall and CPU times, peak memory, the ratio of the
// best wall times and what the index adds.
// Usage: bench_import [ROWS=100000] [RUNS=3]

#include "privatehome.h"
#include "../common/childrun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Best
{
    double seconds = 1e9;
    double cpuSeconds = 1e9;
    long peakRssKb = 0;
};

Best runBest(const std::vector<std::string> &argv, int runs, const std::string &expected,
             const std::filesystem::path &database)
{
    Best best;
    for (int i = 0; i < runs; ++i) {
        if (!database.empty()) {
            for (const char *suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(database.string() + suffix);
        }
        const ChildRun run = runChild(argv);
        if (run.exitCode != 0 || run.output.find(expected) == std::string::npos) {
            std::fprintf(stderr, "%s failed (exit %d): %s\n", argv[0].c_str(), run.exitCode, run.output.c_str());
            std::exit(1);
        }
        std::printf("  run %d: %.3f s (CPU %.3f s), peak RSS %.1f MB\n", i + 1, run.seconds, run.cpuSeconds,
                    run.peakRssKb / 1024.0);
        best.seconds = std::min(best.seconds, run.seconds);
        best.cpuSeconds = std::min(best.cpuSeconds, run.cpuSeconds);
        best.peakRssKb = std::max(best.peakRssKb, run.peakRssKb);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quizmoor-bench-import-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string book = (dir / "bank.xlsx").string();
    const std::filesystem::path database = dir / "bench.sqlite";

    // Written by a child process: the memory it takes must not count in the peak of
    // the programs measured after it (a forked child starts with its parent's pages).
    std::printf("Writing a %ld-row workbook...\n", rows);
    const ChildRun written = runChild({MAKEWORKBOOK_PATH, book, std::to_string(rows)});
    if (written.exitCode != 0) {
        std::fprintf(stderr, "cannot write the workbook\n");
        return 1;
    }
    std::printf("  %s: %.1f MB\n", book.c_str(), std::filesystem::file_size(book) / 1048576.0);

    std::printf("quizbank import with the report (read + check + store), best of %d:\n", runs);
    const Best ours = runBest({QUIZBANK_PATH, "--db", database.string(), "--report", "import", book}, runs,
                              "\"imported\":" + std::to_string(rows), database);

    // The same with the bank's search index left out: what keeping it costs an import.
    std::printf("the same without the bank's search index, best of %d:\n", runs);
    setenv("QUIZMOOR_SEARCH_INDEX", "0", 1);
    const Best unindexed = runBest({QUIZBANK_PATH, "--db", database.string(), "--report", "import", book}, runs,
                                   "\"imported\":" + std::to_string(rows), database);
    unsetenv("QUIZMOOR_SEARCH_INDEX");

    Best reference;
    struct stat python
    {
    };
    const bool haveOpenpyxl =
        stat("/usr/bin/python3", &python) == 0 && runChild({"/usr/bin/python3", "-c", "import openpyxl"}).exitCode == 0;
    if (haveOpenpyxl) {
        const int referenceRuns = std::max(1, runs / 2);
        std::printf("openpyxl read-only read, best of %d:\n", referenceRuns);
        reference = runBest({"/usr/bin/python3", OPENPYXL_SCRIPT, book}, referenceRuns, std::to_string(rows + 1), {});
    }
    std::filesystem::remove_all(dir);

    std::printf("\nimport with report:    %.3f s (CPU %.3f s), peak RSS %.1f MB (target <= 100 MB)\n", ours.seconds,
                ours.cpuSeconds, ours.peakRssKb / 1024.0);
    std::printf("without the search index: %.3f s (CPU %.3f s): the index adds %.0f %% (target <= 15 %%)\n",
                unindexed.seconds, unindexed.cpuSeconds, (ours.seconds / unindexed.seconds - 1) * 100);
    if (!haveOpenpyxl) {
        std::printf("openpyxl: not installed (Debian package python3-openpyxl); no ratio\n");
        return 0;
    }
    std::printf("openpyxl read only:    %.3f s (CPU %.3f s), peak RSS %.1f MB\n", reference.seconds,
                reference.cpuSeconds, reference.peakRssKb / 1024.0);
    std::printf("ratio: %.1fx faster (target >= 15x); in CPU time %.1fx\n", reference.seconds / ours.seconds,
                reference.cpuSeconds / ours.cpuSeconds);
    return 0;
}

// The pictures import benchmark: a workbook of QUESTIONS questions, each with its own
// photograph of about KIB KiB floating over its row, is written, then imported by quizbank
// (read, each picture decoded, scaled, encoded afresh and stored, with the import report).
// Prints wall and CPU time, peak memory (target at most 300 MB) and the bank file's size.
// Usage: bench_pictures [QUESTIONS=2000] [KIB=1024] [RUNS=1]

#include "privatehome.h"
#include "../common/childrun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::uintmax_t bankSize(const std::filesystem::path &database)
{
    std::uintmax_t size = 0;
    for (const char *suffix : {"", "-wal"}) {
        std::error_code error;
        const auto part = std::filesystem::file_size(database.string() + suffix, error);
        if (!error)
            size += part;
    }
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    const PrivateHome home; // the bank, settings and logs of this run stay in a home of its own
    const long questions = argc > 1 ? std::atol(argv[1]) : 2000;
    const long kib = argc > 2 ? std::atol(argv[2]) : 1024;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quizmoor-bench-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string book = (dir / "pictures.xlsx").string();
    const std::filesystem::path database = dir / "bench.sqlite";

    std::printf("Writing a workbook of %ld questions, each with a photograph of about %ld KiB...\n", questions, kib);
    const ChildRun written =
        runChild({PICTUREWORKBOOK_PATH, book, std::to_string(questions), std::to_string(kib)});
    if (written.exitCode != 0) {
        std::fprintf(stderr, "cannot write the workbook: %s\n", written.output.c_str());
        return 1;
    }
    std::printf("  %s  %s: %.1f MB\n", written.output.c_str(), book.c_str(),
                std::filesystem::file_size(book) / 1048576.0);

    double best = 1e9, bestCpu = 1e9;
    long peak = 0;
    std::uintmax_t stored = 0;
    for (int i = 0; i < runs; ++i) {
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(database.string() + suffix);
        const ChildRun run = runChild({QUIZBANK_PATH, "--db", database.string(), "--report", "import", book});
        if (run.exitCode != 0 || run.output.find("\"imported\":" + std::to_string(questions)) == std::string::npos ||
            run.output.find("\"pictureUnreadable\":0") == std::string::npos) {
            std::fprintf(stderr, "quizbank import failed (exit %d): %s\n", run.exitCode, run.output.c_str());
            return 1;
        }
        stored = bankSize(database);
        std::printf("  run %d: %.2f s (CPU %.2f s), peak RSS %.1f MB, bank file %.1f MB\n", i + 1, run.seconds,
                    run.cpuSeconds, run.peakRssKb / 1024.0, stored / 1048576.0);
        best = std::min(best, run.seconds);
        bestCpu = std::min(bestCpu, run.cpuSeconds);
        peak = std::max(peak, run.peakRssKb);
    }
    std::filesystem::remove_all(dir);
    std::printf("\nimport of %ld questions with pictures: %.2f s (CPU %.2f s), %.1f ms a picture; "
                "peak RSS %.1f MB (target <= 300 MB); bank file %.1f MB (%.0f KiB a picture)\n",
                questions, best, bestCpu, best * 1000 / questions, peak / 1024.0, stored / 1048576.0,
                stored / 1024.0 / questions);
    return peak / 1024.0 <= 300 ? 0 : 1;
}

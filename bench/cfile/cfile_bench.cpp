// Start-up indexing of a data tree and name lookups through the index, with a
// tree shaped like a mod installation: loose tables, maps and models in a few
// folders plus one large archive.
#include "cfile/cfile.h"

#include "rkwriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The builder writes this many loose files into one folder, and the lookup benchmarks take their
// running number modulo this count, so loose0 to loose1999 are both the names written and the
// names asked for.
constexpr int Loose_files_per_folder = 2000;
constexpr int Archive_members = 20000;

// The tree is built once per process below the system's temporary folder.
class bench_tree {
public:
    bench_tree()
    {
        m_root = fs::temp_directory_path() / ("kest_cfile_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        // The variable has to point into the tree before start() is first called, so that data
        // looked up below it lies in the folder the destructor removes.
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        // The two arrays run in parallel: folder f gets extension f, so loose5.tbm lies in
        // data/tables and loose5.dds in data/maps.
        const char* folders[] = {"data/tables", "data/maps", "data/models", "data/missions"};
        const char* extensions[] = {".tbm", ".dds", ".pof", ".mv2"};
        for (int f = 0; f < 4; ++f) {
            fs::create_directories(m_root / "game" / folders[f]);
            for (int i = 0; i < Loose_files_per_folder; ++i) {
                // The temporary stream closes at the end of the statement, so the 8000 files are
                // not held open together.
                std::ofstream(m_root / "game" / folders[f] / ("loose" + std::to_string(i) + extensions[f])) << i;
            }
        }
        std::vector<rkwriter::Member> members;
        for (int i = 0; i < Archive_members; ++i) {
            members.push_back({"data\\maps\\packed" + std::to_string(i) + ".png", "png", 0});
        }
        rkwriter::write_archive((m_root / "game" / "big.rk").string(), members, nullptr);
        // Just the path is formed; no executable is written there.
        m_exe = (m_root / "game" / "qtkest.exe").string();
    }
    ~bench_tree()
    {
        cfile_shutdown();
        // With an error code remove_all reports a failed deletion there instead of throwing, and
        // an exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    void start() const { cfile_initialise(m_exe.c_str()); }

private:
    fs::path m_root;
    std::string m_exe;
};

const bench_tree& tree()
{
    static bench_tree instance;
    return instance;
}

void BM_BuildIndex(benchmark::State& state)
{
    // Writing the tree on first use must happen before the loop, or it would count as indexing
    // time.
    tree();
    cfile_shutdown();
    for (auto _ : state) {
        tree().start();
        benchmark::DoNotOptimize(cfile_num_files());
        // The shutdown is timed too, and it makes the next start() build the index from nothing.
        cfile_shutdown();
    }
    // Worked out from the constants: 2000 * 4 + 20000 = 28000.
    state.counters["files"] = static_cast<double>(Loose_files_per_folder * 4 + Archive_members);
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_FindInArchiveByType(benchmark::State& state)
{
    tree().start();
    int i = 0;
    for (auto _ : state) {
        // The archive holds the name as packed in lower case, so a hit needs a match that ignores
        // case.
        const std::string name = "PACKED" + std::to_string(i++ % Archive_members) + ".png";
        benchmark::DoNotOptimize(cfile_find_location(name.c_str(), CF_TYPE_MAPS).found);
    }
}
BENCHMARK(BM_FindInArchiveByType);

void BM_FindAnyTypeMiss(benchmark::State& state)
{
    tree().start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cfile_find_location("nothere.tbl", CF_TYPE_ANY).found);
    }
}
BENCHMARK(BM_FindAnyTypeMiss);

void BM_FindWithExtensions(benchmark::State& state)
{
    tree().start();
    // Of these three extensions the tree has loose files for .dds alone, in data/maps.
    const char* extensions[] = {".pcx", ".dds", ".png"};
    int i = 0;
    for (auto _ : state) {
        const std::string name = "loose" + std::to_string(i++ % Loose_files_per_folder);
        benchmark::DoNotOptimize(cfile_find_with_extensions(name.c_str(), 3, extensions, CF_TYPE_ANY).found);
    }
}
BENCHMARK(BM_FindWithExtensions);

void BM_OpenReadClose(benchmark::State& state)
{
    tree().start();
    char buffer[16];
    int i = 0;
    for (auto _ : state) {
        const std::string name = "loose" + std::to_string(i++ % Loose_files_per_folder) + ".tbm";
        cfile_stream* file = cfile_open(__FILE__, __LINE__, name.c_str(), "rb", CFILE_NORMAL, CF_TYPE_TABLES);
        // The file holds its own number, at most four digits, so the read ends before the 16 bytes
        // are filled.
        benchmark::DoNotOptimize(cfread(buffer, 1, sizeof(buffer), file));
        cfile_close(file);
    }
}
BENCHMARK(BM_OpenReadClose);

} // namespace

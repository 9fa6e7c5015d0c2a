// Reading a large generated table: loading through the file layer with
// preprocessing, preprocessing alone, and walking the processed text with the
// token matchers and value readers as a table reader does. Each reports MB/s of
// the text it went through.
#include "parse/parselo.h"

#include "cfile/cfile.h"
#include "math/vecmat.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Generates one table text in memory, puts it on disk below a temporary game folder, and times
// three stages of reading it. The stages meet in the parser's global buffers: raw text goes into
// Parse_text_raw, preprocessing leaves its result in Parse_text, and walk_table moves through that
// from the start on each pass. The text and the walk must agree on the order of the fields.
constexpr int Table_entries = 20000;

std::string make_table_text()
{
    std::string text = "; Generated weapon table\n#Weapon Classes\n;;MVO 3.0;;\n";
    char entry[1024];
    for (int i = 0; i < Table_entries; ++i) {
        // Entry 123 gets mass 33, velocity 523.5, damage 8 and an offset ending in 4.25. snprintf
        // cuts an entry that outgrows the buffer, which would lose its closing lines, so enlarge
        // the buffer when adding much text. The walk has no matcher for $Future, so preprocessing
        // has to drop that line.
        std::snprintf(entry, sizeof(entry),
            "\n$Name:                 Laser %d ; the name\n"
            "$Model File:           laser%d.pof\n"
            "$Mass:                 %d\n"
            "$Velocity:             %d.5\n"
            "$Fire Wait:            0.25\n"
            "$Damage:               %d\n"
            ";;MVO 99;; $Future: 1\n"
            "$Offset:               1.0, -2.5, %d.25\n"
            "$Flags:                ( \"in tech database\" \"player allowed\" )\n"
            "/* a block comment\n   over two lines */\n"
            "$Description:\n"
            "A light laser of the %d series, fast and cheap; it does little damage.\n"
            "Second line of the description.\n"
            "$end_multi_text\n",
            i, i, 10 + i % 50, 400 + i % 300, 5 + i % 20, i % 7, i);
        text += entry;
    }
    text += "#End\n";
    return text;
}

// The table file lives below a temporary game folder for the whole run.
class bench_table {
public:
    bench_table()
    {
        m_root = fs::temp_directory_path() / ("kest_parse_bench_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "home");
        fs::create_directories(m_root / "game" / "data" / "tables");
        setenv("XDG_DATA_HOME", (m_root / "home").c_str(), 1);
        m_text = make_table_text();
        std::ofstream(m_root / "game" / "data" / "tables" / "bench.tbl", std::ios::binary) << m_text;
        cfile_initialise((m_root / "game" / "qtkest.exe").c_str());
    }
    // Runs at normal program exit, as the only instance is a static local. The parser's buffers
    // and the file layer are let go before the folder is deleted.
    ~bench_table()
    {
        release_parse_buffers();
        cfile_shutdown();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    const std::string& text() const { return m_text; }

private:
    fs::path m_root;
    std::string m_text;
};

const bench_table& table()
{
    static bench_table instance;
    return instance;
}

// Call it after the timing loop, when the iteration count is final. MB here means 1,000,000 bytes:
// 10,000,000 bytes read five times in one second show as 50.
void set_rate(benchmark::State& state, std::size_t bytes_per_iteration)
{
    const double total = static_cast<double>(bytes_per_iteration) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(total));
    state.counters["MB/s"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

void BM_LoadAndPreprocess(benchmark::State& state)
{
    const std::size_t size = table().text().size();
    for (auto _ : state) {
        read_text_file("bench.tbl", CF_TYPE_TABLES);
        benchmark::DoNotOptimize(Parse_text[0]);
    }
    set_rate(state, size);
}
BENCHMARK(BM_LoadAndPreprocess)->Unit(benchmark::kMillisecond);

void BM_PreprocessOnly(benchmark::State& state)
{
    const std::string& text = table().text();
    // One byte more than the text, for the terminating null that the copy below brings along.
    allocate_parse_text(static_cast<int>(text.size()) + 1);
    for (auto _ : state) {
        // Each iteration starts again from the raw text, so no pass works on the output of the one
        // before. The copy is part of the measured time.
        std::memcpy(Parse_text_raw, text.data(), text.size() + 1);
        preprocess_table_text();
        benchmark::DoNotOptimize(Parse_text[0]);
    }
    set_rate(state, text.size());
}
BENCHMARK(BM_PreprocessOnly)->Unit(benchmark::kMillisecond);

// One pass of a table reader over every entry.
int walk_table()
{
    reset_parse_position();
    int entries = 0;
    char name[NAME_LENGTH];
    char file[MAX_PATH_LEN];
    std::string description;
    int mass = 0;
    int damage = 0;
    float velocity = 0.0f;
    float fire_wait = 0.0f;
    vec3d offset{};
    require_token("#Weapon Classes");
    // Ends at the first text that is not another $Name:, which in the generated table is #End.
    // Each entry overwrites the values of the last; only the count is handed back.
    while (accept_token("$Name:")) {
        stuff_string(name, F_NAME, sizeof(name));
        require_token("$Model File:");
        stuff_string(file, F_FILESPEC, sizeof(file));
        require_token("$Mass:");
        read_int_token(&mass);
        require_token("$Velocity:");
        read_float_token(&velocity);
        require_token("$Fire Wait:");
        read_float_token(&fire_wait);
        require_token("$Damage:");
        read_int_token(&damage);
        require_token("$Offset:");
        read_vector3(&offset);
        if (accept_token("$Flags:")) {
            skip_to_line_end();
        }
        require_token("$Description:");
        // The next match tried is $Name:, so this read has to leave the position behind
        // $end_multi_text.
        stuff_string(description, F_MULTITEXT);
        ++entries;
    }
    require_token("#End");
    return entries;
}

void BM_TokenWalk(benchmark::State& state)
{
    read_text_file("bench.tbl", CF_TYPE_TABLES);
    // Measured after preprocessing, since that is the text the walk covers. The other two
    // benchmarks count raw bytes, so their rates have a different base.
    const std::size_t processed = std::strlen(Parse_text);
    for (auto _ : state) {
        const int entries = walk_table();
        if (entries != Table_entries) {
            // Guards against a fast but meaningless figure from a walk that missed entries.
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("walk stopped early");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
    set_rate(state, processed);
}
BENCHMARK(BM_TokenWalk)->Unit(benchmark::kMillisecond);

} // namespace

// rkwriter OUTPUT.rk MEMBER=SOURCE ...
// Packs each SOURCE file as MEMBER (a "\\"- or "/"-separated path inside the
// archive, such as data/tables/ships.tbl) into OUTPUT.rk.
#include "rkwriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Returns 2 for a wrong command line and 1 when reading or writing fails. All sources are read
// before the archive is written, so a missing source leaves an existing OUTPUT.rk as it was.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.rk MEMBER=SOURCE ...\n", argv[0]);
        return 2;
    }
    std::vector<rkwriter::Member> members;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first '=' splits the argument, so only SOURCE may contain another one: "a=b=c" packs
        // the file "b=c" as "a".
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "%s: expected MEMBER=SOURCE, got '%s'\n", argv[0], argv[i]);
            return 2;
        }
        std::ifstream in(arg.substr(eq + 1), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read '%s'\n", argv[0], arg.substr(eq + 1).c_str());
            return 1;
        }
        std::ostringstream contents;
        contents << in.rdbuf();
        // An empty source arrives here as an empty string, which build_archive refuses with a
        // message.
        members.push_back({arg.substr(0, eq), contents.str(), 0});
    }
    std::string error;
    if (!rkwriter::write_archive(argv[1], members, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}

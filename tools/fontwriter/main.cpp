// fontwriter <font.ttf> <pixel height> <out.vf> [first character] [count]
// Writes a ".vf" bitmap font of the TrueType font's characters (by default
// the 95 printable ASCII characters from the space on).
#include "fontwriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <font.ttf> <pixel height> <out.vf> [first character] [count]\n", argv[0]);
        return 2;
    }
    const int height = std::atoi(argv[2]);
    const int first = argc > 4 ? std::atoi(argv[4]) : 32;
    const int count = argc > 5 ? std::atoi(argv[5]) : 95;
    std::vector<std::uint8_t> ttf;
    if (!fontwriter::read_file(argv[1], &ttf)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    fontwriter::VfFont font;
    std::string error;
    if (!fontwriter::render_truetype(ttf, height, first, count, &font, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!fontwriter::write_file(argv[3], fontwriter::serialise(font))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

// modelwriter <data folder>
// Writes the sample game's models into <data folder>/models and their
// textures into <data folder>/maps (both folders must exist).
#include "samples.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelwriter <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const modelwriter::SampleFile& file : modelwriter::sample_files()) {
        const std::string path = folder + "/" + file.path;
        if (!modelwriter::write_file(path, file.bytes)) {
            std::fprintf(stderr, "modelwriter: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

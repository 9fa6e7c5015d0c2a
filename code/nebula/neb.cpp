#include "nebula/neb.h"

#include "cfile/cfile.h"

const char* const Nebula_filenames[NUM_NEBULAS] = {"Nebula01", "Nebula02", "Nebula03"};
const char* const Nebula_colors[NUM_NEBULA_COLORS] = {"Red", "Blue", "Gold", "Purple", "Maroon", "Green",
    "Grey blue", "Violet", "Grey Green"};

int Nebula_index = -1;
int Mission_palette = 1;
angles Nebula_angles = {0.0f, 0.0f, 0.0f};
matrix Nebula_orient = vmd_identity_matrix;
int Nebula_loaded = 0;

bool nebula_load_file(const char* filename)
{
    cfile_stream* file = cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_ANY);
    if (file == nullptr) {
        return false;
    }
    cfile_close(file);
    return true;
}

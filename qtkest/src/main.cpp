// Entry of the editor program.
#include "editor_main.h"

int main(int argc, char** argv)
{
    return mvo::kest::editor_main(argc, argv);
}

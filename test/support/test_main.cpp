// Entry of every test program.
#include <gtest/gtest.h>

#if defined(KEST_KEEP_LOADED)
#include <dlfcn.h>

#include <sstream>
#include <string>

namespace {

// Opens the listed libraries (':' between paths) so that they are never
// unloaded; a missing one is skipped.
void keep_libraries_loaded(const char* paths)
{
    std::istringstream list(paths);
    std::string path;
    while (std::getline(list, path, ':')) {
        if (!path.empty()) {
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NODELETE);
        }
    }
}

} // namespace
#endif

int main(int argc, char** argv)
{
#if defined(KEST_KEEP_LOADED)
    keep_libraries_loaded(KEST_KEEP_LOADED);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork and re-run the test from its start, which stays correct
    // with the threads that SDL and the reports may start.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    return RUN_ALL_TESTS();
}

// Formulas and the variable list on arbitrary text: the first byte chooses the
// editor's or the game's reading; a leading "$Variables:" list is read first,
// then formula after formula, each checked, written back in both forms,
// copied, compared and freed. Reports throw and end the input; assertions are findings.
#include "fuzz_files.h"

#include "parse/parselo.h"
#include "sexp/sexp.h"
#include "sexp/sexp_check.h"
#include "sexp/sexp_text.h"
#include "sexp/sexp_types.h"
#include "sexp/sexp_variables.h"

#include "globalincs/switches.h"
#include "osapi/dialogs.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_game_folder("fuzz.txt");
    Cmdline_noninteractive = false;
    dialog_exception_mode = true;
    return 0;
}

namespace {

void read_formulas()
{
    skip_blanks();
    if (check_token("$Variables:")) {
        sexp_read_variables();
    }
    for (skip_blanks(); *Mp != '\0'; skip_blanks()) {
        const int root = sexp_read_formula();
        if (root == -1) {
            return;
        }
        int bad_node = -1;
        const int check = sexp_validate_tree(root, SEXP_RET_ANY, &bad_node);
        if (check != 0 && (sexp_error_text(check) == nullptr || bad_node < 0)) {
            std::abort();
        }
        std::string text;
        sexp_formula_to_text(text, root, SEXP_SAVE_MODE);
        sexp_formula_to_text(text, root, SEXP_DISPLAY_MODE);
        const int copy = sexp_copy_tree(root);
        if (!sexp_trees_equal(root, copy)) {
            std::abort();
        }
        sexp_free_formula(copy);
        sexp_free_formula(root);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    Kest_running = (data[0] & 1) != 0;
    sexp_nodes_reinit();
    load_default_file_text(reinterpret_cast<const char*>(data + 1), size - 1);
    reset_parse_position();
    try {
        read_formulas();
    } catch (const os::dialogs::ErrorException&) {
    } catch (const os::dialogs::WarningException&) {
    } catch (const parse::ParseException&) {
    }
    return 0;
}

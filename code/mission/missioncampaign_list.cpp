// The list of the campaigns the data holds, as the campaign room shows it,
// and the popup that explains a failed campaign load.
#include "mission/missioncampaign.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "parse/string_utils.h"
#include "popup/popup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

int Num_campaigns = 0;
char* Campaign_file_names[MAX_CAMPAIGNS] = {};
char* Campaign_names[MAX_CAMPAIGNS] = {};
char* Campaign_descs[MAX_CAMPAIGNS] = {};
bool Campaign_list_has_descs = false;
bool Campaign_list_built = false;

namespace {

// The file list's filter: keeps a single-player campaign that is not ignored
// and whose header reads, storing its name and, when wanted, description in
// the next entry. The names are stored by the list itself, in the same order.
bool campaign_list_keep(const char* filename)
{
    if (Num_campaigns >= MAX_CAMPAIGNS || campaign_is_ignored(filename)) {
        return false;
    }
    // Files of the same name in several data folders are one campaign, which
    // the list keeps once.
    std::string bare = filename;
    const std::size_t dot = bare.rfind('.');
    if (dot != std::string::npos) {
        bare.erase(dot);
    }
    for (int i = 0; i < Num_campaigns; ++i) {
        if (stricmp_ascii(Campaign_file_names[i], bare.c_str()) == 0) {
            return false;
        }
    }

    char name[NAME_LENGTH] = {};
    int type = -1;
    int max_players = 0;
    char* desc = nullptr;
    if (!campaign_read_info(filename, name, &type, &max_players, Campaign_list_has_descs ? &desc : nullptr) ||
        type != CAMPAIGN_TYPE_SINGLE) {
        std::free(desc);
        return false;
    }
    Campaign_file_names[Num_campaigns] = campaign_copy_text(bare.c_str());
    Campaign_names[Num_campaigns] = campaign_copy_text(name);
    Campaign_descs[Num_campaigns] = desc;
    ++Num_campaigns;
    return true;
}

// Shell sort over the three arrays together, gaps n/2, n/4, ..., 1.
void campaign_list_sort()
{
    for (int gap = Num_campaigns / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < Num_campaigns; ++i) {
            for (int j = i - gap; j >= 0; j -= gap) {
                if (campaign_name_compare(Campaign_names[j], Campaign_names[j + gap]) <= 0) {
                    break;
                }
                std::swap(Campaign_names[j], Campaign_names[j + gap]);
                std::swap(Campaign_file_names[j], Campaign_file_names[j + gap]);
                std::swap(Campaign_descs[j], Campaign_descs[j + gap]);
            }
        }
    }
}

} // namespace

int campaign_name_compare(const char* a, const char* b)
{
    if (strnicmp_ascii(a, "the ", 4) == 0) {
        a += 4;
    }
    if (strnicmp_ascii(b, "the ", 4) == 0) {
        b += 4;
    }
    return stricmp_ascii(a, b);
}

void campaign_list_build(bool descriptions, bool sort)
{
    if (Campaign_list_built) {
        return;
    }
    campaign_list_free();
    Campaign_list_has_descs = descriptions;

    // The filter fills names and descriptions; the file names it keeps come
    // back from the list, which are the same ones in the same order.
    char* listed[MAX_CAMPAIGNS] = {};
    cfile_list_filter = campaign_list_keep;
    const int rc = cfile_list_into_array(MAX_CAMPAIGNS, listed, (std::string("*") + ".mc2").c_str());
    Assertion(rc == Num_campaigns, "rc == Num_campaigns");
    for (int i = 0; i < rc; ++i) {
        std::free(listed[i]);
    }

    if (sort) {
        campaign_list_sort();
    }
    Campaign_list_built = true;
}

void campaign_list_free()
{
    for (int i = 0; i < MAX_CAMPAIGNS; ++i) {
        std::free(Campaign_file_names[i]);
        Campaign_file_names[i] = nullptr;
        std::free(Campaign_names[i]);
        Campaign_names[i] = nullptr;
        std::free(Campaign_descs[i]);
        Campaign_descs[i] = nullptr;
    }
    Num_campaigns = 0;
    Campaign_list_built = false;
}

int campaign_error_popup()
{
    const int code = Campaign_load_failure;
    const char* text = nullptr;
    switch (code) {
    case CAMPAIGN_ERROR_CORRUPT:
        text = XSTR("Error!\n\nRequested campaign is corrupt and cannot be loaded.\n\nPlease select a different "
                    "campaign in the Campaign Room.",
            1614);
        break;
    case CAMPAIGN_ERROR_SEXP_EXHAUSTED:
        text = XSTR("Error!\n\nRequested campaign requires too many SEXPs and cannot be loaded.\n\nPlease select a "
                    "different campaign in the Campaign Room.",
            1615);
        break;
    case CAMPAIGN_ERROR_SAVEFILE:
        text = XSTR("Error!\n\nThe pilot savefile for this campaign is invalid for the current mod.\n\nPlease select "
                    "another campaign or switch to the correct mod in order to use this campaign.",
            1617);
        break;
    default:
        break;
    }
    Campaign_load_failure = 0;
    if (text == nullptr) {
        return code;
    }
    // The title in the second font and red, with the game's popup screen
    // bits 0x200000 and 0x2000000 that the error boxes carry.
    constexpr int flags = POPUP_FLAG_TITLE_SECOND_FONT | POPUP_FLAG_TITLE_RED | 0x200000 | 0x2000000;
    return popup_run(flags, 1, XSTR("&Ok", 503), "%s", text);
}

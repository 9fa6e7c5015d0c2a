/*
 * Picks one banner from a list file in the cache folder and loads its image, downloading the list
 * or the image first where the steps call for it. multi_cvo_ban_step is a state machine that has
 * to be called repeatedly: each call does one step and stores the next in
 * Multi_cvo_ban_step_value, so a download can span many calls. The parse fills Multi_cvo_banner,
 * which the later steps read. At most one transfer exists at a time, owned by Multi_cvo_ban_get.
 */
#include "network/multi_cvo.h"

#include "network/multi_cvo_local.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "inetfile/inetgetfile.h"
#include "math/random.h"

#include <cstring>
#include <string>
#include <strings.h>

cvo_banner Multi_cvo_banner;
// No step leads to CVO_BAN_FETCH_LIST or CVO_BAN_CHOOSE_CACHED: a run starts when one of them is
// stored here.
int Multi_cvo_ban_step_value = CVO_BAN_DONE;
InetGetFile* Multi_cvo_ban_get = nullptr;

namespace {

constexpr const char* banner_list_name = "cvobanners.cfg";
constexpr int max_line_length = 254;

struct banner_pair {
    std::string name;
    std::string link;
};

// One line of the list, trimmed of blanks, tabs and newlines at both ends;
// false at the end of the file.
bool read_list_line(cfile_stream* file, std::string* line)
{
    char buffer[max_line_length + 1];
    if (cfile_read_line(buffer, sizeof(buffer), file) == nullptr) {
        return false;
    }
    std::string text(buffer);
    const char* blanks = " \t\r\n";
    // For "  a.pcx\n" start is 2 and end is 6, so 5 characters are kept. A line of blanks gives
    // npos for both and becomes an empty string, still with a true result.
    const std::size_t start = text.find_first_not_of(blanks);
    const std::size_t end = text.find_last_not_of(blanks);
    *line = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
    return true;
}

// The name becomes a file of the cache folder: it may not be empty, leave
// the folder or name another one.
bool banner_name_is_plain(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

void drop_download()
{
    delete Multi_cvo_ban_get;
    Multi_cvo_ban_get = nullptr;
}

// Starts downloading url into the cache folder's file of the name.
bool start_download(const std::string& url, const char* name)
{
    // The assignment below would leak an unfinished transfer, so it is dropped first.
    drop_download();
    cf_create_directory(CF_TYPE_MULTI_CACHE);
    char path[MAX_PATH_LEN];
    if (!cfile_default_path(path, sizeof(path), CF_TYPE_MULTI_CACHE, name)) {
        return false;
    }
    Multi_cvo_ban_get = new InetGetFile(url.c_str(), path);
    // A transfer that is not running right after its creation counts as failed; dropping it leaves
    // no pointer for wait_download to follow.
    if (Multi_cvo_ban_get->status() != INET_STATUS_RUNNING) {
        drop_download();
        return false;
    }
    return true;
}

// Follows the download under way: the next step once the file is in,
// CVO_BAN_DONE when it failed, the same step while it runs.
int wait_download(int step, int next_step)
{
    // Having no transfer at all is treated as a failure, so a waiting step ends once
    // multi_cvo_ban_close has dropped the download.
    if (Multi_cvo_ban_get == nullptr || Multi_cvo_ban_get->inet_is_file_error()) {
        drop_download();
        return CVO_BAN_DONE;
    }
    if (Multi_cvo_ban_get->inet_is_file_received()) {
        drop_download();
        return next_step;
    }
    return step;
}

} // namespace

void multi_cvo_ban_parse(bool choose_cached)
{
    cfile_stream* file = cfile_open(LOCATION, banner_list_name, "rt", CFILE_NORMAL, CF_TYPE_MULTI_CACHE);
    // The bitmap is released before the reset below overwrites its handle. This happens even when
    // the list is absent, so the old banner does not outlive a parse.
    if (Multi_cvo_banner.ban_bitmap != -1 && bm_inited) {
        bm_release(Multi_cvo_banner.ban_bitmap);
    }
    Multi_cvo_banner = cvo_banner();
    if (file == nullptr) {
        return;
    }

    std::string base;
    if (!read_list_line(file, &base) ||
        (::strncasecmp(base.c_str(), "http://", 7) != 0 && ::strncasecmp(base.c_str(), "ftp://", 6) != 0)) {
        // Deleted, so that the next visit fetches a fresh list.
        cfile_close(file);
        cfile_delete(banner_list_name, CF_TYPE_MULTI_CACHE);
        return;
    }

    banner_pair pairs[CVO_BAN_MAX_PAIRS];
    int count = 0;
    while (count < CVO_BAN_MAX_PAIRS) {
        banner_pair pair;
        // A missing link or a refused name ends the list there; pairs read before it still count.
        // An empty link passes.
        if (!read_list_line(file, &pair.name) || !read_list_line(file, &pair.link) ||
            !banner_name_is_plain(pair.name)) {
            break;
        }
        pairs[count++] = pair;
    }
    cfile_close(file);
    if (count == 0) {
        return;
    }

    int candidates[CVO_BAN_MAX_PAIRS];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // Candidates hold indices into pairs: if only pairs 1 and 3 of four are cached, they
        // become {1, 3} and n is 2.
        if (!choose_cached || cfile_exists_unpacked(pairs[i].name.c_str(), CF_TYPE_MULTI_CACHE)) {
            candidates[n++] = i;
        }
    }
    if (n == 0) {
        return;
    }
    // Scales the random number by n: with n = 3, 16384 gives 1 and 32767 gives 3, which the check
    // below lowers to 2.
    int index = static_cast<int>(static_cast<long>(rand_counted()) * n / 32767);
    if (index > n - 1) {
        index = n - 1;
    }
    const banner_pair& chosen = pairs[candidates[index]];
    multi_cvo_copy_cut(Multi_cvo_banner.ban_file, sizeof(Multi_cvo_banner.ban_file), chosen.name.c_str());
    // No separator is added between base and name, so the first line of the list must end with its
    // own slash.
    multi_cvo_copy_cut(Multi_cvo_banner.ban_file_url, sizeof(Multi_cvo_banner.ban_file_url),
        (base + chosen.name).c_str());
    multi_cvo_copy_cut(Multi_cvo_banner.ban_url, sizeof(Multi_cvo_banner.ban_url), chosen.link.c_str());
}

void multi_cvo_ban_step()
{
    switch (Multi_cvo_ban_step_value) {
    case CVO_BAN_FETCH_LIST: {
        const std::string url = Multi_cvo_settings.banner_location + "/" + banner_list_name;
        Multi_cvo_ban_step_value = start_download(url, banner_list_name) ? CVO_BAN_WAIT_LIST : CVO_BAN_DONE;
        break;
    }
    case CVO_BAN_WAIT_LIST:
        Multi_cvo_ban_step_value = wait_download(CVO_BAN_WAIT_LIST, CVO_BAN_CHOOSE);
        break;
    case CVO_BAN_CHOOSE:
        multi_cvo_ban_parse(false);
        if (Multi_cvo_banner.ban_file[0] == '\0' || Multi_cvo_banner.ban_file_url[0] == '\0') {
            Multi_cvo_ban_step_value = CVO_BAN_DONE;
        } else if (cfile_exists_unpacked(Multi_cvo_banner.ban_file, CF_TYPE_MULTI_CACHE)) {
            Multi_cvo_ban_step_value = CVO_BAN_LOAD;
        } else {
            Multi_cvo_ban_step_value = start_download(Multi_cvo_banner.ban_file_url, Multi_cvo_banner.ban_file)
                                           ? CVO_BAN_WAIT_IMAGE
                                           : CVO_BAN_DONE;
        }
        break;
    case CVO_BAN_WAIT_IMAGE:
        Multi_cvo_ban_step_value = wait_download(CVO_BAN_WAIT_IMAGE, CVO_BAN_LOAD);
        break;
    case CVO_BAN_LOAD:
        // The name can be empty here when CVO_BAN_CHOOSE_CACHED found no cached image.
        if (Multi_cvo_banner.ban_file[0] != '\0') {
            Multi_cvo_banner.ban_bitmap = bm_load(Multi_cvo_banner.ban_file);
        }
        Multi_cvo_ban_step_value = CVO_BAN_DONE;
        break;
    case CVO_BAN_CHOOSE_CACHED:
        multi_cvo_ban_parse(true);
        Multi_cvo_ban_step_value = CVO_BAN_LOAD;
        break;
    default:
        break;
    }
}

void multi_cvo_ban_close()
{
    drop_download();
    if (Multi_cvo_banner.ban_bitmap != -1 && bm_inited) {
        bm_release(Multi_cvo_banner.ban_bitmap);
    }
    Multi_cvo_banner = cvo_banner();
}

/*
 * Loads ANI files into shared records and frees them again. anim_load turns the given name into a
 * ".ani" name and searches the list at first_anim; when nothing matches, it opens the file and has
 * anim_read_file read header, keys and packed data in file order. A record joins the list after
 * the whole read has succeeded, so a damaged file leaves no trace there. anim_free gives back one
 * reference and unlinks the record when neither references nor play instances hold it.
 */
#include "anim/animplay.h"

#include "anim/anim_local.h"

#include "cfile/cfile.h"

#include <climits>
#include <memory>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Head of a singly linked list that owns its records: anim_load links new ones in front, anim_free
// unlinks and deletes them.
anim* first_anim = nullptr;

namespace {

// Bytes left between the read position and the end of the file.
long anim_bytes_left(cfile_stream* fp)
{
    return static_cast<long>(cfilelength(fp)) - static_cast<long>(cftell(fp));
}

} // namespace

bool anim_read_header(anim* ptr, cfile_stream* fp)
{
    // Version, fps, transparent colour, size, frame count, packer code,
    // palette and key count: the longest header is 784 bytes.
    const long left = anim_bytes_left(fp);
    // The first short is either the width of an old file or a zero that announces a version field.
    if (left < 2) {
        return false;
    }

    ptr->width = cfile_read_short(fp);
    if (ptr->width != 0) {
        // Old files start with the width and have no version field.
        ptr->version = 0;
        ptr->fps = 30;
        ptr->xparent_r = 0;
        ptr->xparent_g = 255;
        ptr->xparent_b = 0;
    } else {
        // left was measured before the first short, so 6 covers the zero, the version and the fps.
        if (left < 6) {
            return false;
        }
        ptr->version = cfile_read_short(fp);
        ptr->fps = cfile_read_ushort(fp);
        if (ptr->version > 1) {
            if (anim_bytes_left(fp) < 3) {
                return false;
            }
            ptr->xparent_r = cfile_read_ubyte(fp);
            ptr->xparent_g = cfile_read_ubyte(fp);
            ptr->xparent_b = cfile_read_ubyte(fp);
        } else {
            ptr->xparent_r = 0;
            ptr->xparent_g = 255;
            ptr->xparent_b = 0;
        }
        if (anim_bytes_left(fp) < 2) {
            return false;
        }
        ptr->width = cfile_read_short(fp);
    }

    if (anim_bytes_left(fp) < 2 + 2 + 1 + ANI_PALETTE_SIZE + 2) {
        return false;
    }
    ptr->height = cfile_read_short(fp);
    ptr->total_frames = cfile_read_ushort(fp);
    ptr->packer_code = cfile_read_ubyte(fp);
    cfread(ptr->palette, ANI_PALETTE_SIZE, 1, fp);
    ptr->num_keys = cfile_read_ushort(fp);

    // Affects the log alone. For height 100 the loop stops at p = 64, the next power of two is
    // 128, and 28 / 128 is logged as 21.9% wasted.
    if (ptr->height > 16 && (ptr->height & (ptr->height - 1)) != 0) {
        int p = 1;
        while (p * 2 <= ptr->height) {
            p *= 2;
        }
        const float wasted = 100.0f * static_cast<float>(2 * p - ptr->height) / static_cast<float>(2 * p);
        log_printf("ANI %s with size %dx%d (%.1f%% wasted)\n", ptr->name, ptr->width, ptr->height, wasted);
    }

    if (ptr->num_keys == ptr->total_frames) {
        ptr->flags |= ANF_ALL_KEYFRAMES;
    }
    return true;
}

bool anim_read_keys(anim* ptr, cfile_stream* fp)
{
    // A key takes six bytes, a short and an int. Checking this before assign keeps a false count
    // from allocating a large table.
    if (anim_bytes_left(fp) < static_cast<long>(ptr->num_keys) * 6) {
        return false;
    }
    ptr->keys.assign(static_cast<std::size_t>(ptr->num_keys), key_frame());
    for (key_frame& key : ptr->keys) {
        key.frame_num = cfile_read_short(fp);
        key.offset = cfile_read_int(fp);
    }
    return true;
}

const char* anim_read_file(anim* ptr, cfile_stream* fp)
{
    // Counts and sizes come from the file as it is: each is checked against
    // what the file holds before anything is allocated for it.
    if (!anim_read_header(ptr, fp)) {
        return "its header is cut short";
    }
    if (ptr->width < 0 || ptr->height < 0) {
        report_error(LOCATION, "Ani file %s has a faulty header and cannot be loaded.", ptr->name);
        return "its size is negative";
    }
    // A frame without pixels would give play instances an empty buffer, which free_anim_instance
    // asserts against.
    if (ptr->width == 0 || ptr->height == 0) {
        return "it has no pixels";
    }
    if (ptr->num_keys > 0 && !anim_read_keys(ptr, fp)) {
        return "its key table is cut short";
    }
    const long left = anim_bytes_left(fp);
    // A missing size field becomes -1 and so shares the error below. left still includes the four
    // size bytes: with 10 bytes left, the data may take at most 6.
    const int size = left >= 4 ? cfile_read_int(fp) : -1;
    if (size <= 0 || size > left - 4) {
        return "its frame data is missing or cut short";
    }
    // Play instances point straight into this vector, so it must not be resized while one exists.
    ptr->data.resize(static_cast<std::size_t>(size));
    if (cfread(ptr->data.data(), size, 1, fp) != 1) {
        return "its frame data cannot be read";
    }
    return nullptr;
}

anim* anim_load(const char* real_filename, int dir_type)
{
    Assert(real_filename != nullptr);
    if (real_filename == nullptr) {
        return nullptr;
    }

    // The record keeps the name with ".ani" and its terminator.
    char name[MAX_PATH_LEN];
    // Five bytes are kept back for ".ani" and the terminator. The name is cut at its first dot, so
    // "intro" and "intro.ani" find the same record.
    const std::size_t room = sizeof(name) - 5;
    const std::size_t len = std::strcspn(real_filename, ".");
    if (len > room) {
        report_error(LOCATION, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s", "anim_load",
            sizeof(name), real_filename);
        return nullptr;
    }
    std::memcpy(name, real_filename, len);
    std::strcpy(name + len, ".ani");

    // The match ignores case and does not look at dir_type: a name already loaded is returned
    // whatever directory type is asked for.
    for (anim* ptr = first_anim; ptr != nullptr; ptr = ptr->next) {
        if (strcasecmp(ptr->name, name) == 0) {
            ++ptr->ref_count;
            return ptr;
        }
    }

    cfile_stream* fp = cfile_open(LOCATION, name, "rb", CFILE_NORMAL, dir_type);
    if (fp == nullptr) {
        return nullptr;
    }

    Assertion(std::strlen(name) < MAX_PATH_LEN - 1, "strlen(name) < _MAX_PATH - 1");
    auto record = std::make_unique<anim>();
    std::memcpy(record->name, name, sizeof(record->name));
    const char* damage = nullptr;
    {
        // Closed however the read ends (a fatal report may throw in tests).
        struct file_closer {
            cfile_stream* fp;
            ~file_closer() { cfile_close(fp); }
        } closer{fp};
        damage = anim_read_file(record.get(), fp);
    }
    if (damage != nullptr) {
        log_printf("ANI %s cannot be loaded: %s.\n", name, damage);
        return nullptr;
    }

    // From here the list owns the record. Its reference count is still 0 and becomes 1 below.
    anim* ptr = record.release();
    // 45 frames at 15 fps last 3 seconds; an fps of 0 gives 0 instead of a division by zero.
    ptr->time = ptr->fps > 0 ? static_cast<float>(ptr->total_frames) / static_cast<float>(ptr->fps) : 0.0f;
    ptr->flags &= ~(ANF_STREAMED | ANF_XLATED);
    anim_reset_translation(ptr);

    ptr->next = first_anim;
    first_anim = ptr;
    ++ptr->ref_count;
    return ptr;
}

int anim_free(anim* ptr)
{
    Assert(ptr != nullptr);
    if (ptr == nullptr) {
        return -2;
    }

    // The search compares addresses before anything is read through ptr, so a pointer that is not
    // in the list just yields -2.
    anim* prev = nullptr;
    anim* cur = first_anim;
    while (cur != nullptr && cur != ptr) {
        prev = cur;
        cur = cur->next;
    }
    if (cur == nullptr) {
        return -2;
    }

    --ptr->ref_count;
    // The reference is given back even when the result is -1. free_anim_instance lowers
    // num_instances but does not delete the record, so that takes another anim_free call.
    if (ptr->ref_count > 0 || ptr->num_instances > 0) {
        return -1;
    }

    Assertion(!ptr->data.empty(), "ptr->data");
    if (prev == nullptr) {
        first_anim = ptr->next;
    } else {
        prev->next = ptr->next;
    }
    delete ptr;
    return 0;
}

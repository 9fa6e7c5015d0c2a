/*
 * Cuts each frame into runs of equal pixels, or of pixels that match the frame before, and writes
 * the runs in one of two code schemes. build_frames drives the work: it has pack_frame compare
 * each frame with its predecessor, joins the packed bytes and passes them to build, which puts the
 * header, palette and key table in front. Key offsets are written as the caller set them, not
 * worked out from the packed frames. Failures travel up as false, with the message stored through
 * an optional pointer.
 */
#include "aniwriter.h"

#include "imagewriters.h"

#include <algorithm>

namespace aniwriter {

namespace {

using imagewriters::put_le16;
using imagewriters::put_le32;

void put8(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

bool fail(std::string* error, const std::string& message)
{
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

// A run of count pixels of one value (or of skips, value SKIP) in the
// escape-byte methods.
void put_rle_run(std::string& out, uint8_t value, int count)
{
    while (count > 0) {
        const int n = std::min(count, 256);
        // The byte after an escape decides its meaning: 0 or 1 stands for one or two literal
        // pixels of value 238, and 2 to 255 for a run of that number plus one. So 300 pixels of
        // value 7 become 238 255 7 and then 238 43 7.
        if (value == ESCAPE && n <= 2) {
            put8(out, ESCAPE);
            put8(out, n - 1);
        } else if (n <= 2) {
            for (int i = 0; i < n; ++i) {
                put8(out, value);
            }
        } else {
            put8(out, ESCAPE);
            put8(out, n - 1);
            put8(out, value);
        }
        count -= n;
    }
}

// The same in the high-bit methods.
void put_std_run(std::string& out, uint8_t value, int count)
{
    while (count > 0) {
        const int n = std::min(count, 127);
        if (n == 1 && value < 0x80) {
            put8(out, value);
        } else {
            // The low seven bits hold the count, hence the limit of 127. A single pixel of 0x80 or
            // more also needs this form, because its own high bit would read as a run: 200 becomes
            // 0x81 200.
            put8(out, 0x80 | n);
            put8(out, value);
        }
        count -= n;
    }
}

} // namespace

bool pack_frame(int method, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>* previous,
    std::string& packed, std::string* error)
{
    if (method < METHOD_RLE || method > METHOD_STD_NOSKIP) {
        return fail(error, "unknown packing method " + std::to_string(method));
    }
    const bool can_skip = method == METHOD_RLE || method == METHOD_STD;
    if (previous != nullptr && previous->size() != pixels.size()) {
        return fail(error, "the previous frame has another size");
    }

    packed.clear();
    put8(packed, method);
    std::size_t i = 0;
    while (i < pixels.size()) {
        const bool skip = can_skip && previous != nullptr && (*previous)[i] == pixels[i];
        const uint8_t value = skip ? SKIP : pixels[i];
        // An unchanged 254 goes out as a skip and is accepted; only a changed one, or one with no
        // previous frame to match, is refused.
        if (!skip && can_skip && value == SKIP) {
            return fail(error, "index 254 cannot be written with a packing method that skips");
        }
        std::size_t j = i + 1;
        while (j < pixels.size()) {
            const bool next_skip = can_skip && previous != nullptr && (*previous)[j] == pixels[j];
            // A skip run may cover pixels of differing values. Previous 1 2 3 3 and new 1 2 9 9
            // give the bytes 0 254 254 9 9 with METHOD_RLE.
            if (next_skip != skip || (!skip && pixels[j] != value)) {
                break;
            }
            ++j;
        }
        const int count = static_cast<int>(j - i);
        if (method == METHOD_RLE || method == METHOD_RLE_NOSKIP) {
            put_rle_run(packed, value, count);
        } else {
            put_std_run(packed, value, count);
        }
        i = j;
    }
    return true;
}

std::string build(const Header& header, const std::string& packed_data)
{
    std::string out;
    if (header.version == 0) {
        put_le16(out, header.width);
    } else {
        // This zero takes the place where the old layout has its width, which tells the two
        // layouts apart.
        put_le16(out, 0);
        put_le16(out, header.version);
        put_le16(out, header.fps);
        if (header.version > 1) {
            for (uint8_t c : header.transparent) {
                put8(out, c);
            }
        }
        put_le16(out, header.width);
    }
    put_le16(out, header.height);
    put_le16(out, header.frames);
    put8(out, header.packer_code);
    out.append(reinterpret_cast<const char*>(header.palette.data()), header.palette.size());
    put_le16(out, static_cast<uint32_t>(header.keys.size()));
    for (const Key& key : header.keys) {
        put_le16(out, key.frame);
        put_le32(out, key.offset);
    }
    put_le32(out, static_cast<uint32_t>(packed_data.size()));
    out += packed_data;
    return out;
}

bool build_frames(Header header, int method, const std::vector<std::vector<uint8_t>>& frames, std::string& file,
    std::string* error)
{
    const std::size_t pixels = static_cast<std::size_t>(std::max<int>(header.width, 0)) *
                               static_cast<std::size_t>(std::max<int>(header.height, 0));
    std::string data;
    const std::vector<uint8_t>* previous = nullptr;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].size() != pixels) {
            return fail(error, "frame " + std::to_string(f) + " has the wrong number of pixels");
        }
        std::string packed;
        if (!pack_frame(method, frames[f], previous, packed, error)) {
            return false;
        }
        data += packed;
        previous = &frames[f];
    }
    // Set on the by-value copy, so the caller's header keeps its own count.
    header.frames = static_cast<uint16_t>(frames.size());
    file = build(header, data);
    return true;
}

} // namespace aniwriter

/*
 * Reads the look of an effect's particles from a table and applies it to each particle made. parse
 * fills the bitmap list and the random ranges; the two create methods then draw one value from
 * each range, write them into the caller's spawn record and hand it to the particle system. The
 * bitmap range holds indices into the bitmap list, so the two are set together.
 */
#include "particle/ParticleProperties.h"

#include "bmpman/bmpman.h"
#include "parse/parselo.h"
#include "parse/parselo_lists.h"
#include "parse/parselo_ranges.h"

#include <limits>
#include <string>

namespace particle {

namespace {

// The smallest positive normal float and the largest float: the bounds of
// sizes, lengths and lifetimes.
constexpr float Size_min = std::numeric_limits<float>::min();
// Starting at the smallest positive float keeps zero and negative values out of the ranges.
constexpr float Size_max = std::numeric_limits<float>::max();

} // namespace

std::vector<int> ParticleProperties::parseBitmaps()
{
    std::vector<std::string> names;
    skip_blanks();
    if (*Mp == '(') {
        read_string_vector(names);
    } else {
        std::string name;
        stuff_string(name, F_FILESPEC);
        names.push_back(name);
    }

    std::vector<int> handles;
    for (const std::string& name : names) {
        const int handle = bm_load_animation(name.c_str());
        if (handle < 0) {
            report_parse_problem(1, "Failed to load effect %s!", name.c_str());
            // A failed name leaves no gap: of three names with one failure, two handles remain and
            // the index range becomes 0 to 1.
            continue;
        }
        handles.push_back(handle);
    }
    return handles;
}

// With nocreate, a key that is absent leaves its field as it was, so a modification changes just
// what it names. A "+Filename:" that is present replaces the whole list instead of adding to it.
void ParticleProperties::parse(bool nocreate)
{
    if (nocreate ? accept_token("+Filename:") != 0 : require_token("+Filename:") != 0) {
        m_bitmap_list = parseBitmaps();
        // The range includes its upper end, so three bitmaps give 0 to 2. An empty list gives 0 to
        // 0, and the create methods test for it before drawing.
        const auto last = static_cast<std::uint32_t>(m_bitmap_list.empty() ? 0 : m_bitmap_list.size() - 1);
        m_bitmap_range = util::uniform_int_range(0u, last);
    }
    if (nocreate ? accept_token("+Size:") != 0 : require_token("+Size:") != 0) {
        m_radius = parse_float_range(Size_min, Size_max);
    }
    if (accept_token("+Length:")) {
        m_length = parse_float_range(Size_min, Size_max);
    }
    if (accept_token("+Lifetime:")) {
        if (accept_token("<none>")) {
            m_hasLifetime = false;
        } else {
            m_hasLifetime = true;
            m_lifetime = parse_float_range(Size_min, Size_max);
        }
    }
}

int ParticleProperties::chooseBitmap()
{
    Assertion(!m_bitmap_list.empty(), "No bitmaps found!");
    const std::uint32_t index = m_bitmap_range.next();
    // The range is a separate public field, so an index beyond the list is clamped: with three
    // bitmaps, 5 gives the last one.
    return m_bitmap_list[index < m_bitmap_list.size() ? index : m_bitmap_list.size() - 1];
}

bool ParticleProperties::createParticle(particle_spawn_info& info)
{
    // An effect none of whose bitmaps loaded shows nothing.
    if (m_bitmap_list.empty()) {
        return false;
    }
    info.optional_data = chooseBitmap();
    info.type = PARTICLE_BITMAP;
    info.rad = m_radius.next();
    info.length = m_length.next();
    // Without a lifetime of its own, the effect leaves the lifetime fields of info as the caller
    // set them.
    if (m_hasLifetime) {
        info.lifetime = m_lifetime.next();
        info.lifetime_from_animation = false;
    }
    return particle_spawn(info);
}

WeakParticlePtr ParticleProperties::createPersistentParticle(particle_spawn_info& info)
{
    if (m_bitmap_list.empty()) {
        return WeakParticlePtr();
    }
    info.optional_data = chooseBitmap();
    info.type = PARTICLE_BITMAP;
    info.rad = m_radius.next();
    info.length = m_length.next();
    WeakParticlePtr made = particle_spawn_persistent(info);
    if (m_hasLifetime) {
        // The lifetime is written to the finished particle; lock gives null when none was made,
        // and then there is nothing to set.
        if (const ParticlePtr p = made.lock()) {
            p->max_life = m_lifetime.next();
        }
    }
    return made;
}

void ParticleProperties::pageIn()
{
    for (const int handle : m_bitmap_list) {
        if (handle >= 0) {
            Assertion(bm_get_entry(handle)->handle == handle, "bm_get_entry(handle)->handle == handle");
        }
    }
}

} // namespace particle

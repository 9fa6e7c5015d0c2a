/*
 * Keeps the decal table and the decals made from it. Table reading fills decalDefinitions;
 * creation records and active decals refer to an entry by its index, which stays good because
 * entries are only appended here until decals_close drops them all. Images are loaded later, by
 * decals_load_bitmaps or by a decals_add that finds none loaded. With Decals_enabled false,
 * loading, page-in and adding do nothing, while parsing goes on as before.
 */
#include "decals/decals.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/parselo_ranges.h"
#include "parse/string_utils.h"

#include <limits>
#include <strings.h>

std::vector<DecalDefinition> decalDefinitions;
std::vector<Decal> activeDecals;
bool Decals_enabled = true;

namespace {

bool decal_image_named(const QRT_string& filename)
{
    return !filename.empty() && strcasecmp(filename.c_str(), "none") != 0 &&
           strcasecmp(filename.c_str(), "<none>") != 0;
}

void decal_parse_image(const char* token, QRT_string& filename, bool& loop)
{
    if (!accept_token(token)) {
        return;
    }
    stuff_string(filename, F_FILESPEC);
    if (!bm_validate_filename(filename.c_str())) {
        report_parse_problem(0, "Animation '%s' is not valid!", filename.c_str());
        filename.clear();
    }
    // Looked for only after an image token, so it belongs to the image just read. It is read even
    // when the file name was refused, so that the parse position moves past it.
    if (accept_token("+Loop:")) {
        read_bool_token(&loop);
    }
}

void decal_load_image(const QRT_string& filename, int& handle, const QRT_string& definition)
{
    // A handle already held is kept; loading again would overwrite it without a release. A failure
    // is stored as -1, so a later call tries and warns again.
    if (handle != -1 || !decal_image_named(filename)) {
        return;
    }
    handle = bm_load_animation(filename.c_str());
    if (handle < 0) {
        handle = bm_load(filename.c_str());
    }
    if (handle < 0) {
        report_warning(LOCATION, "Bitmap '%s' failed to load for decal definition %s!", filename.c_str(),
            definition.c_str());
        handle = -1;
    }
}

void decal_release(int& handle)
{
    // decalDefinitions is a global whose entries can be destroyed at program exit, when the bitmap
    // manager may no longer be up; the handle is then just forgotten.
    if (handle >= 0 && bm_inited) {
        bm_release(handle);
    }
    handle = -1;
}

DecalDefinition& decal_definition(int handle)
{
    Assertion(handle >= 0 && handle < static_cast<int>(decalDefinitions.size()), "Invalid decal handle detected!");
    return decalDefinitions[static_cast<std::size_t>(handle)];
}

} // namespace

DecalDefinition::~DecalDefinition()
{
    decal_release(diffuse_bitmap);
    decal_release(glow_bitmap);
    decal_release(normal_bitmap);
}

// The member initialisers have set the three handles to -1 before the assignment runs, so it finds
// nothing to release.
DecalDefinition::DecalDefinition(DecalDefinition&& other) noexcept
{
    *this = std::move(other);
}

DecalDefinition& DecalDefinition::operator=(DecalDefinition&& other) noexcept
{
    if (this != &other) {
        decal_release(diffuse_bitmap);
        decal_release(glow_bitmap);
        decal_release(normal_bitmap);
        name = std::move(other.name);
        diffuse_filename = std::move(other.diffuse_filename);
        diffuse_loop = other.diffuse_loop;
        glow_filename = std::move(other.glow_filename);
        glow_loop = other.glow_loop;
        normal_filename = std::move(other.normal_filename);
        normal_loop = other.normal_loop;
        diffuse_bitmap = other.diffuse_bitmap;
        glow_bitmap = other.glow_bitmap;
        normal_bitmap = other.normal_bitmap;
        // The bitmaps now belong to this object. Without the reset the source's destructor would
        // release them as well, for instance when decalDefinitions moves its entries to grow.
        other.diffuse_bitmap = other.glow_bitmap = other.normal_bitmap = -1;
    }
    return *this;
}

// The tokens are optional but their order is fixed: a "+Diffuse:" after "+Glow:" is not picked up
// here and stays at the parse position.
void DecalDefinition::parse()
{
    decal_parse_image("+Diffuse:", diffuse_filename, diffuse_loop);
    decal_parse_image("+Glow:", glow_filename, glow_loop);
    decal_parse_image("+Normal:", normal_filename, normal_loop);
}

void DecalDefinition::loadBitmaps()
{
    decal_load_image(diffuse_filename, diffuse_bitmap, name);
    decal_load_image(glow_filename, glow_bitmap, name);
    decal_load_image(normal_filename, normal_bitmap, name);
}

void decals_read_table(const char* filename)
{
    try {
        if (filename == nullptr) {
            throw parse::ParseException("Invalid filename");
        }
        read_text_file(filename, CF_TYPE_TABLES);
        reset_parse_position();

        require_token("#Decals");
        while (accept_token("$Decal:")) {
            QRT_string name;
            stuff_string(name, F_NAME);
            // Appended only once parse() has returned, so an exception there leaves no half-read
            // entry. A name used twice gives two entries, of which lookup finds the first.
            DecalDefinition definition(name);
            definition.parse();
            decalDefinitions.push_back(std::move(definition));
        }
        require_token("#End");

        struct needed_capability {
            gr_capability capability;
            const char* note;
        };
        static const needed_capability needs[] = {
            {gr_capability::CAPABILITY_DEFERRED_LIGHTING,
                "Note: Decal system has been disabled due to lack of deferred lighting.\n"},
            {gr_capability::CAPABILITY_NORMAL_MAP,
                "Note: Decal system has been disabled due to lack of normal mapping.\n"},
            {gr_capability::CAPABILITY_SEPARATE_BLEND,
                "Note: Decal system has been disabled due to lack of separate color buffer blend functions.\n"},
        };
        for (const needed_capability& need : needs) {
            // A back end without the query function counts as lacking everything. The loop goes on
            // after a miss, so that each lacking capability is logged.
            if (!gr_screen.op_has_capability || !gr_screen.op_has_capability(need.capability)) {
                Decals_enabled = false;
                log_printf("%s", need.note);
            }
        }
    } catch (const parse::ParseException& e) {
        log_printf("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "<null>",
            e.what());
    }
}

void decals_init()
{
    if (cfile_exists("decals.tbl", CF_TYPE_TABLES)) {
        decals_read_table("decals.tbl");
    }
}

void decals_close()
{
    // Active decals hold indexes into decalDefinitions, so the two are emptied together; indexes
    // kept in creation records are stale afterwards.
    activeDecals.clear();
    decalDefinitions.clear();
    Decals_enabled = true;
}

int decals_find_definition(const char* name)
{
    return find_index_by_name(decalDefinitions, name, [](const DecalDefinition& def) { return def.name.c_str(); });
}

void decals_load_bitmaps(const decal_creation_info& info)
{
    if (!Decals_enabled || info.definition_handle < 0) {
        return;
    }
    decal_definition(info.definition_handle).loadBitmaps();
}

void decals_page_in(const decal_creation_info& info)
{
    if (!Decals_enabled || info.definition_handle < 0) {
        return;
    }
    const DecalDefinition& def = decal_definition(info.definition_handle);
    // Only images already loaded are marked, so decals_load_bitmaps has to come first.
    for (const int handle : {def.diffuse_bitmap, def.glow_bitmap, def.normal_bitmap}) {
        if (handle >= 0) {
            bm_mark_for_page_in(handle);
        }
    }
}

void decal_creation_info_parse(decal_creation_info& info, bool required)
{
    QRT_string name;
    stuff_string(name, F_NAME);
    info.definition_handle = decals_find_definition(name.c_str());
    // Reading goes on with the handle at -1, so the radius and lifetime are still consumed and the
    // record makes no decals.
    if (info.definition_handle < 0) {
        report_parse_problem(0, "Decal definition '%s' is unknown!", name.c_str());
    }

    // An optional token that is absent leaves the value in info unchanged.
    if (required ? require_token("+Radius:") != 0 : accept_token("+Radius:") != 0) {
        read_float_token(&info.radius);
        if (info.radius <= 0.0f) {
            report_parse_problem(0, "Invalid radius of %f! Must be a positive number.",
                static_cast<double>(info.radius));
            info.radius = 1.0f;
        }
    }

    if (required ? require_token("+Lifetime:") != 0 : accept_token("+Lifetime:") != 0) {
        if (accept_token("Eternal")) {
            info.lifetime = util::uniform_float_range(-1.0f);
        } else {
            // The lower bound of 0.0001 keeps a written lifetime apart from the -1 that means for
            // ever.
            info.lifetime = parse_float_range(0.0001f, std::numeric_limits<float>::max());
        }
    }
}

void decals_add(const decal_creation_info& info, const object* host, int submodel, const vec3d& local_pos,
    const matrix& local_orient)
{
    if (!Decals_enabled || info.definition_handle < 0) {
        return;
    }
    Assertion(host != nullptr, "host != nullptr");
    DecalDefinition& def = decal_definition(info.definition_handle);
    // One loaded image is enough to skip this. If none could be loaded, each new decal tries
    // again.
    if (def.diffuse_bitmap < 0 && def.glow_bitmap < 0 && def.normal_bitmap < 0) {
        def.loadBitmaps();
    }

    Decal decal;
    decal.definition = info.definition_handle;
    decal.host = host;
    decal.host_signature = host->signature;
    decal.host_type = host->type;
    decal.submodel = submodel;
    // Missiontime counts 65536 units to the second: 98304 gives 1.5.
    decal.creation_time = static_cast<float>(Missiontime) / 65536.0f;
    // Drawn once per decal, so decals of one record can last for different times.
    decal.lifetime = const_cast<util::uniform_float_range&>(info.lifetime).next();
    decal.position = local_pos;
    decal.scale = {info.radius, info.radius, info.radius};
    decal.orientation = local_orient;
    activeDecals.push_back(decal);
}

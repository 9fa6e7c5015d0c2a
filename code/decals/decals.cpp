#include "decals/decals.h"

#include "parse/parselo.h"
#include "parse/parselo_ranges.h"
#include "parse/string_utils.h"

#include <limits>

std::vector<DecalDefinition> decalDefinitions;
bool Decals_enabled = true;

int decals_find_definition(const char* name)
{
    return find_index_by_name(decalDefinitions, name, [](const DecalDefinition& def) { return def.name.c_str(); });
}

void decals_load_bitmaps(const decal_creation_info& info)
{
    if (!Decals_enabled || info.definition_handle < 0) {
        return;
    }
    Assertion(info.definition_handle < static_cast<int>(decalDefinitions.size()), "Invalid decal handle detected!");
    // A definition holds no images until the decal table is read.
}

void decal_creation_info_parse(decal_creation_info& info, bool required)
{
    QRT_string name;
    stuff_string(name, F_NAME);
    info.definition_handle = decals_find_definition(name.c_str());
    if (info.definition_handle < 0) {
        report_parse_problem(0, "Decal definition '%s' is unknown!", name.c_str());
    }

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
            info.lifetime = parse_float_range(0.0001f, std::numeric_limits<float>::max());
        }
    }
}

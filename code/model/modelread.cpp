// The model file reader: a little-endian file of tagged chunks read into the
// record of one model slot. Every chunk body is read whole and then taken
// apart with its own bounds: a count, length or index that the data cannot
// back refuses the model with a warning instead of reading past it, so that
// a damaged file from a mod never ends the program.
#include "model/model_local.h"

#include "cfile/cfile.h"
#include "parse/string_utils.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Stored in the file as the bytes 50 53 50 4F, since the lowest byte comes first.
constexpr int MODEL_MAGIC = 0x4F505350; // "PSPO"
constexpr int MODEL_VERSION_MIN = 1900;
// Exclusive end: version 3099 is read and 3100 is refused.
constexpr int MODEL_VERSION_END = 3100;
// Smallest "OBJ2" chunk: its header and the fixed fields of one submodel.
constexpr int MIN_SUBMODEL_CHUNK_BYTES = 8 + 4 + 4 + 4 + 12 * 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4;

// The parameter type takes four characters plus the terminator, so a tag of another length does
// not compile. The first character lands in the lowest byte, the same order in which the id is
// read from the file: "HDR2" gives 0x32524448. Being constexpr, the results can serve as case
// labels in read_chunk.
constexpr int chunk_id(const char (&name)[5])
{
    return static_cast<unsigned char>(name[0]) | (static_cast<unsigned char>(name[1]) << 8) |
           (static_cast<unsigned char>(name[2]) << 16) | (static_cast<unsigned char>(name[3]) << 24);
}

constexpr int ID_HDR2 = chunk_id("HDR2");
constexpr int ID_OBJ2 = chunk_id("OBJ2");
constexpr int ID_TXTR = chunk_id("TXTR");
constexpr int ID_SPCL = chunk_id("SPCL");
constexpr int ID_PATH = chunk_id("PATH");
constexpr int ID_SHLD = chunk_id("SHLD");
constexpr int ID_SLDC = chunk_id("SLDC");
// The trailing space is part of the tag, because a tag is four characters long.
constexpr int ID_EYE = chunk_id("EYE ");
constexpr int ID_GPNT = chunk_id("GPNT");
constexpr int ID_MPNT = chunk_id("MPNT");
constexpr int ID_TGUN = chunk_id("TGUN");
constexpr int ID_TMIS = chunk_id("TMIS");
constexpr int ID_DOCK = chunk_id("DOCK");
constexpr int ID_FUEL = chunk_id("FUEL");
constexpr int ID_GLOW = chunk_id("GLOW");
constexpr int ID_ACEN = chunk_id("ACEN");
constexpr int ID_INSG = chunk_id("INSG");
constexpr int ID_PINF = chunk_id("PINF");
constexpr int ID_GRID = chunk_id("GRID");

// Closes the model file however the read ends.
class model_file {
public:
    // Takes over the stream. A null stream from a failed open is accepted, and the destructor then
    // does nothing.
    explicit model_file(cfile_stream* fp) : m_fp(fp) {}
    ~model_file()
    {
        if (m_fp != nullptr) {
            cfile_close(m_fp);
        }
    }
    // Not copyable, because two owners would close the same stream twice.
    model_file(const model_file&) = delete;
    model_file& operator=(const model_file&) = delete;
    // Lends the stream without giving it up, so callers must not close it.
    cfile_stream* get() const { return m_fp; }

private:
    cfile_stream* m_fp;
};

// One chunk body, read field by field. A read past the body's end gives 0
// and marks the chunk as overrun.
class chunk_reader {
public:
    // Keeps only a pointer to the bytes: the buffer must outlive the reader and must not be
    // resized while the reader is in use.
    chunk_reader(const ubyte* data, int size) : m_data(data), m_size(size) {}

    int read_int()
    {
        // Four single bytes are combined, so neither the alignment of the data nor the byte order
        // of the machine matters. The bytes 2C 01 00 00 give 300. The shifts are done unsigned
        // because a high top byte would not fit a signed int.
        const ubyte* p = take(4);
        if (p == nullptr) {
            return 0;
        }
        return static_cast<int>(static_cast<uint>(p[0]) | (static_cast<uint>(p[1]) << 8) |
                                (static_cast<uint>(p[2]) << 16) | (static_cast<uint>(p[3]) << 24));
    }

    float read_float()
    {
        const int bits = read_int();
        float value;
        // Copies the bit pattern instead of converting the number. Infinities and NaN come through
        // unchanged, so a caller that needs a finite value has to test for it.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

    vec3d read_vector()
    {
        vec3d v;
        // Separate statements fix the order x, y, z. As arguments of a single call, the three
        // reads could run in any order.
        v.x = read_float();
        v.y = read_float();
        v.z = read_float();
        return v;
    }

    // The next count bytes, or null (overrun) when the body holds fewer.
    const ubyte* take(int count)
    {
        // Compares with the bytes left instead of adding count to the position, a sum that could
        // overflow for a huge count. With a size of 10 and a position of 8, a count of 2 is
        // accepted and 3 is refused.
        if (count < 0 || count > m_size - m_position) {
            // The mark is never cleared. Moving to the end makes later field reads fail too, so no
            // field is picked up from the middle of another one after an overrun.
            m_overrun = true;
            m_position = m_size;
            return nullptr;
        }
        // The pointer leads into the chunk body and is not a copy, so bytes that are kept have to
        // be copied out by the caller.
        const ubyte* p = m_data + m_position;
        m_position += count;
        return p;
    }

    // Whether count items of at least item_bytes each can still follow.
    bool holds(int count, int item_bytes) const
    {
        // The product is formed in 64 bits: 0x40000000 items of 4 bytes would overflow an int and
        // could seem to fit. After an overrun, read_int gives 0 and a count of 0 fits, so the
        // loops that follow simply do not run.
        return count >= 0 && static_cast<long long>(count) * item_bytes <= m_size - m_position;
    }

    int remaining() const { return m_size - m_position; }
    // Handlers do not test this after each read; read_model_file asks once, when the handler has
    // returned.
    bool overrun() const { return m_overrun; }

private:
    const ubyte* m_data;
    int m_size;
    int m_position = 0;
    bool m_overrun = false;
};

// What the chunk handlers share while one file is read.
struct model_read {
    // The record being filled. It belongs to the caller, and a refused file can leave it partly
    // filled.
    polygon_model* pm;
    int n_subsystems;
    // The caller's table, which may be null; the loops in this code that walk it test for that as
    // well as for the count.
    subsystem_definition* subsystems;
    // Lets read_header bound the submodel count, which is backed by later chunks and not by the
    // header's own body.
    int file_size;
    // Four printable characters and a terminator, set anew for each chunk so that the warnings can
    // name it.
    char chunk_name[5];
    bool have_header = false;

    const char* file() const { return pm->filename; }

    // Gives false in every case, as the other refuse functions do, so that a handler can warn and
    // give up in one return statement.
    bool refuse_count(int count)
    {
        report_warning(LOCATION,
            "Chunk <%s> of model file <%s> gives a count of %d that it cannot hold; the model is not loaded.\n",
            chunk_name, file(), count);
        return false;
    }

    bool refuse_index(const char* what, int value, int first, int last)
    {
        report_warning(LOCATION,
            "Chunk <%s> of model file <%s> gives %s %d, outside %d to %d; the model is not loaded.\n", chunk_name,
            file(), what, value, first, last);
        return false;
    }

    bool refuse_limit(const char* what, int count, int limit)
    {
        report_warning(LOCATION,
            "Model file <%s> has %d %s where at most %d are supported; the model is not loaded.\n", file(), count,
            what, limit);
        return false;
    }

    // A count read before count items of at least item_bytes each.
    bool count_fits(const chunk_reader& r, int count, int item_bytes)
    {
        // Warns only if the count does not fit. item_bytes is the least an item can take, so this
        // bounds what the caller allocates next but does not prove that longer items are complete;
        // the overrun mark covers those.
        return r.holds(count, item_bytes) || refuse_count(count);
    }

    // A submodel number: from first (-1 where "none" is allowed) to the last submodel.
    bool submodel_fits(const char* what, int value, int first)
    {
        // With 3 submodels and first = 0, the values 0 to 2 pass; with first = -1, the value -1
        // passes too. It relies on n_models, so the header has to be read before any chunk that
        // names a submodel.
        return (value >= first && value < pm->n_models) || refuse_index(what, value, first, pm->n_models - 1);
    }

    // A counted text into a buffer of capacity bytes.
    bool read_string(chunk_reader& r, char* dest, int capacity)
    {
        const int length = r.read_int();
        // The length must stay below the capacity, because the terminator needs one byte: a buffer
        // of 127 bytes takes at most 126 characters.
        if (length < 0 || length >= capacity) {
            report_warning(LOCATION,
                "Chunk <%s> of model file <%s> holds a text of %d characters where at most %d fit; the model is not "
                "loaded.\n",
                chunk_name, file(), length, capacity - 1);
            return false;
        }
        const ubyte* text = r.take(length);
        if (text == nullptr) {
            // Leaves an empty text behind, so that dest is terminated even when the body ends
            // inside the text.
            dest[0] = '\0';
            return false;
        }
        std::memcpy(dest, text, static_cast<std::size_t>(length));
        dest[length] = '\0';
        return true;
    }
};

vec3d read_unit_vector(chunk_reader& r)
{
    vec3d v = r.read_vector();
    vm_vec_normalize_in_place(&v);
    return v;
}

// Fills the general part of the record in file order. The submodel count comes before the detail
// and debris lists because their entries are checked against it. Mass, cross sections and lights
// depend on the file's version, and an older file gets fixed values or zero counts for them.
bool read_header(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    // A second header would assign the submodel array again and wipe the submodels read since the
    // first one.
    if (mr.have_header) {
        report_warning(LOCATION, "Model file <%s> has a second <HDR2> chunk; the model is not loaded.\n", mr.file());
        return false;
    }
    mr.have_header = true;

    pm->radius = r.read_float();
    // Only a warning: the small radius is kept and the read goes on.
    if (pm->radius <= 0.1f) {
        report_warning(LOCATION, "Model <%s> has a radius <= 0.1f\n", mr.file());
    }
    pm->flags = r.read_int();

    const int n_models = r.read_int();
    if (n_models < 1) {
        report_warning(LOCATION, "Model <%s>: Models without any submodels are not supported!", mr.file());
        return false;
    }
    // Every submodel takes a chunk of its own.
    if (n_models > mr.file_size / MIN_SUBMODEL_CHUNK_BYTES) {
        // The count is refused before anything is allocated for it. The minimum chunk size is 96
        // bytes, so a file of 9600 bytes can announce up to 100 submodels, and 101 are refused.
        return mr.refuse_count(n_models);
    }
    pm->n_models = n_models;
    // Creates all the records with default values. The OBJ2 chunks then fill them by number, in
    // whatever order they come, and a number without a chunk keeps its defaults.
    pm->submodel.assign(static_cast<std::size_t>(n_models), submodel_def{});

    pm->bbox_min = r.read_vector();
    pm->bbox_max = r.read_vector();
    if (model_fix_inverted_box(&pm->bbox_min, &pm->bbox_max)) {
        report_warning(LOCATION, "Inverted bounding box on model '%s'!  Swapping values to compensate.", mr.file());
    }
    // The corners are worked out after the box has been put right, as they are derived from its
    // two extremes.
    model_bbox_corners(pm->bounding_box, &pm->bbox_min, &pm->bbox_max);

    const int n_detail = r.read_int();
    // Tests only the upper limit; a negative count passes here and is refused by count_fits just
    // below.
    if (n_detail > MAX_MODEL_DETAIL_LEVELS) {
        return mr.refuse_limit("detail levels", n_detail, MAX_MODEL_DETAIL_LEVELS);
    }
    if (!mr.count_fits(r, n_detail, 4)) {
        return false;
    }
    pm->n_detail_levels = n_detail;
    for (int i = 0; i < n_detail; ++i) {
        pm->detail[i] = r.read_int();
        pm->detail_distance[i] = 0.0f;
        // Starts at 0, because a detail level must have a root submodel and -1 is not accepted.
        if (!mr.submodel_fits("the detail level root", pm->detail[i], 0)) {
            return false;
        }
    }

    const int n_debris = r.read_int();
    if (n_debris > MAX_DEBRIS_OBJECTS) {
        report_warning(LOCATION,
            "Model %s specified that it contains %d debris objects but only %d are supported by the engine.",
            mr.file(), n_debris, MAX_DEBRIS_OBJECTS);
        return false;
    }
    if (!mr.count_fits(r, n_debris, 4)) {
        return false;
    }
    pm->num_debris_objects = n_debris;
    for (int i = 0; i < n_debris; ++i) {
        // Entries are stored before they are checked. That does no harm to the read, since a bad
        // one ends the load.
        pm->debris_objects[i] = r.read_int();
        if (!mr.submodel_fits("the debris submodel", pm->debris_objects[i], 0)) {
            return false;
        }
    }

    if (pm->version >= 1903) {
        pm->mass = r.read_float();
        pm->center_of_mass = r.read_vector();
        pm->moment_of_inertia.rvec = r.read_vector();
        pm->moment_of_inertia.uvec = r.read_vector();
        pm->moment_of_inertia.fvec = r.read_vector();
        for (float element : pm->moment_of_inertia.a1d) {
            // One infinite or NaN element refuses the model. The mass is not covered by this test;
            // for files before version 2009 it is tested separately below.
            if (!std::isfinite(element)) {
                report_warning(LOCATION,
                    "Moment of inertia values for model %s are invalid. This has to be fixed.\n", mr.file());
                return false;
            }
        }
        if (pm->version < 2009) {
            // Older files store a mass that grows with the volume; this one
            // grows with the surface. A mass that is not positive has no
            // such conversion: it stays 0 (sized later from the box) and the
            // inertia stays as read.
            const float stored = pm->mass;
            if (std::isfinite(stored) && stored > 0.0f) {
                // A stored mass of 1000 has a 2/3 power of 100 and becomes 465. The inertia
                // elements are then multiplied by 1000 / 465, about 2.15. The old mass is held in
                // a variable of its own because both values are needed for that ratio.
                const float converted = 4.65f * std::pow(stored, 2.0f / 3.0f);
                for (float& element : pm->moment_of_inertia.a1d) {
                    element *= stored / converted;
                }
                pm->mass = converted;
            } else {
                pm->mass = 0.0f;
            }
        }
    } else {
        // Files before version 1903 carry none of these fields: they get a mass of 50, a centre at
        // the origin and 0.001 on the diagonal of the inertia matrix. Nothing is read here, so the
        // reader is already at the next field.
        pm->mass = 50.0f;
        pm->center_of_mass = vmd_zero_vector;
        pm->moment_of_inertia = vmd_identity_matrix;
        for (float& element : pm->moment_of_inertia.a1d) {
            element *= 0.001f;
        }
    }
    bool null_inertia = true;
    for (float element : pm->moment_of_inertia.a1d) {
        // A tiny threshold instead of a comparison with zero, so a matrix of values below 1e-36
        // also counts as null. The result is only logged and does not refuse the model.
        if (std::fabs(element) >= 1e-36f) {
            null_inertia = false;
        }
    }
    if (null_inertia) {
        log_printf("Model %s has a null moment of inertia!  (This is only a problem if the model is a ship.)\n",
            mr.file());
    }

    // Set first, so that a file older than version 2014 ends with a count of zero.
    pm->num_cross_sections = 0;
    if (pm->version >= 2014) {
        const int n = r.read_int();
        // Each section takes 8 bytes, a depth and a radius of 4 each.
        if (!mr.count_fits(r, n, 8)) {
            return false;
        }
        pm->num_cross_sections = n;
        pm->cross_sections.assign(static_cast<std::size_t>(n), cross_section{});
        for (cross_section& section : pm->cross_sections) {
            section.depth = r.read_float();
            section.radius = r.read_float();
        }
    }

    pm->num_lights = 0;
    if (pm->version >= 2007) {
        const int n = r.read_int();
        // Each light takes 16 bytes: 12 for the position and 4 for the type.
        if (!mr.count_fits(r, n, 16)) {
            return false;
        }
        pm->num_lights = n;
        pm->lights.assign(static_cast<std::size_t>(n), model_light{});
        for (model_light& light : pm->lights) {
            light.pos = r.read_vector();
            light.type = r.read_int();
        }
    }
    return true;
}

// Reads one submodel into the slot that the chunk itself names. The properties text is applied
// after the plain fields, and the name is examined last, because it adds flags that depend on
// those already set.
bool read_submodel(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    if (!mr.submodel_fits("the submodel number", n, 0)) {
        return false;
    }
    // The slot is reset before it is filled, so a second chunk with the same number replaces the
    // first one whole and leaves no mixture. The pointer stays good because the array is not
    // resized after the header.
    submodel_def* sm = &pm->submodel[n];
    *sm = submodel_def{};

    sm->radius = r.read_float();
    sm->parent = r.read_int();
    // -1 marks a submodel without a parent. Only the range can be tested here: the parent's own
    // chunk may still be to come, so loops in the chain are left to check_cross_references.
    if (!mr.submodel_fits("the parent submodel", sm->parent, -1)) {
        return false;
    }
    sm->offset = r.read_vector();
    sm->geometric_center = r.read_vector();
    sm->min = r.read_vector();
    sm->max = r.read_vector();
    if (!mr.read_string(r, sm->name, NAME_LENGTH)) {
        return false;
    }
    // Tested only after the name has been read, so that the warning can give it.
    if (sm->radius <= 0.1f) {
        report_warning(LOCATION, "Submodel <%s> in model <%s> has a radius <= 0.1f\n", sm->name, mr.file());
    }
    if (model_fix_inverted_box(&sm->min, &sm->max)) {
        report_warning(LOCATION, "Inverted bounding box on submodel '%s' of model '%s'!  Swapping values to compensate.",
            sm->name, mr.file());
    }
    model_bbox_corners(sm->bounding_box, &sm->min, &sm->max);

    char props[MAX_PROP_LEN];
    if (!mr.read_string(r, props, MAX_PROP_LEN)) {
        return false;
    }
    // Both movement fields are stored before the properties are applied, so the call below finds
    // them already in the record.
    sm->movement_type = r.read_int();
    sm->movement_axis_id = r.read_int();
    if (!model_apply_submodel_properties(pm, n, props, mr.n_subsystems, mr.subsystems)) {
        return false;
    }

    if (r.read_int() >= 1) {
        report_warning(LOCATION, "Model <%s> is a chunked model; chunked models are not supported.\n", mr.file());
        return false;
    }

    const int size = r.read_int();
    // The size comes from the file, and take turns down a negative one as well as one that is
    // larger than the rest of the chunk.
    const ubyte* data = r.take(size);
    if (data == nullptr) {
        return mr.refuse_count(size);
    }
    sm->bsp_data_size = size;
    // Copied, because the chunk body is a buffer that is reused for the next chunk.
    sm->bsp_data.assign(data, data + size);

    // The name is matched anywhere and in any case, so "MainThrusters" counts too. The collision
    // default is set only when none of the three collision flags is set yet, which is why this
    // follows the properties.
    if (find_substring_nocase(sm->name, "thruster") != nullptr) {
        sm->is_thruster = true;
        if (!sm->no_collisions && !sm->nocollide_this_only && !sm->collide_invisible) {
            sm->nocollide_this_only = true;
        }
    }
    // Unlike the test above, this one depends on case: "hull-Destroyed" does not match.
    if (std::strstr(sm->name, "-destroyed") != nullptr) {
        sm->is_damaged = true;
    }
    return true;
}

bool read_textures(model_read& mr, chunk_reader& r)
{
    const int n = r.read_int();
    if (n > MAX_MODEL_TEXTURES) {
        report_warning(LOCATION, "Verify failure: %s\n", "pm->n_textures <= MAX_MODEL_TEXTURES");
        return false;
    }
    // At least 4 bytes for each texture, the length field of a name that may be empty.
    if (!mr.count_fits(r, n, 4)) {
        return false;
    }
    mr.pm->n_textures = n;
    for (int i = 0; i < n; ++i) {
        char name[127];
        if (!mr.read_string(r, name, static_cast<int>(sizeof(name)))) {
            return false;
        }
        // The position in the list is the texture number, so the names must be handed over in file
        // order.
        model_texture_map_set_up(mr.pm, i, name);
    }
    return true;
}

bool read_special_points(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    // The least size of a point is 24 bytes: two text lengths of 4, a position of 12 and a radius
    // of 4.
    if (!mr.count_fits(r, n, 24)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        char name[NAME_LENGTH];
        char props[MAX_PROP_LEN];
        if (!mr.read_string(r, name, NAME_LENGTH) || !mr.read_string(r, props, MAX_PROP_LEN)) {
            return false;
        }
        // Position and radius are read before the point is classified, so the next point starts at
        // the right place even when this one is of an unknown kind.
        const vec3d pnt = r.read_vector();
        const float radius = r.read_float();

        bool subsystem = false;
        // The tests run in order and the first match wins: a "$split" name is taken as a split
        // plane even if its properties hold "$special".
        if (std::strstr(name, "$split") != nullptr) {
            if (pm->num_split_plane >= MAX_SPLIT_PLANE) {
                return mr.refuse_limit("split planes", pm->num_split_plane + 1, MAX_SPLIT_PLANE);
            }
            // Only the z coordinate is kept, so a split plane is stored as a single number.
            pm->split_plane[pm->num_split_plane++] = pnt.z;
        } else if (const char* special = std::strstr(props, "$special"); special != nullptr) {
            const char* position = special + std::strlen("$special");
            char value[MAX_PROP_LEN];
            // Steps over the one character after the key, such as the '=' in "$special=subsystem",
            // but stays on the terminator when the text ends right at the key.
            model_prop_value(*position != '\0' ? position + 1 : position, value, MAX_PROP_LEN);
            if (stricmp_ascii(value, "subsystem") == 0) {
                subsystem = true;
            } else if (std::strcmp(value, "shieldpoint") == 0) {
                pm->shield_points.push_back(pnt);
            }
        } else if (std::strstr(name, "$enginelarge") != nullptr || std::strstr(name, "$enginehuge") != nullptr) {
            subsystem = true;
        } else {
            // An unknown kind is logged and dropped, and the model still loads.
            log_printf_category("Warning", "Unknown special object type %s while reading model %s\n", name,
                mr.file());
        }

        // The first character of the name, '$' for the engine names above, is left out of what is
        // passed on; an empty name is passed as it is, so that the pointer does not go past its
        // terminator.
        if (subsystem &&
            !model_subsystem_match(mr.n_subsystems, mr.subsystems, radius, -1, &pnt, props,
                name[0] != '\0' ? name + 1 : name, pm->id)) {
            return false;
        }
    }
    return true;
}

// Reads the paths with their vertices, and from version 2002 on looks up each path's parent
// submodel by name. That lookup needs the names from OBJ2 chunks, so it can only find submodels
// that were read before this chunk.
bool read_paths(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    // The least size of a path is 12 bytes: the lengths of its name and its parent's name and the
    // vertex count. Before version 2002 there is no parent name, which leaves 8.
    if (!mr.count_fits(r, n, pm->version >= 2002 ? 12 : 8)) {
        return false;
    }
    pm->n_paths = n;
    pm->paths.assign(static_cast<std::size_t>(n), model_path{});
    for (int i = 0; i < n; ++i) {
        model_path& path = pm->paths[i];
        if (!mr.read_string(r, path.name, NAME_LENGTH - 1)) {
            return false;
        }
        // Compares with the earlier paths only, so each pair is looked at once. A repeated name is
        // warned about and both paths are kept.
        for (int k = 0; k < i; ++k) {
            if (stricmp_ascii(pm->paths[k].name, path.name) == 0) {
                report_warning(LOCATION, "Path '%s' in model %s has a name that is not unique!", path.name,
                    mr.file());
                break;
            }
        }
        // Stays -1 in older files and when no submodel has the parent's name.
        path.parent_submodel = -1;
        if (pm->version >= 2002) {
            char parent[NAME_LENGTH];
            if (!mr.read_string(r, parent, NAME_LENGTH - 1)) {
                return false;
            }
            const char* parent_name = parent[0] == '$' ? parent + 1 : parent;
            std::strcpy(path.parent_name, parent_name);
            // Does not stop at a match, so if several submodels share the name, the last one is
            // taken.
            for (int k = 0; k < pm->n_models; ++k) {
                if (stricmp_ascii(pm->submodel[k].name, parent_name) == 0) {
                    path.parent_submodel = k;
                }
            }
        }

        const int nverts = r.read_int();
        // A vertex takes at least 20 bytes: a position of 12, a radius of 4 and a turret count of
        // 4.
        if (!mr.count_fits(r, nverts, 20)) {
            return false;
        }
        path.nverts = nverts;
        // A path without vertices gets -1 here.
        path.last_vert = nverts - 1;
        path.verts.assign(static_cast<std::size_t>(nverts), path_vert{});
        for (path_vert& vert : path.verts) {
            vert.pos = r.read_vector();
            vert.radius = r.read_float();
            vert.nturrets = r.read_int();
            // Checked before the resize, so a damaged count cannot cause a huge allocation.
            if (!mr.count_fits(r, vert.nturrets, 4)) {
                return false;
            }
            vert.turret_ids.resize(static_cast<std::size_t>(vert.nturrets));
            for (int& turret : vert.turret_ids) {
                turret = r.read_int();
                if (!mr.submodel_fits("the path turret", turret, -1)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Reads vertices first and triangles second. This order lets every corner be checked against the
// vertex count as soon as it is read.
bool read_shield(model_read& mr, chunk_reader& r)
{
    shield_info& shield = mr.pm->shield;
    const int nverts = r.read_int();
    if (!mr.count_fits(r, nverts, 12)) {
        return false;
    }
    shield.nverts = nverts;
    shield.verts.assign(static_cast<std::size_t>(nverts), shield_vertex{});
    for (shield_vertex& vert : shield.verts) {
        vert.pos = r.read_vector();
    }

    const int ntris = r.read_int();
    // A triangle takes 36 bytes: a normal of 12, three corners of 4 and three neighbours of 4.
    if (!mr.count_fits(r, ntris, 36)) {
        return false;
    }
    shield.ntris = ntris;
    shield.tris.assign(static_cast<std::size_t>(ntris), shield_tri{});
    for (shield_tri& tri : shield.tris) {
        tri.norm = read_unit_vector(r);
        for (int& vert : tri.verts) {
            vert = r.read_int();
            if (vert < 0 || vert >= nverts) {
                report_warning(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i vertices, index %i found.\n",
                    mr.file(), nverts, vert);
                return false;
            }
        }
        for (int& neighbor : tri.neighbors) {
            neighbor = r.read_int();
            // -1 is accepted besides the triangle numbers. A neighbour may come later in the list,
            // so it is compared with the announced count and not with the triangles read so far.
            if (neighbor < -1 || neighbor >= ntris) {
                report_warning(LOCATION, "Ship %s has a bogus shield mesh.\nOnly %i triangles, index %i found.\n",
                    mr.file(), ntris, neighbor);
                return false;
            }
        }
    }
    return true;
}

// Stores the tree as raw bytes without looking inside; any check of its contents is left to the
// code that uses it.
bool read_shield_tree(model_read& mr, chunk_reader& r)
{
    const int size = r.read_int();
    const ubyte* data = r.take(size);
    if (data == nullptr) {
        return mr.refuse_count(size);
    }
    mr.pm->shield_tree_size = size;
    mr.pm->shield_tree_data.assign(data, data + size);
    return true;
}

bool read_eyes(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    // The limit itself is already refused, so the largest accepted number is MAX_EYES - 1, the
    // value given in the warning.
    if (n >= MAX_EYES) {
        return mr.refuse_limit("eye points", n, MAX_EYES - 1);
    }
    // An eye point takes 28 bytes: a parent of 4, a position of 12 and a normal of 12.
    if (!mr.count_fits(r, n, 28)) {
        return false;
    }
    pm->num_eyes = n;
    for (int i = 0; i < n; ++i) {
        eye& e = pm->eyes[i];
        e.parent = r.read_int();
        if (!mr.submodel_fits("the eye point's parent", e.parent, -1)) {
            return false;
        }
        e.pnt = r.read_vector();
        e.norm = r.read_vector();
    }
    return true;
}

// Serves both the gun and the missile chunk, which have the same layout; the caller's two pointers
// decide which part of the record is filled.
bool read_weapon_banks(model_read& mr, chunk_reader& r, int* count, std::vector<weapon_bank>* banks)
{
    const int n = r.read_int();
    if (!mr.count_fits(r, n, 4)) {
        return false;
    }
    *count = n;
    banks->assign(static_cast<std::size_t>(n), weapon_bank{});
    for (weapon_bank& bank : *banks) {
        const int slots = r.read_int();
        // As with the eye points, the limit itself is refused and MAX_SLOTS - 1 is the most a bank
        // can have.
        if (slots >= MAX_SLOTS) {
            return mr.refuse_limit("slots in a weapon bank", slots, MAX_SLOTS - 1);
        }
        if (!mr.count_fits(r, slots, 24)) {
            return false;
        }
        bank.num_slots = slots;
        for (int j = 0; j < slots; ++j) {
            bank.pnt[j] = r.read_vector();
            bank.norm[j] = read_unit_vector(r);
        }
    }
    return true;
}

// Turret data goes into the caller's subsystem table and not into the model record. Each turret is
// matched to a subsystem by its base submodel number, and one without a match is logged and
// skipped.
bool read_turrets(model_read& mr, chunk_reader& r)
{
    const int n = r.read_int();
    // The least size of a turret is 24 bytes: base, gun and point count of 4 each and a normal of
    // 12.
    if (!mr.count_fits(r, n, 24)) {
        return false;
    }
    for (int t = 0; t < n; ++t) {
        // Not range-checked, because it is only compared with subobj_num and never used as an
        // index.
        const int base = r.read_int();
        const int gun = r.read_int();
        if (!mr.submodel_fits("the turret gun", gun, -1)) {
            return false;
        }
        const vec3d normal = r.read_vector();
        const int points = r.read_int();
        if (!mr.count_fits(r, points, 12)) {
            return false;
        }

        subsystem_definition* def = nullptr;
        for (int i = 0; i < mr.n_subsystems && mr.subsystems != nullptr; ++i) {
            if (mr.subsystems[i].subobj_num == base) {
                def = &mr.subsystems[i];
                break;
            }
        }
        if (def == nullptr) {
            log_printf_category("Warning", "Turret submodel %i not found for turret %i in model %s\n", base, t,
                mr.file());
            // The points have to be read even though they are not used, or the next turret would
            // start in the middle of this one's data.
            for (int k = 0; k < points; ++k) {
                r.read_vector();
            }
            continue;
        }

        def->turret_norm = normal;
        // Normalized before the matrix is built, as the matrix takes its direction from this
        // vector.
        vm_vec_normalize_in_place(&def->turret_norm);
        vm_vector_2_matrix(&def->turret_matrix, &def->turret_norm);
        def->turret_gun_submodel = gun;
        if (points > MAX_TFP) {
            report_warning(LOCATION, "Model %s has %i turret firing points on subsystem %s, maximum is %i",
                mr.file(), points, def->subobj_name, MAX_TFP);
        }
        if (points == 0) {
            report_warning(LOCATION, "Turret %s in model %s has no firing points.\n", def->subobj_name, mr.file());
        }
        // All the points are read to keep the position right, but only the first MAX_TFP are
        // stored; the count set below is cut to match.
        for (int k = 0; k < points; ++k) {
            const vec3d point = r.read_vector();
            if (k < MAX_TFP) {
                def->turret_firing_points[k] = point;
            }
        }
        def->turret_num_firing_points = points < MAX_TFP ? points : MAX_TFP;
    }
    return true;
}

// A dock's name from its property text, as the bay is named from now on.
void set_dock_name(model_read& mr, dock_bay* bay, int index, const char* props)
{
    const char* key = std::strstr(props, "$name");
    if (key == nullptr) {
        log_printf_category("Model", "model '%s' has no name specified for docking point %d\n", mr.file(), index);
        // The letter follows the index: bay 0 becomes "<unnamed bay A>" and bay 2 "<unnamed bay
        // C>".
        std::snprintf(bay->name, sizeof(bay->name), "<unnamed bay %c>", 'A' + index);
        return;
    }
    const char* position = key + std::strlen("$name");
    model_prop_value(*position != '\0' ? position + 1 : position, bay->name, NAME_LENGTH);
    const std::size_t length = std::strlen(bay->name);
    // The length is tested first, because an empty name has no last character to look at.
    if (length > 0 && is_blank(bay->name[length - 1])) {
        log_printf_category("Model", "model '%s' has trailing whitespace on bay name '%s'; this will be trimmed\n",
            mr.file(), bay->name);
        trim_trailing_blanks(bay->name);
    }
    if (bay->name[0] == '\0') {
        log_printf_category("Model", "model '%s' has an empty name specified for docking point %d\n", mr.file(),
            index);
    }
}

// Reads each bay, names it and then adjusts its slots. The repairs come in a fixed order:
// identical positions are separated first, because the axis between the two slots is needed for
// the test of the normal.
bool read_docks(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    // The least size of a bay is 12 bytes: the property text length, the spline count and the slot
    // count.
    if (!mr.count_fits(r, n, 12)) {
        return false;
    }
    pm->n_docks = n;
    pm->docking_bays.assign(static_cast<std::size_t>(n), dock_bay{});
    for (int i = 0; i < n; ++i) {
        dock_bay* bay = &pm->docking_bays[i];
        char props[MAX_PROP_LEN];
        if (!mr.read_string(r, props, MAX_PROP_LEN)) {
            return false;
        }
        set_dock_name(mr, bay, i, props);

        const int splines = r.read_int();
        if (!mr.count_fits(r, splines, 4)) {
            return false;
        }
        bay->num_spline_paths = splines;
        bay->splines.resize(static_cast<std::size_t>(splines));
        for (int& spline : bay->splines) {
            // Stored unchecked, because the PATH chunk may come after this one;
            // check_cross_references compares the numbers with the path count at the end.
            spline = r.read_int();
        }

        const int slots = r.read_int();
        if (!mr.count_fits(r, slots, 24)) {
            return false;
        }
        // A wrong slot count is reported but does not refuse the model.
        if (slots != MAX_DOCK_SLOTS) {
            report_warning(LOCATION,
                "Model '%s' has %d slots in dock point '%s'; models must have exactly %d slots per dock point.",
                mr.file(), slots, bay->name, MAX_DOCK_SLOTS);
        }
        // Slots past the second are read and dropped.
        bay->num_slots = slots < MAX_DOCK_SLOTS ? slots : MAX_DOCK_SLOTS;
        for (int j = 0; j < slots; ++j) {
            const vec3d pnt = r.read_vector();
            const vec3d norm = r.read_vector();
            if (j >= MAX_DOCK_SLOTS) {
                continue;
            }
            bay->pnt[j] = pnt;
            bay->norm[j] = norm;
            if (vm_vec_mag(&norm) == 0.0f) {
                report_warning(LOCATION, "Model '%s' dock point '%s' has a null normal. ", mr.file(), bay->name);
            }
        }

        // Only earlier bays are compared, and one warning per bay is enough. Both bays stay in the
        // model.
        for (int k = 0; k < i; ++k) {
            if (stricmp_ascii(pm->docking_bays[k].name, bay->name) == 0) {
                report_warning(LOCATION, "Duplicate docking bay name '%s' found on model '%s'!", bay->name,
                    mr.file());
                break;
            }
        }
        // Decided by the start of the name alone, in any case: "Cargo Bay 1" gets the cargo type,
        // and "Main cargo" the other two.
        bay->type_flags = strnicmp_ascii(bay->name, "cargo", 5) == 0 ? DOCK_TYPE_CARGO
                                                                     : (DOCK_TYPE_REARM | DOCK_TYPE_GENERIC);

        if (vm_vec_equal(&bay->pnt[0], &bay->pnt[1])) {
            report_warning(LOCATION,
                "Model '%s' has two identical docking slot positions on docking port '%s'. This is not allowed.  A "
                "new second slot position will be generated.",
                mr.file(), bay->name);
            // Two slots at (5, 0, 20) end up at (5, 0, 20) and (5, 0, 30). Without this shift the
            // difference below would be a null vector, which has no direction.
            bay->pnt[1].z += 10.0f;
        }
        vec3d slot_axis;
        vm_vec_sub(&slot_axis, &bay->pnt[0], &bay->pnt[1]);
        vm_vec_normalize_in_place(&slot_axis);
        // The absolute value is used because the normal may point either way along the axis. For a
        // unit normal, 0.99 means within about 8 degrees of the line through the two slots.
        if (std::fabs(vm_vec_dot_product(&slot_axis, &bay->norm[0])) > 0.99f) {
            report_warning(LOCATION,
                "Model '%s', docking port '%s' has docking slot positions that lie on the same axis as the docking "
                "normal.  This will cause a NULL VEC crash when docked to another ship.  A new docking normal will "
                "be generated.",
                mr.file(), bay->name);
            const float quarter = PI / 2.0f;
            const euler_angles turn = {quarter, quarter, quarter};
            matrix m;
            vm_matrix_from_angles(&m, &turn);
            vec3d rotated;
            // Rotates into a separate vector, so the source is not overwritten while it is being
            // read. Only the first slot's normal is replaced.
            vm_vec_rotate_by(&rotated, &bay->norm[0], &m);
            bay->norm[0] = rotated;
        }
    }
    return true;
}

// A thruster bank's engine wash link: "$engine_subsystem=" names the engine.
void link_engine_wash(model_read& mr, thruster_bank* bank, const char* props)
{
    const char* key = props[0] != '\0' ? std::strstr(props, "$engine_subsystem=") : nullptr;
    if (key == nullptr) {
        return;
    }
    // The name is all the text after the key, less one leading '$': "$engine_subsystem=$engine01"
    // looks for "engine01".
    const char* engine = key + std::strlen("$engine_subsystem=");
    if (*engine == '$') {
        ++engine;
    }
    log_printf_category("wash", "Ship %s with engine wash associated with subsys %s\n", mr.file(), engine);
    for (int i = 0; i < mr.n_subsystems && mr.subsystems != nullptr; ++i) {
        const subsystem_definition& def = mr.subsystems[i];
        if (compare_ignoring_plural(def.subobj_name, engine) == 0) {
            bank->submodel_num = def.subobj_num;
            bank->engine_wash = def.engine_wash;
            // Depends on n_thrusters, which read_thrusters sets before its loop. With a single
            // bank, subsystem_index keeps its default.
            if (mr.pm->n_thrusters >= 2) {
                bank->subsystem_index = i;
            }
            return;
        }
    }
    // Without a subsystem table there is nothing to match against, so a missing engine is reported
    // only when a table was given.
    if (mr.n_subsystems > 0 && mr.subsystems != nullptr) {
        report_warning(LOCATION,
            "Inconsistent model: Engine wash engine subsystem does not match any ship subsytem names for ship model "
            "%s",
            mr.file());
    }
}

bool read_thrusters(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    if (!mr.count_fits(r, n, 4)) {
        return false;
    }
    pm->n_thrusters = n;
    pm->thrusters.assign(static_cast<std::size_t>(n), thruster_bank{});
    for (thruster_bank& bank : pm->thrusters) {
        const int points = r.read_int();
        // A point takes 28 bytes: position and normal of 12 each and a radius of 4. Before version
        // 2005 the radius is not stored, which leaves 24.
        if (!mr.count_fits(r, points, pm->version >= 2005 ? 28 : 24)) {
            return false;
        }
        bank.num_points = points;
        // From version 2117 on, a property text stands between the point count and the points. It
        // uses up some of the bytes counted above, so a body that is too short for both shows up
        // as an overrun.
        if (pm->version >= 2117) {
            char props[MAX_PROP_LEN];
            if (!mr.read_string(r, props, MAX_PROP_LEN)) {
                return false;
            }
            link_engine_wash(mr, &bank, props);
        }
        bank.points.assign(static_cast<std::size_t>(points), glow_point{});
        for (glow_point& point : bank.points) {
            point.pnt = r.read_vector();
            point.norm = read_unit_vector(r);
            // Older files have no radius field, so every point gets 1.
            point.radius = pm->version >= 2005 ? r.read_float() : 1.0f;
        }
    }
    return true;
}

void load_glow_texture(model_read& mr, glow_point_bank* bank, int index, const char* props)
{
    const char* key = props[0] != '\0' ? std::strstr(props, "$glow_texture=") : nullptr;
    const char* name = key != nullptr ? key + std::strlen("$glow_texture=") : "";
    if (*name == '$') {
        ++name;
    }
    if (*name == '\0') {
        // A missing texture is not fatal: both bitmaps keep the -1 that read_glow_banks has given
        // them.
        report_warning(LOCATION, "No glow point texture for bank '%d' referenced by model '%s'\n", index, mr.file());
        return;
    }
    bank->bitmap = model_bitmap_load(name, false);
    if (bank->bitmap >= 0) {
        log_printf_category("Model", "Glow point bank %i texture num is %d for '%s'\n", index, bank->bitmap,
            mr.file());
    } else {
        report_warning(LOCATION, "Couldn't open glowpoint texture '%s'\nreferenced by model '%s'\n", name, mr.file());
    }
    // For a texture named "blue" this looks for "blue-neb".
    const std::string nebula = std::string(name) + "-neb";
    bank->nebula_bitmap = model_bitmap_load(nebula.c_str(), false);
    if (bank->nebula_bitmap >= 0) {
        log_printf_category("Model", "Glow point bank %i nebula texture num is %d for '%s'\n", index,
            bank->nebula_bitmap, mr.file());
    } else {
        // Falls back to the normal texture, which may itself be -1 if it could not be loaded.
        bank->nebula_bitmap = bank->bitmap;
        log_printf_category("Model",
            "Glow point bank nebula texture not found for '%s', using normal glowpoint texture instead\n", mr.file());
    }
}

bool read_glow_banks(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    // The least size of a bank is 32 bytes: seven numbers of 4 each and the length of the property
    // text.
    if (!mr.count_fits(r, n, 32)) {
        return false;
    }
    pm->num_glow_point_banks = n;
    pm->glow_point_banks.assign(static_cast<std::size_t>(n), glow_point_bank{});
    for (int i = 0; i < n; ++i) {
        glow_point_bank& bank = pm->glow_point_banks[i];
        bank.display_time = r.read_int();
        bank.on_time = r.read_int();
        bank.off_time = r.read_int();
        bank.parent_submodel = r.read_int();
        if (!mr.submodel_fits("the glow point bank's parent", bank.parent_submodel, -1)) {
            return false;
        }
        bank.detail_level = r.read_int();
        bank.type = r.read_int();
        const int points = r.read_int();
        char props[MAX_PROP_LEN];
        if (!mr.read_string(r, props, MAX_PROP_LEN)) {
            return false;
        }
        // The point count is read before the text but checked after it, when the bytes left are
        // those for the points, 28 each.
        if (!mr.count_fits(r, points, 28)) {
            return false;
        }
        bank.num_points = points;
        bank.is_on = true;
        // Has to be set before the texture is loaded, because load_glow_texture returns early
        // without touching the bitmaps when no texture is named.
        bank.bitmap = -1;
        bank.nebula_bitmap = -1;
        load_glow_texture(mr, &bank, i, props);

        bank.points.assign(static_cast<std::size_t>(points), glow_point{});
        for (glow_point& point : bank.points) {
            point.pnt = r.read_vector();
            point.norm = r.read_vector();
            // A null normal has no direction to normalize, so it is stored as an exact zero
            // vector.
            if (vm_vec_is_null(&point.norm)) {
                point.norm = vmd_zero_vector;
            } else {
                vm_vec_normalize_in_place(&point.norm);
            }
            point.radius = r.read_float();
        }
    }
    return true;
}

// Reads the insignia into fixed-size tables, so faces and vertices are held to their limits before
// anything is stored. For each insignia the vertices come first, then the offset, then the faces
// that refer to the vertices.
bool read_insignia(model_read& mr, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    const int n = r.read_int();
    if (n > MAX_MODEL_INSIGNIAS) {
        return mr.refuse_limit("insignia", n, MAX_MODEL_INSIGNIAS);
    }
    if (!mr.count_fits(r, n, 12)) {
        return false;
    }
    pm->num_insignia = n;
    for (int i = 0; i < n; ++i) {
        insignia& ins = pm->insignia[i];
        ins.detail_level = r.read_int();
        // Reported only; the value is kept as read.
        if (ins.detail_level < 0) {
            report_warning(LOCATION, "Model '%s': insignia uses an invalid LOD (%i)\n", mr.file(), ins.detail_level);
        }
        const int faces = r.read_int();
        // A negative face count passes this test and is caught by the count_fits call after the
        // offset.
        if (faces > MAX_INS_FACES) {
            return mr.refuse_limit("insignia faces", faces, MAX_INS_FACES);
        }
        const int verts = r.read_int();
        if (verts > MAX_INS_VECS) {
            return mr.refuse_limit("insignia vertices", verts, MAX_INS_VECS);
        }
        if (!mr.count_fits(r, verts, 12)) {
            return false;
        }
        for (int k = 0; k < verts; ++k) {
            ins.vertices[k] = r.read_vector();
        }
        ins.offset = r.read_vector();
        // A face takes 36 bytes: three corners, each with a vertex number, a u and a v of 4 bytes.
        if (!mr.count_fits(r, faces, 36)) {
            return false;
        }
        ins.num_faces = faces;
        for (int f = 0; f < faces; ++f) {
            for (int k = 0; k < 3; ++k) {
                ins.faces[f][k] = r.read_int();
                // Must come before the normal is worked out below, where these numbers are used as
                // indices into the vertices.
                if (ins.faces[f][k] < 0 || ins.faces[f][k] >= verts) {
                    return mr.refuse_index("the insignia corner", ins.faces[f][k], 0, verts - 1);
                }
                ins.u[f][k] = r.read_float();
                ins.v[f][k] = r.read_float();
            }
            vec3d normal;
            // The normal is not in the file but is derived from the three corners, so their order
            // decides which way the face points.
            vm_vec_perp(&normal, &ins.vertices[ins.faces[f][0]], &ins.vertices[ins.faces[f][1]],
                &ins.vertices[ins.faces[f][2]]);
            vm_vec_normalize_in_place(&normal);
            ins.normals[f] = normal;
        }
    }
    return true;
}

// Passes the chunk to its handler. False refuses the whole model; a chunk that is merely unknown
// gives true. The body is already in memory, so a handler that leaves bytes unread does not
// disturb the next chunk.
bool read_chunk(model_read& mr, int id, chunk_reader& r)
{
    polygon_model* pm = mr.pm;
    switch (id) {
    case ID_HDR2:
        return read_header(mr, r);
    case ID_OBJ2:
        return read_submodel(mr, r);
    case ID_TXTR:
        return read_textures(mr, r);
    case ID_SPCL:
        return read_special_points(mr, r);
    case ID_PATH:
        return read_paths(mr, r);
    case ID_SHLD:
        return read_shield(mr, r);
    case ID_SLDC:
        return read_shield_tree(mr, r);
    case ID_EYE:
        return read_eyes(mr, r);
    case ID_GPNT:
        return read_weapon_banks(mr, r, &pm->n_guns, &pm->gun_banks);
    case ID_MPNT:
        return read_weapon_banks(mr, r, &pm->n_missiles, &pm->missile_banks);
    // Both turret chunks have the same layout and fill the same fields of the subsystem table.
    case ID_TGUN:
    case ID_TMIS:
        return read_turrets(mr, r);
    case ID_DOCK:
        return read_docks(mr, r);
    case ID_FUEL:
        return read_thrusters(mr, r);
    case ID_GLOW:
        return read_glow_banks(mr, r);
    case ID_ACEN:
        pm->autocenter = r.read_vector();
        // The header assigns the flags as a whole, so this bit lasts only if the header has been
        // read before.
        pm->flags |= PM_FLAG_HAS_AUTOCENTER;
        return true;
    case ID_INSG:
        return read_insignia(mr, r);
    // The whole body is the text, with no length field in front. The length is therefore passed
    // along instead of relying on a terminator.
    case ID_PINF: {
        const int length = r.remaining();
        const ubyte* text = r.take(length);
        pm->debug_info.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        pm->debug_info_size = length;
        return true;
    }
    // A known tag whose content is not used; it is listed so that it is not logged as unknown.
    case ID_GRID:
        return true;
    default:
        // Prints the id one byte at a time from the lowest up, which is the order of the letters
        // in the file.
        log_printf("Unknown chunk <%c%c%c%c>, len = %d\n", id & 0xFF, (id >> 8) & 0xFF, (id >> 16) & 0xFF,
            (id >> 24) & 0xFF, r.remaining());
        return true;
    }
}

// What can only be checked once every chunk is in: the model has submodels,
// no submodel is its own ancestor or nests deeper than MAX_SUBMODEL_DEPTH,
// and the bays name paths that exist.
bool check_cross_references(model_read& mr)
{
    polygon_model* pm = mr.pm;
    // read_header refuses such a count itself, so this covers a read in which no header chunk has
    // set one.
    if (pm->n_models < 1) {
        report_warning(LOCATION, "Model <%s>: Models without any submodels are not supported!", mr.file());
        return false;
    }
    // Each submodel's level (1 for one without a parent), found once: a walk
    // up a parent chain stops at a submodel whose level is known, so the
    // check takes time in proportion to the submodels however deep they nest.
    constexpr int unknown = 0;
    // Cannot be mistaken for a level, as levels start at 1.
    constexpr int on_walk = -1;
    std::vector<int> level(static_cast<std::size_t>(pm->n_models), unknown);
    std::vector<int> walk;
    for (int i = 0; i < pm->n_models; ++i) {
        walk.clear();
        int p = i;
        // Stops above a submodel without a parent, at a known level or at a submodel of this same
        // walk. With the parents 1, 2 and -1, the walk from submodel 0 visits 0, 1 and 2; the
        // later walks from 1 and 2 end at once.
        while (p >= 0 && level[static_cast<std::size_t>(p)] == unknown) {
            level[static_cast<std::size_t>(p)] = on_walk;
            walk.push_back(p);
            p = pm->submodel[p].parent;
        }
        // Finished walks have their marks replaced by levels, so a mark met here belongs to this
        // walk and means a loop. With the parents 1 and 0, the walk from 0 goes to 1 and comes
        // back to 0.
        if (p >= 0 && level[static_cast<std::size_t>(p)] == on_walk) {
            report_warning(LOCATION, "Submodel '%s' of model '%s' is its own ancestor; the model is not loaded.\n",
                pm->submodel[p].name, mr.file());
            return false;
        }
        int at = p >= 0 ? level[static_cast<std::size_t>(p)] : 0;
        // Goes back down from the topmost submodel, adding one for each step. In the example of 0,
        // 1 and 2 above, submodel 2 gets level 1, submodel 1 gets 2 and submodel 0 gets 3.
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
            level[static_cast<std::size_t>(*it)] = ++at;
        }
        // Here at is the level of submodel i itself, whether it was just worked out or known from
        // an earlier walk.
        if (at > MAX_SUBMODEL_DEPTH) {
            report_warning(LOCATION,
                "Submodel '%s' of model '%s' nests %d levels deep where at most %d are supported; the model is not "
                "loaded.\n",
                pm->submodel[i].name, mr.file(), at, MAX_SUBMODEL_DEPTH);
            return false;
        }
    }
    // The name still shows the last chunk of the file, while the warning below is about the docks.
    std::strcpy(mr.chunk_name, "DOCK");
    for (const dock_bay& bay : pm->docking_bays) {
        for (int spline : bay.splines) {
            // With no paths in the model, any spline number is refused.
            if (spline < 0 || spline >= pm->n_paths) {
                return mr.refuse_index("the docking path", spline, 0, pm->n_paths - 1);
            }
        }
    }
    return true;
}

} // namespace

// Gives 1 for a loaded model, 0 for a version outside the accepted range and -1 for other
// failures. error_mode decides only how a file that cannot be opened is reported: 1 as an error, 0
// as a warning, and other values not at all. After a failure the record may be partly filled.
int read_model_file(polygon_model* pm, const char* filename, int n_subsystems, subsystem_definition* subsystems,
    int error_mode)
{
    trace_scope_guard trace(tracing::ReadModelFile);

    // Owned by the guard from here on, so the early returns below need no close of their own.
    model_file file(cfile_open(LOCATION, filename, "rb", CFILE_NORMAL, CF_TYPE_MODELS));
    cfile_stream* fp = file.get();
    if (fp == nullptr) {
        if (error_mode == 1) {
            report_error(LOCATION, "Can't open model file <%s>", filename);
        } else if (error_mode == 0) {
            report_warning(LOCATION, "Can't open model file <%s>", filename);
        }
        return -1;
    }

    const int position = cftell(fp);
    cfile_seek(fp, 0, CF_SEEK_SET);
    // The checksum goes into a global and is taken from the start of the file, before its contents
    // are judged; a file that is refused later has changed it all the same.
    cfile_compute_checksum(fp, nullptr, &Model_checksum);
    cfile_seek(fp, position, CF_SEEK_SET);
    // Reading starts at byte 0, wherever the checksum has left the position.
    cfile_seek(fp, 0, CF_SEEK_SET);
    const int file_size = cfilelength(fp);

    if (cfile_read_int(fp) != MODEL_MAGIC) {
        report_warning(LOCATION, "Bad ID in model file <%s>", filename);
        return -1;
    }
    const int version = cfile_read_int(fp);
    if (version < MODEL_VERSION_MIN || version >= MODEL_VERSION_END) {
        report_warning(LOCATION, "Bad version (%d) in model file <%s>", version, filename);
        return 0;
    }

    // The record is first touched here, so a file with a bad id or version leaves it as it was.
    pm->version = version;
    std::strncpy(pm->filename, filename, FILESPEC_LENGTH - 1);
    // strncpy adds no terminator when the name fills the buffer. The name is set before the chunks
    // because the handlers take it from the record for their warnings.
    pm->filename[FILESPEC_LENGTH - 1] = '\0';
    // The chunks that fill these parts may be absent from a file, so they are cleared here to keep
    // an earlier load of the same record from showing through.
    for (eye& e : pm->eyes) {
        e = eye{};
    }
    pm->num_insignia = 0;
    pm->num_glow_point_banks = 0;
    pm->shield_tree_data.clear();
    pm->shield_tree_size = 0;

    model_read mr{pm, n_subsystems, subsystems, file_size, {}};
    // One buffer serves all the chunks, and its contents are lost with the next one; handlers have
    // to copy whatever they keep.
    std::vector<ubyte> body;
    int id = cfile_read_int(fp);
    int length = cfile_read_int(fp);
    while (!cfile_eof(fp)) {
        for (int k = 0; k < 4; ++k) {
            const char c = static_cast<char>((id >> (8 * k)) & 0xFF);
            // An id from a damaged file can hold any bytes, so those that are not printable are
            // shown as '?' in the warnings.
            mr.chunk_name[k] = c >= 0x20 && c < 0x7F ? c : '?';
        }
        mr.chunk_name[4] = '\0';
        // Compared with the bytes left in the file before the buffer is resized, so a damaged
        // length cannot ask for a huge allocation. At position 900 of a 1000-byte file, 100 is
        // accepted and 101 is refused.
        if (length < 0 || length > file_size - cftell(fp)) {
            report_warning(LOCATION,
                "Chunk <%s> of model file <%s> has a length of %d bytes, which does not fit in the file; the model "
                "is not loaded.\n",
                mr.chunk_name, filename, length);
            return -1;
        }
        body.resize(static_cast<std::size_t>(length));
        if (length > 0 && cfread(body.data(), 1, length, fp) != length) {
            report_warning(LOCATION, "Model file <%s> could not be read to its end; the model is not loaded.\n",
                filename);
            return -1;
        }
        chunk_reader reader(body.data(), length);
        if (!read_chunk(mr, id, reader)) {
            return -1;
        }
        // Makes up for the reads that handlers do not check: missing fields were read as 0 and may
        // have passed every test, and here the model is refused after all. Bytes left over at the
        // end of a body are accepted.
        if (reader.overrun()) {
            report_warning(LOCATION,
                "Chunk <%s> of model file <%s> ends before its data does; the model is not loaded.\n", mr.chunk_name,
                filename);
            return -1;
        }
        // The body was read whole, so the file already stands at the next chunk, however much of
        // the body the handler used.
        id = cfile_read_int(fp);
        length = cfile_read_int(fp);
    }

    // Runs only after the last chunk, because parents and paths may be defined later in the file
    // than the entries that refer to them.
    if (!check_cross_references(mr)) {
        return -1;
    }
    return 1;
}

// Writes the seed corpus of every fuzz target: small well-formed images of
// each layout the readers handle, made by the same writers as the test
// fixtures. usage: fuzz_seeds <output folder> (one sub-folder per target).
#include "aniwriter.h"
#include "imagewriters.h"
#include "load_name_missions.h"
#include "mediawriter.h"
#include "mission_writer_variants.h"
#include "missionsave_fixtures.h"
#include "modelwriter.h"
#include "samples.h"
#include "sexp/sexp_text.h"
#include "short_call_missions.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace iw = imagewriters;

namespace {

std::filesystem::path Seeds_root;

void seed(const char* target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder = Seeds_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The text repeated count times.
std::string repeated(const std::string& text, std::size_t count)
{
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

std::vector<uint8_t> pattern(std::size_t size, int step)
{
    std::vector<uint8_t> out(size);
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<uint8_t>(i * step);
    }
    return out;
}

iw::PngImage png(uint32_t w, uint32_t h, int colour, int depth, std::size_t channels)
{
    iw::PngImage image;
    image.width = w;
    image.height = h;
    image.colour = colour;
    image.bit_depth = depth;
    image.samples = pattern(w * h * channels * (depth == 16 ? 2 : 1), 37);
    if (depth < 8) {
        for (auto& s : image.samples) {
            s = static_cast<uint8_t>(s % (1 << depth));
        }
    }
    return image;
}

iw::ApngFrame frame(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t dispose, uint8_t blend, int step)
{
    iw::ApngFrame f;
    f.x = x;
    f.y = y;
    f.width = w;
    f.height = h;
    f.dispose = dispose;
    f.blend = blend;
    f.rgba = pattern(w * h * 4, step);
    return f;
}

void png_seeds()
{
    seed("png", "rgba.png", iw::png_encode(png(4, 3, iw::PNG_RGBA, 8, 4)));
    iw::PngImage palette = png(4, 2, iw::PNG_PALETTE, 8, 1);
    for (auto& s : palette.samples) {
        s %= 3;
    }
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}};
    palette.transparency = {0, 128};
    seed("png", "palette.png", iw::png_encode(palette));
    seed("png", "grey.png", iw::png_encode(png(5, 2, iw::PNG_GREY, 8, 1)));
    seed("png", "grey2.png", iw::png_encode(png(5, 2, iw::PNG_GREY, 2, 1)));
    seed("png", "rgb16.png", iw::png_encode(png(3, 3, iw::PNG_RGB, 16, 3)));
    iw::PngImage interlaced = png(9, 9, iw::PNG_GREY_ALPHA, 8, 2);
    interlaced.interlaced = true;
    seed("png", "interlaced.png", iw::png_encode(interlaced));
}

void apng_seeds()
{
    iw::ApngImage anim;
    anim.width = 4;
    anim.height = 4;
    anim.frames = {frame(0, 0, 4, 4, 2, 0, 3), frame(1, 1, 2, 2, 1, 1, 5), frame(2, 0, 2, 3, 2, 1, 7),
                   frame(0, 0, 4, 4, 0, 1, 11)};
    anim.frames[1].delay_num = 0;
    anim.frames[1].delay_den = 0;
    seed("apng", "modes.png", iw::apng_encode(anim));
    anim.hidden_default_image = true;
    anim.default_image = pattern(4 * 4 * 4, 13);
    seed("apng", "hidden.png", iw::apng_encode(anim));

    iw::ApngImage palette;
    palette.width = 2;
    palette.height = 2;
    palette.paletted = true;
    palette.palette = {{{255, 0, 0}}, {{0, 255, 0}}};
    palette.transparency = {0};
    iw::ApngFrame f;
    f.width = 2;
    f.height = 2;
    f.rgba = {0, 1, 1, 0};
    palette.frames = {f, f};
    seed("apng", "palette.png", iw::apng_encode(palette));
}

void dds_seeds()
{
    seed("dds", "dxt1_mips.dds", iw::dds_encode(iw::dds_compressed(16, 16, "DXT1", 5), iw::dds_payload(128 + 32 + 8 * 3)));
    seed("dds", "dxt3.dds", iw::dds_encode(iw::dds_compressed(8, 4, "DXT3", 1), iw::dds_payload(32)));
    seed("dds", "dxt5_cube.dds", iw::dds_encode(iw::dds_compressed(4, 4, "DXT5", 1, true), iw::dds_payload(96)));
    iw::DdsImage bc7 = iw::dds_compressed(4, 4, "DX10", 1);
    bc7.dxgi_format = 98;
    seed("dds", "bc7.dds", iw::dds_encode(bc7, iw::dds_payload(16)));
    seed("dds", "rgba_mips.dds", iw::dds_encode(iw::dds_uncompressed(4, 2, 32, 3), iw::dds_payload(32 + 8 + 4)));
    seed("dds", "rgb_cube.dds", iw::dds_encode(iw::dds_uncompressed(2, 2, 24, 1, true), iw::dds_payload(72)));
}

void tga_seeds()
{
    const struct {
        const char* name;
        int bpp;
        bool top_down;
        bool rle;
        bool footer;
    } layouts[] = {
        {"bottom_up24.tga", 24, false, false, false}, {"top_down32.tga", 32, true, false, false},
        {"rle24.tga", 24, false, true, false},        {"rle16.tga", 16, true, true, false},
        {"raw16.tga", 16, false, false, false},       {"footer32.tga", 32, false, true, true},
    };
    for (const auto& l : layouts) {
        iw::TgaImage image;
        image.width = 5;
        image.height = 3;
        image.bpp = l.bpp;
        image.top_down = l.top_down;
        image.rle = l.rle;
        image.footer = l.footer;
        image.pixels = pattern(5 * 3 * l.bpp / 8, 1);
        // Some repeats for the run packets.
        for (std::size_t i = 0; i < image.pixels.size() / 2; ++i) {
            image.pixels[i] = 9;
        }
        seed("tga", l.name, iw::tga_encode(image));
    }
}

void pcx_seeds()
{
    iw::PcxImage image;
    image.width = 7;
    image.height = 3;
    image.indices = pattern(21, 3);
    for (int i = 0; i < 768; ++i) {
        image.palette[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    }
    image.palette[4] = 255;
    image.palette[3] = image.palette[5] = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        image.indices[i] = 200;
    }
    // The last byte of a seed picks the depth the fuzz target reads at.
    const std::string bytes = iw::pcx_encode(image);
    seed("pcx", "odd.pcx", bytes);
    image.bytes_per_line = 10;
    const std::string padded = iw::pcx_encode(image);
    for (char last = 0; last < 5; ++last) {
        std::string copy = padded;
        copy.back() = last;
        seed("pcx", "padded" + std::to_string(static_cast<int>(last)) + ".pcx", copy);
    }
}

void jpg_seeds()
{
    seed("jpg", "colour.jpg", iw::jpeg_encode(16, 8, 3, pattern(16 * 8 * 3, 7), 80));
    seed("jpg", "grey.jpg", iw::jpeg_encode(9, 9, 1, pattern(81, 5), 90));
}

void ani_seeds()
{
    // Frames of 6 x 4 indices that change a little from frame to frame, so
    // the skipping methods have unchanged pixels to skip.
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> frame(24);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = static_cast<uint8_t>(i < 8 ? 238 : (i + f * (i % 3 == 0 ? 1 : 0)) % 200);
        }
        frames.push_back(frame);
    }
    aniwriter::Header header;
    header.width = 6;
    header.height = 4;
    header.fps = 10;
    for (int v = 0; v < 256; ++v) {
        header.palette[v * 3] = static_cast<uint8_t>(v);
        header.palette[v * 3 + 1] = static_cast<uint8_t>(255 - v);
        header.palette[v * 3 + 2] = static_cast<uint8_t>(v * 7);
    }
    header.keys = {{0, 0}, {2, 0}};
    for (int version = 0; version <= 2; ++version) {
        for (int method = aniwriter::METHOD_RLE; method <= aniwriter::METHOD_STD_NOSKIP; ++method) {
            header.version = static_cast<int16_t>(version);
            std::string file;
            if (aniwriter::build_frames(header, method, frames, file)) {
                seed("ani", "v" + std::to_string(version) + "_m" + std::to_string(method) + ".ani", file);
            }
        }
    }
}

} // namespace

// A model with a part of every kind the reader knows, so that mutations
// reach every chunk handler.
modelwriter::Model every_part_model(int version)
{
    namespace mw = modelwriter;
    mw::Model model = mw::sample_wedge();
    model.version = version;
    model.textures.push_back("Fighter-Trans");
    model.debris = {1};
    model.cross_sections = {{1, 2}};
    model.lights = {{{0, 1, 0}, 1}};
    mw::Submodel turret;
    turret.name = "turret01";
    turret.parent = 0;
    turret.properties = "$special=subsystem\n$fov=120\n$rotate=4\n$stepped\n$uvec=0,1,0\n$fvec=0,0,1";
    turret.movement_type = mw::MOVEMENT_ROTATE;
    turret.movement_axis = mw::AXIS_Y;
    turret.add_box({-1, 0, -1}, {1, 1, 1});
    model.submodels.push_back(turret);
    mw::Submodel arm;
    arm.name = "turret01-arm";
    arm.parent = 2;
    arm.properties = "$detail_box:1\n$box_min: 1,2,3\n$dumb_rotate_time=2";
    arm.movement_axis = mw::AXIS_OTHER;
    arm.add_triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    model.submodels.push_back(arm);
    model.special_points = {{"$engine", "$special=subsystem", {0, 0, -10}, 2}, {"$split", "", {0, 0, 1}, 1},
        {"$shield", "$special=shieldpoint", {0, 1, 0}, 1}};
    model.paths = {{"$bay01", "$turret01", {{{0, 0, 0}, 1, {2}}, {{0, 0, 10}, 1, {}}}}};
    model.docks[0].paths = {0};
    model.gun_banks = {{{{{0, 0, 12}, {0, 0, 1}}}}};
    model.missile_banks = model.gun_banks;
    mw::Turret gun;
    gun.base = 2;
    gun.gun = 3;
    gun.firing_points = {{0, 1, 0}, {0, 1, 1}};
    model.gun_turrets = {gun};
    model.missile_turrets = {gun};
    model.thrusters = {{"$engine_subsystem=$engine", {{{0, 0, -10}, {0, 0, -1}, 2}}}};
    mw::GlowBank glow;
    glow.properties = "$glow_texture=glow";
    glow.points = {{{1, 1, 1}, {0, 1, 0}, 1}};
    model.glow_banks = {glow};
    model.autocenter = mw::Vec3{0, 0, 1};
    mw::Insignia ins;
    ins.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    ins.faces = {{{0, 1, 2}, {0, 0, 1}, {0, 1, 0}}};
    model.insignia = {ins};
    model.debug_info = std::string("debug text");
    model.extra_chunks = {{"GRID", "grid"}};
    model.shield_tree = true;
    return model;
}

void model_seeds()
{
    namespace mw = modelwriter;
    seed("model", "wedge.pof", mw::encode(mw::sample_wedge()));
    seed("model", "box.pof", mw::encode(mw::sample_box()));
    mw::Model node = mw::sample_subspacenode();
    node.submodels[0].leaf_polygons = 8;
    seed("model", "node-split.pof", mw::encode(node));
    for (int version : {1902, 2004, 2117}) {
        seed("model", "every-part-" + std::to_string(version) + ".pof", mw::encode(every_part_model(version)));
    }
    // Submodels each the child of the one before, past the bound of levels,
    // and in a loop.
    mw::Model chain = mw::sample_box();
    std::vector<int32_t> parents{-1};
    for (int i = 1; i < 4000; ++i) {
        mw::Submodel link;
        link.name = "s" + std::to_string(i);
        link.parent = -1;
        link.radius = 1.0f;
        chain.submodels.push_back(link);
        parents.push_back(i - 1);
    }
    std::string file = mw::encode(chain);
    mw::relink_parents(file, parents);
    seed("model", "deep-chain.pof", file);
    mw::patch_int(file, mw::find_chunk(file, "OBJ2") + 16, static_cast<int32_t>(parents.size()) - 1);
    seed("model", "looped-chain.pof", file);
}

// The built-in team and species tables and the sample tables, and a few
// fixtures of their odder tokens.
void table_seeds()
{
    const char* const files[] = {
        "code/def_files/files/data/tables/iff_defs.tbl",
        "code/def_files/files/data/tables/species_defs.tbl",
        "sample/data/tables/weapons.tbl",
        "sample/data/tables/sample-wep.tbm",
        "sample/data/tables/species.tbl",
        "sample/data/tables/sounds.tbl",
        "code/def_files/files/data/tables/objecttypes.tbl",
        "sample/data/tables/ships.tbl",
        "sample/data/tables/sample-shp.tbm",
        "sample/data/tables/armor.tbl",
        "sample/data/tables/weapon_expl.tbl",
        "sample/data/tables/messages.tbl",
        "sample/data/tables/icons.tbl",
        "sample/data/players/hud_3.hcf",
        "sample/data/tables/fireball.tbl",
        "sample/data/tables/stars.tbl",
        "sample/data/tables/nebula.tbl",
        "sample/data/tables/lightning.tbl",
        "sample/data/tables/ai.tbl",
        "sample/data/tables/sample-aip.tbm",
        "code/def_files/files/ai_profiles.tbl",
        "sample/data/tables/music.tbl",
        "sample/data/tables/cutscenes.tbl",
        "code/def_files/files/data/tables/controlconfigdefaults.tbl",
        "sample/data/tables/medals.tbl",
    };
    for (const char* file : files) {
        std::ifstream in(std::string(KEST_SOURCE_ROOT) + "/" + file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seed("tables", std::filesystem::path(file).filename().string(), text);
    }
    seed("tables", "hud_gauges_odd.tbl",
        "$Max Escort Ships: 99\n$Length Unit Multiplier: -1\n$Reticle Style: MV1\nskipped\n#Gauge Config\n"
        "$Ships: (\"Nobody\")\n$Base: 640 480\n$Gauges:\n+Lag: default\n$End Gauges\n#End\n"
        "#Gauge Config\n$Base: 1024 768\n$Required Aspect: Wide Screen\n$Gauges:\n$End Gauges\n#End\n"
        "#Gauge Config\n$Base: 1024 768\n$Gauges:\n+Custom:\nPosition: 1 2\nName: c\nText: t\nGauge Type: RADAR\n"
        "Filename: none\n+Lag:\nOrigin: (0.5, 2)\nOffset: 4 5\nCockpit Target: x\nDisplay Size: 9 9\nOffset: 1 1\n"
        "+Scripted Gauge: default\nName: a very long name that goes past thirty-one characters\n"
        "+Kills: default\ngarbage\n$End Gauges\n#End\n");
    seed("tables", "controls_odd.tbl",
        "#ControlConfigOverride\n$Name: default\n$Bind Name: Turn Left\n  $Key Default: KEY_PAUSE\n"
        "  $Key Mod Shift: 1\n  $Joy Default: 99\n  $Category: NOPE\n  $Text: Steer\n  $Has XStr: 1\n"
        "  $Type: CC_TYPE_CONTINUOUS\n  +Disable\n  $Disable: no\n$Bind Name: Nothing\n  $Key Default: KEY_A\n"
        "$Bind Name: Steer\n  $Key Default: NONEXYZ\n#End\n#ControlConfigPreset\n$Name: P\n"
        "$Bind Name: Steer\n  $Key Default: KEY_SHIFTED\n#End\n#ControlConfigPreset\n$Name: P\n#End\n");
    seed("tables", "mainhall.tbl",
        "$Num Resolutions: 2\n$Main Hall\n+Name: Atrium\n+Cheat String: c\n+Anim To Change: a\n"
        "+Anim To Change To: b\n+Num Intercom Sounds: 1\n+Intercom delay: 1 2\n+Intercom sound: x\n"
        "+Intercom pan: 0\n+Num Misc Animations: 1\n+Misc anim: m\n+Misc anim delay: 1 2 3\n"
        "+Misc anim coords: 1 2\n+Misc anim mode: 0\n+Misc anim pan: 0\n+Misc anim sounds: 1 s\n"
        "+Misc anim trigger: 2 5 7\n+Num Door Animations: 1\n+Door anim: d\n+Door coords: 1 2 3 4\n"
        "+Door sounds: s\n+Door pan: 0\n+Door mask value: 0x10\n+Door action: Script x()\n+Door key: Q\n"
        "+Door description: default\n+Font: 1\n$Main Hall\n+Name: Other\n$Main Hall\n+Name: Atrium\n"
        "+nocreate\n#End\n");
    seed("tables", "help.tbl",
        "$Overlay\n+resolutions 3\n+font 1 2 3\n+pline 2\n1 2 3 4\n5 6 7 8\n9 10 11 12\n"
        "+text 1 1 2 2 3 3 text\n+right_bracket 1 1 2 2 3 3\n+left_bracket 1 1 2 2 3 3\n$end\n"
        "$OVERLAY\n+resolutions 0\n$end\n");
    // Nesting 100,000 deep: markers around scripting code, the code's own
    // brackets, and block comments opened inside block comments; a level a
    // line, since the credits reader refuses a line longer than the screen
    // (a fault of its own).
    seed("tables", "nested-markers.tbl",
        "#Global Hooks\n$On Game Init: [[\n" + repeated("[[\n", 100000) + repeated("]]\n", 100000) + "]]\n#End\n");
    seed("tables", "nested-code.tbl",
        "#Global Hooks\n$On Game Init: [[\nx = " + repeated("(\n", 100000) + "1" + repeated(")\n", 100000) +
            "]]\n#End\n");
    seed("tables", "nested-comments.tbl", "#Global Hooks\n" + repeated("/*\n", 100000) + "*/\n#End\n");
    seed("tables", "hud_odd.hcf", "+gauge: LEAD INDICATOR\n+RGBA: 300 -1 7\n+Gauge: radar\n+RGBA:\n+Gauge:\n");
    seed("tables", "fireball_slots.tbl",
        "#Start\n$Unique ID: Large Explosion 1\n$Name: a\n+Custom_Fireball 40\n$LOD: 99\n"
        "$Light color: 900, -4, 7\n$Warp glow: g\n$Name: b\n+Warp_Effect\n#End\n");
    seed("tables", "weapon_flags.tbl",
        "#Secondary Weapons\n$Name: S#x\n+nocreate\n$Shockwave Rotation: ( 90, -45, 1e30 )\n"
        "$Lifetime Max: 4\n$Homing: YES\n+Type: JAVELIN\n+Ship Types: ( \"a\" )\n$Swarm: 4\n+SwarmWait: 0.1\n"
        "$Flags: ( \"Spawn A, 99999\" \"beam\" \"beam no whack\" ) +override\n"
        "$Trail:\n+Max Life: 1e20\n+Bitmap: t\n#End\n$Player Weapon Precedence: ( \"S#x\" \"nope\" )\n");
    seed("tables", "weapon_effects.tbl",
        "#Beam Weapons\n$Name: B\n$Piercing Impact Explosion: p\n$Piercing Impact Particles: 2147483647\n"
        "$Spawn Interval: 0.1\n+Delay: -1e38\n$BeamInfo:\n+Miss Factor: 1 2\n$Section:\n+Index: 7\n+remove\n"
        "$Pspew:\n+Index: 9\n$substitute: X\n+period: 2147483647\n+offset: 2147483647\n#End\n"
        "#Muzzle flash types\n$Mflash:\n+name: M\n+blob_name: b\n+blob_offset: 1\n+blob_radius: 2\n#end\n"
        "#Start\n$Name: E\n$LOD: 3\n#End\n");
    seed("tables", "music_odd.tbl",
        "#Soundtrack Start\n$SoundTrack Name: A\n+Cycle: MV1\n+Allied Arrival Overlay: no\n$Name: a.ogg 1\n"
        "$Name: b.ogg, 1e30, -2147483648, 9\n$Name:\n#SoundTrack End\n#Soundtrack Start\n$SoundTrack Name: B\n"
        "+nocreate\n#Menu Music Start\n$Name: M\n$Filename: none.ogg\n$Name: M\n+nocreate\n#Menu Music End\n");
    seed("tables", "sounds_odd.tbl",
        "#Game Sounds Start\n$Name: 1 a.wav, 1, 0.5, 1, 10, 20, 30\n$Name: 2 m_hit.wav, 0, 1, 0, 5, 9\n"
        "$Name: +nocreate 1\n+Entry: b.wav\n+Entry: empty\n+Cycle type: shuffle\n+Volume: (2 -1)\n"
        "+Pitch: (0 0)\n+Limit: 99\n$Name: +nocreate 1\n+Filename: <same>\n+Priority: Loud\n"
        "#Game Sounds End\n#Interface Sounds Start\n$Name: I\n+Filename: empty\n#Interface Sounds End\n"
        "#Flyby Sounds Start\n$Nobody: 0 x.wav, 0, 1, 0\nno tag\n#Flyby Sounds End\n"
        "#Sound Environments Start\n$Name: E\n$Template: missing\n+Decay Time: x\n"
        "+Reflections Pan: ( 9 -9 )\n+Decay HF Limit: 7\n#Sound Environments End\n");
    seed("tables", "stars_odd.tbl",
        "$BitmapX: a\n$Bitmap: a\n#end\n$Sun: s\n$Sunglow: g\n$SunRGBI: 1 1 1 1\n$Flare:\n+FlareCount: 99\n"
        "$FlareTexture1: f\n$FlareTexture2: f\n$FlareGlow1:\n+FlareTexture: 9\n+FlarePos: 1\n+FlareScale: 1\n"
        "$FlareGlow2:\n+FlareTexture: -1\n+FlarePos: 1\n+FlareScale: 1\n#end\nno tag here\n"
        "$Debris: a\n$Debris: b\n$Debris: c\n$Debris: d\n$Debris: e\n#end\n");
    seed("tables", "lightning_odd.tbl",
        "#Bolts begin\n$Bolt: b\n+b_scale: 1e30\n+b_shrink: -1\n+b_poly_pct: 0\n+b_rand: 2\n+b_add: 0\n"
        "+b_strikes: 0\n+b_lifetime: -5\n+b_noise: 0\n+b_emp: 1 1\n+b_texture: t\n+b_glow: g\n+b_bright: 1\n"
        "#Bolts end\n#Storms begin\n$Storm: s\n+bolt: b\n+bolt: b\n+bolt: b\n+bolt: b\n+bolt: b\n+bolt: b\n"
        "+bolt: b\n+bolt: b\n+bolt: b\n+bolt: b\n+bolt: b\n+bolt: x\n+flavor: 1 2 3\n+random_freq: 1 2\n"
        "+random_count: 1 2\n#Storms end\n+Nebula: a\n#end\n+Poof: p\n#end\n");
    seed("tables", "iff_odd.tbl",
        "#IFFs\n$Traitor IFF: A\n$Dimmed IFF brightness: 99\n$Radar Target ID Flags: ( \"blink\" ) +reset\n"
        "$IFF Name: A\n$Color: ( 999, -1 )\n+Sees A As: ( 1, 2, 3 )\n#End\n");
}

// A formula of depth levels: open ... ) around the innermost call.
std::string nested_formula(int depth, const std::string& open, const std::string& innermost)
{
    std::string text;
    for (int level = 1; level < depth; ++level) {
        text += open;
    }
    text += innermost;
    for (int level = 1; level < depth; ++level) {
        text += " )";
    }
    return text;
}

// Formula texts: a variable list, then formulas of every element kind; the
// first byte chooses the editor's reading (odd) or the game's (even).
void sexp_seeds()
{
    const std::string variables = "$Variables:\n(\n\t\t0\t\t\"Waves\"\t\t\"3\"\t\t\"number\"\t\t\"network-variable\"\n"
                                  "\t\t1\t\t\"Leader\"\t\t\"Alpha 1\"\t\t\"string\"\t\t\"save-on-mission-close\"\n"
                                  "\t\t244\t\t\"Hauler\"\t\t\"50\"\t\t\"block\"\n)\n";
    const std::string formulas = "( when \n   ( and ( > @Waves[3] -2 ) ( is-destroyed \"@Leader[Alpha 1]\" \"x (y)\" ) "
                                 "( true ) )\n   ( ( ) ) \n   ( modify-variable @Waves[3] ( + @Waves[3] 1 ) ) \n)\n"
                                 "( ai-chase-any-except 80 \"Alpha 1\" )\n( change-ship-model \"Viper\" \"Alpha 1\" )\n"
                                 "( tech-add-intel-xstr \"Ship A\" 12 )\n( set-skybox-model \"default\" )\n"
                                 "( set-skybox-model \"sky.pof\" )\n( ship-create \"A\" \"Hauler\" 0 0 0 )\n";
    seed("sexp", "editor.txt", std::string(1, '\1') + variables + formulas);
    seed("sexp", "game.txt", std::string(1, '\0') + variables + formulas);
    // Nested to the reader's bound and a level past it, and far past it.
    const std::string deepest = nested_formula(SEXP_MAX_DEPTH, "( not ", "( true )") + "\n" +
                                nested_formula(SEXP_MAX_DEPTH - 1, "( + 1 ", "( + @Waves[3] 1 )") + "\n";
    seed("sexp", "deepest.txt", std::string(1, '\1') + variables + deepest + nested_formula(SEXP_MAX_DEPTH + 1, "( ", "( )"));
    seed("sexp", "deepest_game.txt", std::string(1, '\0') + variables + deepest);
    seed("sexp", "too_deep.txt", std::string(1, '\1') + nested_formula(200000, "(", " true "));
    // One level of 100,000 elements, plain and of bare operators.
    const std::string long_formulas = "( + " + repeated("1 ", 100000) + ")\n( and " + repeated("true ", 100000) + ")\n";
    seed("sexp", "longest.txt", std::string(1, '\1') + long_formulas);
    seed("sexp", "longest_game.txt", std::string(1, '\0') + long_formulas);
}

// Received operator records: one record of a number, a text and a ship, then
// one cut short; the first byte chooses the kinds the items are read as. And
// the record of a stream (a file name, the loop flag, the stream type and a
// variable slot in use by no variable) handed to the sound-from-file replay.
void netsexp_seeds()
{
    const std::string record = std::string("\x02\x29\x00\x00\x0a\x00", 6) + std::string("\xf9\xff\xff\xff", 4) +
                               std::string("\x02\x00Hi", 4) + std::string("\x01\x00\xff", 3);
    const std::string cut = std::string("\x05\x07\x00\x00\x20\x00\x01", 7);
    seed("netsexp", "records.bin", std::string(1, '\0') + record + cut);
    seed("netsexp", "strings.bin", std::string(1, '\3') + record);
    const std::string stream = std::string("\x01\x00x", 3) + std::string(1, '\0') + std::string("\x01\x00\x00\x00", 4) +
                               std::string("\x07\x00\x00\x00", 4);
    const std::string stream_record = std::string("\x01\x00\x00\x00", 4) + static_cast<char>(stream.size()) +
                                      std::string(1, '\0') + stream + "\xff";
    // 246: a replay choice whose first record goes to play-sound-from-file.
    seed("netsexp", "stream_slot.bin", std::string(1, '\xf6') + stream_record);
}

// Transport input: datagrams of every kind, an unknown kind and an empty
// one; address texts of each form the splitter knows.
void nettransport_seeds()
{
    std::string datagrams(1, '\0');
    for (int kind = 0; kind < 7; ++kind) {
        datagrams += std::string(1, '\3') + static_cast<char>(kind) + "ab";
    }
    datagrams += std::string(1, '\1') + std::string(1, '\0');
    seed("nettransport", "datagrams.bin", datagrams);
    seed("nettransport", "v6_port.txt", "\1[fe80::1]:7808");
    seed("nettransport", "v4_port.txt", "\1" "10.0.0.1:7808");
    seed("nettransport", "open_bracket.txt", "\1[fe80::1");
}

// Received network datagrams: reliable-layer packets of every type for a
// connected and a limbo socket, and game datagrams of several packets, each
// under the mode byte that chooses how it is read.
void netpacket_seeds()
{
    const auto rel = [](int type, unsigned seq, const std::string& data) {
        const unsigned length = static_cast<unsigned>(data.size());
        // type, pad, seq, data length, send time 1.0f
        const unsigned char header[10] = {static_cast<unsigned char>(type), 0, static_cast<unsigned char>(seq & 0xFF),
            static_cast<unsigned char>(seq >> 8), static_cast<unsigned char>(length & 0xFF),
            static_cast<unsigned char>(length >> 8), 0, 0, 0x80, 0x3F};
        std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
        bytes += data;
        return std::string(1, static_cast<char>(bytes.size())) + bytes;
    };
    const std::string ack_iamhere = rel(1, 0, std::string("\xBD\xFE", 2));
    const std::string run = rel(2, 1, "second") + rel(2, 0, "first") + rel(6, 0, "") + rel(1, 0, std::string(2, '\0')) +
                            rel(5, 322, "") + rel(2, 149, "far");
    seed("netpacket", "connected.bin", std::string(1, '\0') + run);
    seed("netpacket", "server_limbo.bin", std::string(1, '\1') + rel(7, 0xFEBD, "") + run);
    seed("netpacket", "client_limbo.bin", std::string(1, '\2') + ack_iamhere + run);
    const std::string chat = std::string("\xC3\x05\x00\x03" "abc", 7) + std::string(4, '\0') +
                             std::string(12 + 17 + 18 + 10, '\x01');
    const std::string update = std::string("\xE6\x01", 2) + std::string(18, '\x40') + std::string(3, '\0');
    const std::string join = std::string("\xB1\x07\x00\x00", 4) + std::string(4, '\0') + std::string(57, '\0');
    for (int mode = 3; mode <= 6; ++mode) {
        seed("netpacket", "game" + std::to_string(mode) + ".bin",
            std::string(1, static_cast<char>(mode)) + join + chat + update + std::string("\xAB\x01\x00", 3));
    }

    // The game's join and leave packets, each where its handler acts.
    const auto u16 = [](unsigned value) { return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; };
    const auto u32 = [](unsigned value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    const auto text = [](const std::string& value) { return static_cast<char>(value.size()) + value; };
    const std::string address = std::string(10, '\0') + "\xFF\xFF" + std::string("\x7F\x00\x00\x05", 4) + u16(7808);
    const auto join_request = [&](unsigned flags, const std::string& callsign = "Joiner") {
        return "\xB1" + text("pass") + text(callsign) + text("face.pcx") + text("squad.pcx") + std::string(1, '\x02') +
               static_cast<char>(flags) + u32(0xFFFFFFFF) + u32(5) + u32(2) + "55" + text("Squad");
    };
    const std::string leave = "\xC2\xFF" + u16(9);
    const auto prompt = [&](int code, int mode) {
        return std::string("\x27") + static_cast<char>(code) + static_cast<char>(mode) + text("Joiner");
    };
    const std::string notify = "\xB4\x05" + address + u16(20) + u32(0x1001) + text("Newcomer") + text("face.pcx") +
                               text("squad.pcx") + text("Squad") + '\x01';
    const auto listed = [&](int index, const std::string& name, unsigned flags) {
        return std::string(1, '\0') + static_cast<char>(index) + address + u16(30 + index) + text(name) + text("") +
               text("") + text("") + u32(flags) + u16(0);
    };
    const std::string player_list = "\xBB" + listed(1, "Listed", 0x1001) + listed(4, "Watcher", 0x1081) + "\x01";
    const std::string kick = "\xC2\x02" + u16(12);
    const std::string data_update = "\xC9" + u32(2);
    const std::string disconnect = "\xD9\x02\xFF";
    const std::string accept = "\xB2" + u32(0x1) + text("duel.mv2") + "\x01\x01" + u32(2) + "\x06" + u16(40) + u32(2);
    const std::string deny = "\xB3" + u32(7);
    seed("netpacket", "join_host.bin", "\x07" + join_request(0) + leave);
    seed("netpacket", "join_standalone.bin",
        "\x08" + join_request(1) + prompt(1, 0) + join_request(1) + prompt(2, 0) + join_request(0));
    seed("netpacket", "join_client.bin",
        "\x09" + prompt(0, 1) + notify + player_list + kick + data_update + disconnect);
    seed("netpacket", "join_stranger.bin", "\x0A" + join_request(0) + leave + prompt(1, 0));
    seed("netpacket", "join_answers.bin", "\x0B" + deny + accept);
    // Callsigns that draw as another's, in both text modes: a mark that draws
    // nothing inside, a Latin-1 letter, a decomposed one.
    const std::string alike = join_request(0, "pilot\xe2\x80\x8b" "1") + join_request(0, "Jos\xe9") +
                              join_request(0, "Jose\xcc\x81") + join_request(0, "\xf3\xa0\x84\x80");
    seed("netpacket", "join_alike.bin", "\x07" + alike);
    seed("netpacket", "join_alike_unicode.bin", "\x15" + alike);

    // Joining a mission in progress, respawns and file transfers, each where
    // its handler acts: the joining client hears its server, the host its
    // client.
    const auto u64 = [&](unsigned low, unsigned high) { return u32(low) + u32(high); };
    const std::string ship_list = "\xC6" + std::string(1, '\0') + text("Alpha 1") + u16(1) + u64(0x80000, 0) +
                                  u64(0x47, 0) + u32(0) + u16(0) + u32(1) + std::string(1, '\0') + text("Beta 2") +
                                  u16(7) + u64(0, 0) + u64(0x100, 0) + u32(1) + u16(0xFFFF) + "\x03";
    const std::string ship_update = "\x03" + u16(1) + u64(0x147, 0) + u32(2) + u32(0x42C80000) + u32(0x41200000) +
                                    u32(0x41A00000);
    const std::string grant = "\x04" + u32(2) + std::string(12, '\0') + std::string(17, '\0') + u32(0x10000) + u32(1) +
                              "\x04\x04\x04" + std::string(3, '\0') + "\x02\x05\x06\x01\x64\x01";
    const std::string choice = "\x04" + u32(4) + u32(3) + u16(1);
    const std::string deny_ship = "\x04" + u32(3);
    const std::string respawn_notice = std::string("\x07\x01", 2) + u16(9) + std::string(12, '\0') + u16(12) +
                                       std::string("\x01\x00\x03", 3) + u16(0x0444) + text("Alpha 1");
    const std::string ai_respawn = std::string("\x07\x03", 2) + u16(2);
    const std::string xfer_header = "\xD7\x02" + u16(5) + text("face.pcx") + u32(4) + u16(0x1234);
    const std::string xfer_data = "\xD7\x03" + u16(5) + u16(4) + "face" + "\xD7\x04" + u16(5);
    seed("netpacket", "ingame_client.bin",
        "\x09" + ship_list + ship_update + grant + choice + deny_ship + respawn_notice + ai_respawn + xfer_header +
            xfer_data);
    const std::string request = "\x04" + u32(1) + u16(1);
    const std::string respawn_request = std::string("\x07\x02\x00", 3) + std::string("\x07\x02\x01", 3);
    const std::string xfer_ack = "\xD7" + std::string(1, '\0') + u16(5) + "\xD7\x01" + u16(6);
    seed("netpacket", "ingame_host.bin", "\x07" + request + respawn_request + xfer_ack + xfer_header);
    // Discovery, the netgame, mission start, chat, set-up and team selection.
    const auto chat_line = [&](unsigned from, int mode, const std::string& extra) {
        return "\xC3" + u16(from) + '\0' + static_cast<char>(mode) + extra + text("hello");
    };
    const std::string chats = chat_line(9, 0, "") + chat_line(9, 1, "") + chat_line(9, 3, u16(30000)) +
                              chat_line(9, 4, text("PILOT2")) + chat_line(12, 0, "");
    const std::string netgame = "\xE3" + text("Game") + text("duel") + text("Duel") + text("") + u32(0) + u32(8) +
                                u32(0) + u32(2) + u32(0) + u32(2) + u32(0) + '\0';
    const std::string game_info = std::string("\xE1" "55", 3) + u32(4) + "Game" + u32(4) + "duel" + u32(4) + "Duel" +
                                  '\x02' + u16(0x9);
    const std::string bad_info = std::string("\xE1" "55", 3) + u32(0xFFFFFFFC) + "Game";
    const std::string post_sync_player = "\x15" + u16(9) + u32(2) + u32(2) + u32(0) + u32(0) + u32(1) + u32(0) + u32(0);
    const auto slot_entry = [&](int slot, bool player) {
        return std::string(1, '\0') + static_cast<char>(slot) + u16(0) + u32(3) + (player ? "\x01" + u16(9) : "\0") +
               '\x01';
    };
    const std::string slot_lock = std::string("\x24\x00\x00", 3) + u16(0xFFFF);
    const std::string slot_states = std::string("\x24\x01\x00", 3) + u16(2) + slot_entry(0, true) +
                                    slot_entry(3, false) + '\xFF';
    const std::string wss = std::string("\x16\x00", 2) + u16(10) + u16(0) + u16(0) + '\x0C' + '\x07' + u16(0xFFFF) +
                            u16(9);
    const std::string buttons = "\xA4" + u32(5) + '\x02' + u32(1) + u32(0x80000000);
    const std::string object_slots = "\x01\xFF" + u16(9) + u16(1) + u16(0) + '\x01' + '\0';
    const std::string weapon_slots = std::string("\x22\x00\x00\x00\x0C\x07", 6) + std::string(12 * 30, '\x01');
    const std::string weapon_request("\x22\x01\x01\x01", 4);
    const std::string post_sync = std::string("\x20\x00\x01", 3) + u16(5) + '\x01' + u16(1) + u16(0) + '\0' + u16(1) +
                                  '\x01' + '\x01' + '\0' + '\0' + u16(0) + u16(0) + u16(20) + '\x05' + u16(0x444);
    const std::string settings = "\x21" + std::string(1, '\0') + u16(12) + u32(1) + '\x02' + u16(0) + '\xFF';
    const std::string start_sequence = "\x08" + text("duel") + "\x0A" + u32(3) + "\xE9\x05" + "\xB9" + u16(12) + '\0';
    const std::string queries = "\xE2\xD5\xD6" + std::string("\xE8\x00", 2) + "\xE8\x01" + u16(3) + "abc";
    seed("netpacket", "netgame_host.bin",
        "\x07" + queries + netgame + chats + "\xB5" + "\x06" + u16(7) + u32(100) + buttons + post_sync_player +
            slot_lock + slot_states + wss + "\xE9\xFF");
    seed("netpacket", "netgame_standalone.bin",
        "\x08" + netgame + chats + object_slots + post_sync + weapon_slots + slot_states + slot_lock +
            post_sync_player + wss + "\xE9\xFF" + "\xB5");
    seed("netpacket", "netgame_client.bin",
        "\x09" + netgame + u32(7) + std::string("\xB6\x01\x00", 3) + text("m") + text("M") + u32(8) + '\x04' +
            u32(1) + '\0' + '\x01' + start_sequence + chats + "\xC1" + text("on the HUD") + settings +
            weapon_request + weapon_slots + object_slots + std::string("\x20\x01", 2) + post_sync + slot_lock +
            slot_states + wss + post_sync_player + game_info + "\xE8\x02" + u16(2) + "de" + "\xD9\x02\xFF");
    seed("netpacket", "netgame_stranger.bin", "\x0A" + queries + game_info + bad_info);

    // Object updates and weapon fire with the sample mission's ships: on the
    // master from the client flying Courier (signature 2), and on a client
    // from its server. Signatures 1 to 3 are Alpha 1, Courier and Cargo 1.
    const std::string zero4(4, '\0');
    const std::string motion(28, '\x21');
    const std::string control = "\x01" + u16(3) + u16(0) + u16(0xFFFF) + u16(1) + u16(1) + u16(0xFFFF);
    const std::string client_record = u16(0x0003) + u16(static_cast<unsigned>(control.size() + motion.size())) +
                                      control + motion;
    const std::string client_update = "\xE6" + u32(5) + "\x21\xFF" + client_record + '\0';
    const std::string old_update = "\x1B" + u32(3) + "\x21\xFF" + client_record + '\0';
    const std::string refused_update = "\xE6" + u32(6) + "\x21\xFF" + u16(0x0005) + u16(1) + "\x80" + '\0';
    const std::string ten = std::string("\x00\x00\x20\x41", 4);
    const std::string non_homing = "\x2E" + u16(2) + '\0' + u16(3) + u32(1) + u16(40) + ten + std::string(12, '\0') +
                                   std::string(24, '\0');
    seed("netpacket", "updates_master.bin",
        "\x0C" + client_update + old_update + refused_update + "\x2B" + u16(2) + non_homing + "\x2C" + u16(2) +
            u32(0x8100) + std::string("\x02\x01\x00", 3));

    const auto master_record = [&](unsigned sig, unsigned flags, const std::string& data) {
        return "\xFF" + u16(sig) + u16(flags) + u16(static_cast<unsigned>(data.size())) + data;
    };
    const std::string shields = std::string("\xFF\xFF\x40\x00", 4);
    const std::string ai = "\x01" + u16(3) + u16(3) + "\x80";
    const std::string full = master_record(1, 0x004D, std::string(27, '\x11') + "\x80" + shields + ai);
    const std::string subsystems = master_record(3, 0x0010, "\xC7\xF0\x00\x80\x00");
    const std::string support = master_record(2, 0x0880, u32(0x11) + zero4 + u32(5) + u32(1) + u16(1));
    const std::string server_update = "\xE6" + u32(7) + "\x21" + full + subsystems + support + '\0';
    const std::string direction(10, '\x01');
    const std::string turret = "\xA3" + direction + '\0' + u16(1) + u16(0) + u16(0) + zero4 + zero4;
    const std::string turret_sig = "\xA3" + direction + '\x01' + u16(1) + u16(0x8210) + u16(0) + u16(0) + zero4 + zero4;
    const std::string range = std::string("\x00\x00\xC8\x42", 4);
    const std::string flak = "\xAA" + direction + u16(1) + u16(0) + u16(0) + zero4 + zero4 + range;
    seed("netpacket", "fire_client.bin",
        "\x0D" + server_update + "\xA0" + u16(1) + u16(0x8200) + "\x40" + u16(3) + u16(0xFFFF) + "\xA1" + u16(0) +
            "\x80" + u16(0) + u16(0xFFFF) + turret + turret_sig + flak + "\xD1" + u16(0x8210) + "\x14" + u16(1) +
            "\x01\x01\x01" + "\xA9" + u16(0x8200) + u16(3) + u16(0xFFFF));

    // Voice: token requests, mute lists and chunks on a host from its
    // client, and the host's answers and relayed chunks on a client.
    const std::string gain(std::string("\x00\x00\x80\x3F", 4));
    const auto voice_chunk = [&](int mode, unsigned speaker, int index, const std::string& bytes) {
        return "\xD8\x06" + std::string(1, static_cast<char>(mode)) + (mode == 3 ? u16(2) : std::string()) +
               u16(speaker) + '\x01' + u16(static_cast<unsigned>(bytes.size())) + static_cast<char>(index) +
               u16(static_cast<unsigned>(bytes.size())) + gain + bytes;
    };
    seed("netpacket", "voice_host.bin",
        "\x07" + std::string("\xD8\x04", 2) + "\xD8\x05" + std::string(1, '\0') + u16(30000) + "\xFF" +
            voice_chunk(0, 9, 0, "abc") + voice_chunk(3, 9, 1, "de") + voice_chunk(1, 9, 40, "f") +
            std::string("\xD8\x07\x02\x01", 4) + std::string("\xD8\x03", 2));
    seed("netpacket", "voice_client.bin",
        "\x09" + std::string("\xD8\x00\x05", 3) + std::string("\xD8\x01", 2) + std::string("\xD8\x02", 2) +
            voice_chunk(0, 9, 0, std::string(300, 'v')) + voice_chunk(2, 9, 32, "w"));

    // Pause requests on a host from its client.
    seed("netpacket", "pause_host.bin", "\x07" + std::string("\xB8\x01\xB8\x01\xB8\x00\xB8\x00", 8));

    // Campaigns on a client from its server: the mission list, results, the
    // pool and a joiner's campaign data.
    seed("netpacket", "campaign_client.bin",
        "\x09" + std::string("\xA7\x03\x02", 3) + std::string("\xA7\x04\x02\x00", 4) + text("m1.mv2") +
            text("m2.mv2") + std::string("\xA7\x02\x00\x01", 4) + text("m1.mv2") + '\x01' + u16(1) + '\x02' +
            '\x03' + std::string("\xA7\x00\x01", 3) + u16(1) + u16(0) + u16(1) + u16(2) +
            std::string("\xA7\x00\x00", 3) + std::string("\xA8\x01\x02", 3) + std::string("\xA8\x02\x01\x01\x01", 5) +
            u16(0) + std::string("\xA8\x03\x01\x01\x00", 5) + text("Goal") + std::string("\xA8\x04\x01", 3) +
            u16(1) + u16(0) + text("Event") + std::string("\xA8\x05\x01\x01", 4) + text("m2.mv2") +
            std::string("\xA8\x06\xA7\x01", 4));

    // Support ship steps on a client of the sample mission: Courier
    // (signature 2) served by Cargo 1 (3), called in and taken off the list.
    seed("netpacket", "repair_client.bin",
        "\x0D" + std::string("\x0C\x04", 2) + u16(2) + u16(3) + std::string("\x0C\x01", 2) + u16(2) + u16(0) +
            std::string("\x0C\x01", 2) + u16(2) + u16(3) + std::string("\x0C\x05", 2) + u16(2) + u16(3) +
            std::string("\x0C\x07", 2) + u16(2) + u16(0) + std::string("\x0C\x08", 2) + u16(2) + u16(0) +
            std::string("\x0C\x02", 2) + u16(9) + u16(3));

    // The mission state packets with the sample mission loaded as a network
    // game loads it: ships 1 to 5 are Alpha 1, Courier, Cargo 1, Beta 1 and
    // Beta 2, the parse objects of Raider and Relief 1 wait with 6 and 7, the
    // wing Beta holds 8 on. Mode 12 is the master hearing its client (who
    // flies Courier), mode 13 that client hearing its server; one family to
    // a datagram, so that a packet the handlers refuse leaves the others
    // their turn.
    const auto f32 = [&](float value) {
        unsigned bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return u32(bits);
    };
    const auto vec = [&](float x, float y, float z) { return f32(x) + f32(y) + f32(z); };
    const auto record = [&](unsigned code, const std::string& items) {
        return u32(code) + u16(static_cast<unsigned>(items.size())) + items + "\xFF";
    };
    const std::string records = record(0x29cd, u32(1)) + record(0x7777, "ab") + record(0x29cd, u32(0));
    const std::string sexp_packet = "\xF1" + u16(static_cast<unsigned>(records.size())) + records;
    const std::string events = sexp_packet +
        "\xD2" + u16(3) + u16(2) + u16(0x2000) + f32(0.5f) + std::string("\x00\x01\x01", 3) + "\x02\x01" + u16(3) +
            text("Killer") +
        "\x10" + u16(1) + std::string("\x00", 1) + vec(1, 2, 3) +
        "\xEB" + u16(1) + f32(0.5f) + f32(4.0f) +
        "\x1A" + u16(0) + u16(20) + vec(100, 0, 0) + vec(0, 0, 10) + u32(1) +
        "\xDA" +
        "\xE7" + "\x03" + u32(65536) + u32(0xFFFFFFFF) + u32(1) + text("Ship") + text("") +
        "\x23" + u16(9) + "\x02" + u32(1) + u32(1) + u32(0) +
        "\x23" + u16(9) + "\x03\x0C" + std::string(24, '\x01') + u32(2) + u32(2) + u32(0) +
        "\x23" + u16(9) + "\x04" + u16(0) + u16(2) + u32(5) + u32(6) +
        "\xBC" + u16(2) + u16(3) + u16(0) + u32(1) + u16(0xFFFF) + u16(0xFFFF) + "\x01" + u16(0) + u16(0) +
            std::string(36, '\0') + "\x01" + f32(0.5f) +
        "\xC8";
    const std::string objects =
        "\x0E" + u16(3) + "\xEC" + u16(3) + "\x1C" + u16(1) + std::string("\x00", 1) + "\xED" + u16(1) + std::string("\x00", 1) +
        "\xC5" + u16(4) + u32(4) + "\xC5" + u16(5) + u32(8) +
        "\xD4" + u16(6) + std::string("\x00", 1) + "\xD4" + u16(7) + "\x01" + vec(0, 0, 0) +
        "\xD3" + u32(0) + u32(1) + u16(8) + u32(0) + u32(0) +
        "\x13" + u16(0x2000) + "\x01" + vec(0, 0, 0) + std::string(17, '\0') + vec(0, 0, 1) + vec(0, 0, 0) +
        "\x13" + u16(0x2001) + "\x03" +
        "\x19\x01" + u16(0x4000) + u16(0x4001) + std::string("\x00", 1) + vec(1, 0, 0) +
        "\x19\x02" + u16(0x4000) + vec(0, 0, 0) + vec(1, 1, 1) +
        "\x19\x03" + u16(0x4000) + u16(0xFFFF) + vec(0, 0, 0) + f32(5.0f) +
        "\xA6" + u16(2) + "\x01" + u16(3) + std::string("\x00\x00", 2) + "\xA6" + u16(2) + "\x02" + u16(3) +
        "\xA6" + u16(2) + "\x03" + u32(4) + u32(0) + u16(3) + std::string("\x00\x00", 2) +
        std::string("\xDC\x00", 2) + vec(0, 0, 0) + vec(0, 0, 100) +
        "\x2D" + u16(0) + u32(2) + u32(1) + u32(0) + u32(0) +
        "\xDB" + u32(0) +
        "\x0F" + u16(1) + std::string("\x00", 1);
    const std::string orders =
        "\xC4" + u32(0) + text("Command") + std::string("\x02\x02\x00", 3) + u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(0) +
        "\x18" + u32(0) + u32(1) + u32(0xFFFFFFFF) + "\x18" + u32(0) + u32(0xFFFFFFFF) + u32(0) +
        "\xF0" + u32(0) + text("7") +
        "\xB7" + u32(65536) + std::string("\x00", 1) +
        "\xCD";
    const std::string state =
        "\xE4" + std::string(1, '\0') + u16(12) + u32(1) + u32(0) + u32(0xFFFFFFFF) + std::string("\x00", 1) + std::string(1, '\0') +
            u16(13) + u32(2) + u32(0) + u32(5) + std::string("\x00", 1) + "\xFF" +
        "\x29\x02" + "\x32\x02\x40\x40" + u16(1) + "\x20" + std::string("\x00", 1) + f32(10.0f) + "\x01" + u16(4) + u32(3) +
        "\x29\x01" + u16(9) + u32(0) +
        "\x12\x01" +
        "\xEA" + u32(2) + u32(0) + u32(1) + u32(1) + u32(3);
    const std::string from_client =
        "\xAB" + u16(2) + "\x0E" + u16(3) + "\x1C" + u16(1) + std::string("\x00", 1) +
        "\xA5\x01" + u32(0) + u32(1) + u16(3) + u16(0xFFFF) + "\xA5\x03" + u32(0x80) + u16(1) + u16(0xFFFF) +
        "\xA5\x01" + u32(1) + u32(0x200) + u16(0) + u16(0xFFFF) +
        "\xE4" + std::string(1, '\0') + u16(9) + u32(1) + u32(0) + u32(7) + std::string("\x00", 1) + "\xFF" +
        "\xCA" + std::string(16, '\x10') + u16(1) +
        "\xDD" + u32(300) +
        "\x23" + u16(9) + "\x02" + u32(1) + u32(1) + u32(0) +
        "\xF0" + u32(1) + text("x") +
        std::string("\x12\x00", 2) +
        "\xC8";
    seed("netpacket", "mission_events.bin", "\x0D" + events);
    seed("netpacket", "mission_objects.bin", "\x0D" + objects);
    seed("netpacket", "mission_orders.bin", "\x0D" + orders);
    seed("netpacket", "player_state.bin", "\x0D" + state);
    seed("netpacket", "mission_master.bin", "\x0C" + from_client);

    // Squad war queries: a game host's request to its standalone server and
    // the server's answers on a client.
    seed("netpacket", "sw_std_standalone.bin", "\x08\xBD\x01" + text("sw_01.mv2") + "\xBD\x07");
    seed("netpacket", "sw_std_client.bin", "\x09\xBD\x02\xBD\x03" + text("Squad mismatch"));

    {
        // Options, mission choices, kicks, teams and squadmate orders: from the
        // game host of a standalone server, from a client of a host, and from
        // the server on a client.
        const std::string server_options = std::string("\x28\x00\x02\x03", 4) + u32(0x23) + u32(2) + "\x02\x02\x0A" +
                                           u32(2000) + u32(5000) + u32(0xFFFF0000) + u32(9999);
        const std::string local_options = "\x28\x01" + u32(5) + u32(3);
        const std::string start_game = "\x28\x02" + text("Game") + u32(3) + u32(1) + text("secret");
        const std::string ranked_game = "\x28\x02" + text("Game") + u32(5) + u32(1) + u32(4);
        const std::string choice = "\x28\x03" + u32(2) + u32(3) + '\0' + text("duel.mv2");
        const std::string campaign_choice = "\x28\x03" + u32(4) + u32(3) + '\x01' + text("tour.mc2");
        const std::string request_mission = "\x11" + u32(0) + '\0' + text("duel.mv2");
        const std::string request_campaign = "\x11" + u32(0) + "\x01\x01" + text("tour.mc2");
        const std::string request_post = "\x11" + u32(1);
        const std::string kick_request = "\x17" + u16(12) + u32(1) + u32(0);
        const std::string team_request = std::string("\x25\x01", 2) + u16(9) + u32(1);
        const std::string team_update = std::string("\x25\x00", 2) + '\0' + u16(12) + '\x03' + '\0' + u16(9) + '\x02' +
                                        '\xFF';
        const std::string order = "\xCB" + u32(0x8000) + u16(9) + u16(1) + '\x01';
        seed("netpacket", "options_standalone.bin",
            "\x08" + server_options + start_game + ranked_game + choice + campaign_choice + request_mission +
                request_campaign + request_post + team_request + team_update + kick_request + order);
        seed("netpacket", "options_host.bin",
            "\x07" + local_options + server_options + team_request + kick_request + order);
        seed("netpacket", "options_client.bin",
            "\x09" + server_options + team_update + order + "\x09" + text("duel.mv2"));
    }
}

// Mission verdict caches: the written form, other letter cases and spacing,
// a line without a status word, an unknown word and one far too long.
void mvalid_seeds()
{
    seed("mvalid", "written.cfg", "Valid   valid\nInvalid   invalid\n");
    seed("mvalid", "odd.cfg",
        "  valid   VALID\t\nFAILING   invalid\nmission\nmission   maybe\r\nInvalid " + std::string(60, 'x') +
            "\n\n   \n" + std::string(600, 'L') + "   valid\n");
}

// Tracker answers as the services send them (len one above the payload):
// validation verdicts, a user's tracker id, statistics, store answers, game
// lists and a channel count; each chunk a selector (queue 0 pilot tracker, 1
// game tracker, 2 validation; 0x4 from the service), a length and the bytes.
void nettracker_seeds()
{
    const auto le = [](unsigned value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    const auto tracker = [&](int type, unsigned code, const std::string& data) {
        const unsigned payload = 17 + static_cast<unsigned>(data.size());
        return static_cast<char>(type) + le(payload + 1, 2) + le(code, 4) + le(0xFFFF, 2) + le(7, 4) + le(0, 4) + data;
    };
    const auto gtrack = [&](int type, const std::string& data) {
        const unsigned payload = 29 + static_cast<unsigned>(data.size());
        return le(payload + 1, 4) + "\x05" + le(0xFFFF, 2) + std::string(14, '\0') + le(type, 4) + le(9, 4) + data;
    };
    const auto chunk = [](int selector, const std::string& bytes) {
        return std::string(1, static_cast<char>(selector)) + static_cast<char>(bytes.size()) + bytes;
    };
    std::string stats = le(42, 4) + std::string("Fuzzer") + std::string(14, '\0');
    for (int word = 0; word < 17; ++word) {
        stats += le(static_cast<unsigned>(word), 4);
    }
    stats += std::string("\0\x02\x03", 3) + le(1, 2) + le(2, 2) + le(3, 2) + le(4, 2) + le(5, 2);
    seed("nettracker", "answers.bin",
         chunk(6, tracker(72, 2, "")) + chunk(6, tracker(74, 2, le(3, 2) + "table text" + std::string(1, '\0'))) +
             chunk(6, tracker(15, 0, "123456789012")) + chunk(4, tracker(8, 13, stats)) +
             chunk(4, tracker(11, 13, "")) + chunk(4, tracker(12, 13, "")) + chunk(5, gtrack(0, "")) +
             chunk(5, gtrack(8, le(3, 4) + "#lobby" + std::string(1, '\0'))) + chunk(2, tracker(72, 2, "")));
    seed("nettracker", "timeouts.bin", chunk(0x0E, tracker(0, 5, "")) + chunk(0x1E, tracker(0, 5, "")));
    const std::string response = std::string("Match accepted") + std::string(241, '\0') + "\1";
    seed("nettracker", "squad_war.bin",
         chunk(6, tracker(0, 5, "")) + std::string("\x06\0", 2) + tracker(49, 0, response));
    seed("nettracker", "squad_war_result.bin", std::string("\x04\0", 2) + tracker(51, 0, response));
    std::string v4 = std::string(1, '\1') + "Game" + std::string(28 + 9 * 32 + 3, '\0');
    v4 += std::string("\xC0\0\x02\x07", 4) + std::string(36, '\0') + std::string("\x1E\x80", 2) + std::string(18, '\0');
    seed("nettracker", "list_v4.bin", std::string("\x05\0", 2) + gtrack(6, v4));
    std::string v6 = std::string(1, '\1') + "Game" + std::string(28 + 9 * 32 + 3, '\0');
    v6 += std::string(15, '\0') + "\1" + std::string(144, '\0') + std::string("\x1E\x80", 2) + std::string(18, '\0');
    seed("nettracker", "list_v6.bin", std::string("\x05\0", 2) + gtrack(9, v6));
}

// The built-in post-processing table and one with the odder values.
void post_seeds()
{
    std::ifstream in(std::string(KEST_SOURCE_ROOT) + "/code/def_files/files/data/tables/post_processing.tbl",
        std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seed("post", "post_processing.tbl", text);
    seed("post", "post_odd.tbl",
        "#Effects\n$Name: x\n$Uniform: nothing\n$Define: D\n$AlwaysOn: yes\n$Default: -1e38\n$Div: 0\n"
        "$Add: 1e38\n$RGB: 1 2\n#Ship Effects\n$Name: a name longer than thirty-two characters\n"
        "$Shader Effect: -5\n$Disables Rendering: no\n$Invert timer: yes\n#Light Shafts\n$AlwaysOn: yes\n"
        "$Density: 1\n$Falloff: 2\n$Weight: 1e30\n$Intensity: 1e30\n$Sample Number: -7\n#End\n");
}

// The sample missions and campaign; the first byte chooses the reader: a
// mission in the editor (0) or in the game (1), or a campaign (2).
void mission_seeds()
{
    const char* const files[] = {"sample.mv2", "duel.mv2", "relic.mv2"};
    for (const char* file : files) {
        std::ifstream in(std::string(KEST_SOURCE_ROOT) + "/sample/data/missions/" + file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seed("mission", std::string("editor_") + file, std::string(1, '\0') + text);
        seed("mission", std::string("game_") + file, std::string(1, '\1') + text);
    }
    std::ifstream in(std::string(KEST_SOURCE_ROOT) + "/sample/data/missions/sample.mc2", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seed("mission", "sample.mc2", std::string(1, '\2') + text);

    // The sample mission with its first arrival cue nested to the reader's
    // bound, and far past it; a campaign's branch formula far past it.
    std::ifstream sample_in(std::string(KEST_SOURCE_ROOT) + "/sample/data/missions/sample.mv2", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(sample_in)), std::istreambuf_iterator<char>());
    // The round-trip property's missions that attack the names the load
    // gives.
    int named = 0;
    for (const load_name_missions::mission& names : load_name_missions::variants_of_sample(sample)) {
        seed("mission", "editor_names_" + std::to_string(++named) + ".mv2", std::string(1, '\0') + names.text);
    }
    // Orders naming nothing and a ship by names with odd and paired double
    // quotes, which no dialog changes.
    const std::string behaviour = "$AI Behavior: None\n$Cargo 1: Nothing\n$Arrival Location: Near Ship";
    if (const std::size_t orders_at = sample.find(behaviour); orders_at != std::string::npos) {
        std::string ordered = sample;
        ordered.replace(orders_at, behaviour.size(),
                        "$AI Behavior: None\n$AI Goals: ( goals ( ai-chase #Foo\" 89 ) ( ai-destroy-subsystem "
                        "\"Courier\" en\"gine 50 ) ( ai-guard a\"b\"c 40 ) ( ai-dock \"Courier\" do\"ck \"x\" 30 ) "
                        "( ai-undock 20 Cou\"rier ) )\n$Cargo 1: Nothing\n$Arrival Location: Near Ship");
        seed("mission", "editor_odd_quote_orders.mv2", std::string(1, '\0') + ordered);
        seed("mission", "game_odd_quote_orders.mv2", std::string(1, '\1') + ordered);
    }
    // A renamed ship in each place a name stands, one kind of name a place.
    const std::vector<load_name_missions::place_mission> places = load_name_missions::renamed_places_of_sample(sample);
    for (std::size_t i = 0; i < places.size(); i += 7) {
        seed("mission", "editor_name_place_" + std::to_string(i) + ".mv2", std::string(1, '\0') + places[i].text);
    }
    const std::string cue = "$Arrival Cue: ( true )";
    const std::size_t at = sample.find(cue);
    if (at != std::string::npos) {
        std::string deepest = sample;
        deepest.replace(at, cue.size(), "$Arrival Cue: " + nested_formula(SEXP_MAX_DEPTH, "( not ", "( true )"));
        seed("mission", "editor_deepest.mv2", std::string(1, '\0') + deepest);
        seed("mission", "game_deepest.mv2", std::string(1, '\1') + deepest);
        std::string too_deep = sample;
        too_deep.replace(at, cue.size(), "$Arrival Cue: " + nested_formula(200000, "(", " true "));
        seed("mission", "editor_too_deep.mv2", std::string(1, '\0') + too_deep);
        // A cue short of its argument, which the game evaluates before the
        // mission's check.
        std::string short_cue = sample;
        short_cue.replace(at, cue.size(), "$Arrival Cue: ( has-time-elapsed )");
        seed("mission", "game_short_cue.mv2", std::string(1, '\1') + short_cue);
        for (const auto& [name, text] : short_call_missions::variants_of_sample(sample)) {
            seed("mission", "game_" + name, std::string(1, '\1') + text);
        }
        // One level of 100,000 elements, plain and of bare operators.
        for (const auto& [name, element] : {std::pair<const char*, const char*>{"numbers", "1 "}, {"bare", "true "}}) {
            std::string longest = sample;
            longest.replace(at, cue.size(), "$Arrival Cue: ( and " + repeated(element, 100000) + ")");
            seed("mission", std::string("editor_longest_") + name + ".mv2", std::string(1, '\0') + longest);
            seed("mission", std::string("game_longest_") + name + ".mv2", std::string(1, '\1') + longest);
        }
    }
    // The writer's tests' missions and the variants of every mission that
    // attack what the writer writes (mission_writer_variants.h): game types
    // and briefings, variable references, comments at the reader's chunk ends
    // and within texts, converted numbers, values the reader warns about. Up
    // to 6 of each family of a mission, spread over the family: the target
    // saves and reads each input again, and a short run reads the whole
    // corpus first.
    std::vector<std::pair<std::string, std::string>> bases = {
        {"fixture", save_fixtures::fixture_mission()}, {"complete", save_fixtures::complete_mission()}};
    for (const char* file : files) {
        std::ifstream base_in(std::string(KEST_SOURCE_ROOT) + "/sample/data/missions/" + file, std::ios::binary);
        bases.emplace_back(std::string(file).substr(0, std::strlen(file) - 4),
                           std::string((std::istreambuf_iterator<char>(base_in)), std::istreambuf_iterator<char>()));
    }
    for (const auto& [base, base_text] : bases) {
        seed("mission", "editor_" + base + ".mv2", std::string(1, '\0') + base_text);
        for (const unsigned family : {writer_variants::GameTypes, writer_variants::References,
                                      writer_variants::ChunkEdges, writer_variants::Numbers,
                                      writer_variants::WarnedValues, writer_variants::TextComments}) {
            const std::vector<writer_variants::variant> variants =
                writer_variants::writer_variants_of(base, base_text, family);
            const std::size_t stride = variants.size() / 6 + 1;
            for (std::size_t i = 0; i < variants.size(); i += stride) {
                seed("mission", "writer_" + base + "_" + std::to_string(family) + "_" + std::to_string(i) + ".mv2",
                     std::string(1, '\0') + variants[i].second);
            }
        }
    }

    const std::string branch = "+Formula: ( cond ( ( true ) ( end-of-campaign ) ) )";
    const std::size_t formula = text.find(branch);
    if (formula != std::string::npos) {
        std::string campaign = text;
        campaign.replace(formula, branch.size(), "+Formula: " + nested_formula(200000, "(", " true "));
        seed("mission", "too_deep.mc2", std::string(1, '\2') + campaign);
        // The deepest branch formula the reader takes, one level of 100,000
        // elements, plain and of bare operators, and a call short of its
        // argument.
        const std::pair<const char*, std::string> branches[] = {
            {"deepest", nested_formula(SEXP_MAX_DEPTH, "( not ", "( true )")},
            {"longest_numbers", "( cond ( ( and " + repeated("1 ", 100000) + ") ( end-of-campaign ) ) )"},
            {"longest_bare", "( cond ( ( and " + repeated("true ", 100000) + ") ( end-of-campaign ) ) )"},
            {"short_call", "( cond ( ( has-time-elapsed ) ( end-of-campaign ) ) )"},
        };
        for (const auto& [name, branch_formula] : branches) {
            std::string long_campaign = text;
            long_campaign.replace(formula, branch.size(), "+Formula: " + branch_formula);
            seed("mission", std::string(name) + ".mc2", std::string(1, '\2') + long_campaign);
        }
    }
}

// Sound files behind the reader's control byte (quality, float, mono, small
// reads): WAV files of each width and layout, and OGG files.
void wave_seeds()
{
    namespace mw = mediawriter;
    seed("wave", "mono16.wav", std::string(1, '\x01') + mw::wav_encode(mw::tone(8000, 1, 400, 440.0, 0.5)));
    seed("wave", "stereo8.wav", std::string(1, '\x0a') + mw::wav_encode(mw::tone(11025, 2, 300, 440.0, 0.5), 8));
    seed("wave", "six.wav", std::string(1, '\x16') + mw::wav_encode(mw::tone(8000, 6, 200, 440.0, 0.5)));
    std::string ogg;
    if (mw::ogg_encode(mw::tone(8000, 2, 1600, 440.0, 0.5), 1.0, ogg, nullptr)) {
        seed("wave", "stereo.ogg", std::string(1, '\x06') + ogg);
    }
    if (mw::ogg_encode(mw::tone(11025, 1, 1100, 440.0, 0.5), 0.0, ogg, nullptr)) {
        seed("wave", "mono.ogg", std::string(1, '\x19') + ogg);
    }
}

// Old-style nebula shells: the sample game's three, and counts that do not
// fit the tables or the bytes.
void neb_seeds()
{
    for (const char* name : {"Nebula01.neb", "Nebula02.neb", "Nebula03.neb"}) {
        std::ifstream in(std::string(KEST_SOURCE_ROOT) + "/sample/data/effects/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seed("neb", name, bytes);
    }
    std::string odd = "NEBU";
    for (uint32_t value : {150u, 299u, 0xFFFFFFFFu, 0u, 0u, 31u}) {
        for (int i = 0; i < 4; ++i) {
            odd.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }
    seed("neb", "odd.neb", odd);
}

void movie_seeds()
{
    namespace mw = mediawriter;
    auto movie_seed = [](const char* name, char control, const mw::Movie& movie) {
        std::string bytes;
        if (mw::movie_encode(movie, bytes, nullptr)) {
            seed("movie", name, std::string(1, control) + bytes);
        }
    };
    mw::Movie plain;
    plain.frames = 4;
    movie_seed("plain.webm", '\x00', plain);
    mw::Movie sound = plain;
    sound.audio = mw::tone(22050, 2, 4410, 440.0, 0.5);
    movie_seed("sound.webm", '\x01', sound);
    mw::Movie subtitles = plain;
    subtitles.subtitles = {{0.0, 0.1, "Hello, world"}};
    subtitles.subtitle_language = "ger";
    movie_seed("subtitles.webm", '\x02', subtitles);
    mw::Movie packed = plain;
    packed.container = "mov";
    packed.video_codec = "png";
    packed.pixel_format = "rgba";
    movie_seed("packed.mp4", '\x00', packed);
    seed("movie", "cues.srt", std::string(1, '\x04') + mw::srt_encode({{0.2, 0.3, "Hello, world"}, {0.4, 1.0, "A\nB"}}));
}

// Stored values of the joystick option: none, well-formed, and of the wrong
// kinds.
void joystick_seeds()
{
    seed("joystick", "null.json", "null");
    seed("joystick", "index.json", "{\"guid\": \"\", \"id\": 0}");
    seed("joystick", "guid.json", "{\"guid\": \"03000000de2800000112000001000000\", \"id\": 1}");
    seed("joystick", "wrong.json", "{\"guid\": 5, \"id\": \"x\"}");
}

// Loadout blocks: a drag's six bytes, then a block with a ship and a weapon
// pair, twelve slots of seven banks, a sound and a player id; the same cut
// short; one whose slot count is 14.
void loadout_seeds()
{
    auto i16 = [](std::string& out, int v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto block = [&](int slots) {
        std::string out("\xff\x02\x03\xff\x00\x01", 6);
        i16(out, 1);
        i16(out, 0);
        i16(out, 2);
        i16(out, 1);
        i16(out, 2);
        i16(out, 20);
        out += static_cast<char>(slots);
        out += static_cast<char>(7);
        for (int slot = 0; slot < slots; ++slot) {
            i16(out, slot == 0 ? 0 : -1);
            for (int bank = 0; bank < 7; ++bank) {
                i16(out, bank == 0 ? 0 : (bank == 3 ? 2 : -1));
                i16(out, bank == 0 ? 1 : (bank == 3 ? 7 : 0));
            }
        }
        i16(out, 2);
        i16(out, 1);
        return out;
    };
    const std::string full = block(12);
    seed("loadout", "block.bin", full);
    seed("loadout", "cut.bin", full.substr(0, full.size() / 2));
    seed("loadout", "fourteen.bin", block(14));
}

// Argument readings: a handle and a text, numbers, a wrong handle type and an
// invalid UTF-8 text in Unicode mode.
void scriptargs_seeds()
{
    const char handle_and_text[] = {0, 0, 6, 5, 3, 2, 'a', 'b'};
    seed("scriptargs", "handle_text.bin", std::string(handle_and_text, sizeof(handle_and_text)));
    const char numbers[] = {2, 0, 2, 0, 0, 0, 0, 0, 0, 0x24, 0x40, 3, 4, '0', '.', '2', '5', 1, 1};
    seed("scriptargs", "numbers.bin", std::string(numbers, sizeof(numbers)));
    const char other_handle[] = {9, 0, 8, 1, 6, 2, 7, 3};
    seed("scriptargs", "other_handle.bin", std::string(other_handle, sizeof(other_handle)));
    const char utf8[] = {7, 1, 3, 3, 'a', 'b', '\xff', 3, 0};
    seed("scriptargs", "utf8.bin", std::string(utf8, sizeof(utf8)));
}

// Value-type members: a vector's element read and assigned, a vector plus a
// number, a perturbed direction and a point in the circle of an orientation.
void scriptvalues_seeds()
{
    auto vector = [](float x, float y, float z) {
        std::string bytes(1, '\0');
        for (float f : {x, y, z}) {
            bytes.append(reinterpret_cast<const char*>(&f), sizeof(f));
        }
        return bytes;
    };
    auto number = [](float f) {
        return std::string(1, '\2') + std::string(reinterpret_cast<const char*>(&f), sizeof(f));
    };
    // The first byte picks the member: its place in the target's list.
    auto member = [](int chunk) { return std::string(1, static_cast<char>(chunk)); };
    auto identity = []() {
        std::string bytes = {'\1', '\2'};
        for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.1f, 0.2f, 0.3f}) {
            bytes.append(reinterpret_cast<const char*>(&f), sizeof(f));
        }
        return bytes;
    };
    const std::string key_y = {'\3', '\1'};
    seed("scriptvalues", "element.bin", member(1) + vector(1, 2, 3) + key_y + number(5));
    seed("scriptvalues", "sum.bin", member(2) + vector(1, 2, 3) + number(1) + number(0));
    seed("scriptvalues", "perturb.bin", member(18) + vector(0, 3, 4) + number(10) + number(5));
    seed("scriptvalues", "circle.bin", member(20) + vector(1, 2, 3) + identity() + number(7));
}

// Table handle members: a ship class's name assigned a long text, a weapon
// class's cargo size called with a number, a team's attack test against a
// team past the table's end, and a variable's value assigned a number.
void scripthandles_seeds()
{
    const char ship_name[] = {0, 2, 0, 1, 3, 40, 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a',
        'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
    seed("scripthandles", "ship_name.bin", std::string(ship_name, sizeof(ship_name)));
    const char cargo[] = {1, 23, 1, 1, 8, 0};
    seed("scripthandles", "cargo.bin", std::string(cargo, sizeof(cargo)));
    const char attacks[] = {4, 4, 0, 2, 4, 4, 2};
    seed("scripthandles", "attacks.bin", std::string(attacks, sizeof(attacks)));
    const char value[] = {5, 3, 0, 1, 8, 7};
    seed("scripthandles", "value.bin", std::string(value, sizeof(value)));
}

// Script values to serialise: a table with a text member and array elements,
// a table holding itself, a function among elements and a deep nesting.
void luajson_seeds()
{
    const char members[] = {4, 1, 3, 2, 'h', 'i', 5, 1, 'k', 2, 0, 0, 0, 0, 0, 0, '\xf0', 0x3f, 7};
    seed("luajson", "members.bin", std::string(members, sizeof(members)));
    const char itself[] = {4, 1, 9, 0, 3, 1, '\xff', 7};
    seed("luajson", "itself.bin", std::string(itself, sizeof(itself)));
    const char function[] = {4, 1, 4, 0, 7, 0, 10, 3, 0};
    seed("luajson", "function.bin", std::string(function, sizeof(function)));
    const char deep[] = {4, 1, 10, 0x00, 0x08};
    seed("luajson", "deep.bin", std::string(deep, sizeof(deep)));
    // Nesting steps until the target's cap of tables, past the bound.
    seed("luajson", "deeper.bin", "\x04\x01" + repeated(std::string("\x0a\xff\x0f", 3), 4));
}

// Bytes a script keeps: serialised values (a table, a number, a text with a
// zero byte), text of lines and numbers, and a value nested past the bound.
void scriptfile_seeds()
{
    seed("scriptfile", "table.bin", std::string("\0{\"a\":[1.0,null,\"x\"],\"b\":true}", 30));
    seed("scriptfile", "number.bin", std::string("\0" "5", 2));
    seed("scriptfile", "text.bin", std::string("\0\"a\\u0000b\"", 11));
    seed("scriptfile", "lines.bin", "12 3.5e1\r\nsecond line\n  -7e\n");
    seed("scriptfile", "deep.bin", std::string(1, '\0') + std::string(3000, '[') + std::string(3000, ']'));
    seed("scriptfile", "deeper.bin", std::string(1, '\0') + repeated("[", 100000) + repeated("]", 100000));
    // A table the parsing library reads; its first bytes keep many files open.
    seed("scriptfile", "table.tbl", "\x08\x4f$Name: fast\n+Flag: 7\n$Name: 2.5\n#End\n");
}

// Script calls on object handles: a ship's Position read, its shields'
// segment 2 assigned a number, a whack applied with a vector.
void scriptobjects_seeds()
{
    const char calls[] = {0, 0, 1, 1, 0, 7, 2, 1, 0, 2, 0, 0, 0x48, 0x42, 2, 11, 0, 29, 1, 8, 14, 0, 0,
        static_cast<char>(0x80), 0x3f, 0, 0, 0, 0, 0, 0, 0, 0};
    seed("scriptobjects", "calls.bin", std::string(calls, sizeof(calls)));
}

// Ship handle calls: a texture looked up by name and assigned, the energy
// split set with large numbers, a waypoint path indexed past its end and a
// ship renamed.
void shipapi_seeds()
{
    const char textures[] = {3, 0, 1, 4, 5, 't', '0', '.', 'p', 'n', 'g', 9, 1};
    seed("shipapi", "textures.bin", std::string(textures, sizeof(textures)));
    const char ets[] = {0, 13, 0, 1, 3, 12, 1, 3, 120, 1, 2, 0, 0, 0, 0, 0, 0, static_cast<char>(0xe0), 0x41, 0};
    seed("shipapi", "ets.bin", std::string(ets, sizeof(ets)));
    const char path[] = {2, 0, 3, 3, 3, 2, 0, 3, 3, 0};
    seed("shipapi", "path.bin", std::string(path, sizeof(path)));
    const char name[] = {1, 0, 0, 4, 40, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
        'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    seed("shipapi", "name.bin", std::string(name, sizeof(name)));
}

// Script calls on mission records: a message's text assigned a long text,
// a parse object's subsystem list read, a fireball's render type assigned an
// enumeration.
void scriptrecords_seeds()
{
    const char calls[] = {1, 0, 1, 2, 4, 0, 20, 0, 3, 1, 12, 1, 7, 0, 21, 5, 90};
    seed("scriptrecords", "calls.bin", std::string(calls, sizeof(calls)));
}

// Script handles: a bank assigned to another bank, an order's priority set,
// a turret's name read and an indexer with a huge number.
void scriptsubsystems_seeds()
{
    const char bank_copy[] = {3, 0, 2, 6, 2, 3, 1};
    seed("scriptsubsystems", "bank_copy.bin", std::string(bank_copy, sizeof(bank_copy)));
    const char priority[] = {1, 39, 12, 3, 100};
    seed("scriptsubsystems", "priority.bin", std::string(priority, sizeof(priority)));
    const char name[] = {0, 7, 0};
    seed("scriptsubsystems", "name.bin", std::string(name, sizeof(name)));
    const char huge_index[] = {2, 0, 1, 2, 0, 0, 0, 0, 0, 0, (char)0xe0, 0x41};
    seed("scriptsubsystems", "huge_index.bin", std::string(huge_index, sizeof(huge_index)));
}

// Asynchronous calls: a run on the frame executor awaiting a yield with
// frames after it, a chained continuation on the pending promise settled
// later, an added hook with a condition table, and a substring in Unicode
// mode.
void scriptasync_seeds()
{
    const char run[] = {11, 0, 4, 5, 7, 0, 1, 0, 9, 9, 9, 9};
    seed("scriptasync", "run.bin", std::string(run, sizeof(run)));
    const char chain[] = {21, 0, 6, 1, 4, 4, 2, 9, 9};
    seed("scriptasync", "chain.bin", std::string(chain, sizeof(chain)));
    const char hook[] = {18, 0, 11, 0, 4, 0, 10, 2, 0, 0, 1, 1, 9, 9};
    seed("scriptasync", "hook.bin", std::string(hook, sizeof(hook)));
    const char sub[] = {6, 4, 3, 5, 'a', '\xc3', '\xa9', 'b', 'c', 12, 2, 12, static_cast<char>(0xff)};
    seed("scriptasync", "sub.bin", std::string(sub, sizeof(sub)));
}

// Weapon, beam, asteroid, debris and model part handles: a weapon retargeted,
// a beam's collision read past the list, a glow point copied, a docking bay
// point asked beyond the two the record holds and a texture slot by name.
void scriptweapons_seeds()
{
    const char retarget[] = {1, 4, 0, 7, 11};
    seed("scriptweapons", "retarget.bin", std::string(retarget, sizeof(retarget)));
    const char collision[] = {3, 20, 1, 3, 11};
    seed("scriptweapons", "collision.bin", std::string(collision, sizeof(collision)));
    const char glow_copy[] = {2, 0, 6, 3, 2, 7, 15};
    seed("scriptweapons", "glow_copy.bin", std::string(glow_copy, sizeof(glow_copy)));
    const char dock_point[] = {3, 38, 17, 3, 4};
    seed("scriptweapons", "dock_point.bin", std::string(dock_point, sizeof(dock_point)));
    const char texture_name[] = {2, 0, 4, 4, 6, 'h', 'u', 'l', 'l', '.', 'x'};
    seed("scriptweapons", "texture_name.bin", std::string(texture_name, sizeof(texture_name)));
}

// Mission library calls: a message whose name fills its buffer, a variable
// made through the list, a list keyed past the int range, a file read and
// read on, as the editor reads it and as "-noparseerrors" has it. The first
// byte picks how parse errors are reported.
void scriptmission_seeds()
{
    const char long_name[] = {1, 0, 1, 2, 5, 12, 3, 0, 5, 1, 'x'};
    seed("scriptmission", "long_name.bin", std::string(long_name, sizeof(long_name)));
    const char variable[] = {1, 2, 4, 5, 3, 'n', 'e', 'w', 3, 5};
    seed("scriptmission", "variable.bin", std::string(variable, sizeof(variable)));
    const char huge_key[] = {1, 1, 19, 4, 1, 4, 3, 4, 0};
    seed("scriptmission", "huge_key.bin", std::string(huge_key, sizeof(huge_key)));
    const char parse_file[] = {0, 0, 23, 1, 5, 9, 'f', 'u', 'z', 'z', '.', 't', 'b', 'l', 0, 0, 26, 1, 5, 7, '#', 'S',
        't', 'a', 'r', 't', 0, 0, 29, 0};
    seed("scriptmission", "parse_file.bin", std::string(parse_file, sizeof(parse_file)));
    std::string warned(parse_file, sizeof(parse_file));
    warned[0] = 1;
    seed("scriptmission", "parse_file_warned.bin", warned);
}

// Graphics calls: a string drawn into a box, an image drawn from a texture
// handle, a created texture, a camera's name assigned a long text.
void scriptgraphics_seeds()
{
    const char box[] = {3, 0, 14, 4, 4, 1, 11, 'a', ' ', 'b', ' ', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 3, 5, 0, 3, 10, 0,
        3, 40, 0};
    seed("scriptgraphics", "box.bin", std::string(box, sizeof(box)));
    const char image[] = {3, 0, 16, 3, 9, 2, 0, 3, 20, 0, 3, 30, 0};
    seed("scriptgraphics", "image.bin", std::string(image, sizeof(image)));
    const char texture[] = {3, 0, 35, 3, 3, 0, 2, 3, 0, 1};
    seed("scriptgraphics", "texture.bin", std::string(texture, sizeof(texture)));
    const char camera[] = {1, 3, 1, 60, 4, 0, 0};
    seed("scriptgraphics", "camera.bin", std::string(camera, sizeof(camera)));

    // Files the script writes (each a name of the target's list and its
    // bytes) and then loads: 0 as a texture, 1 as a stream, 2 measured.
    const auto written = [](const std::vector<std::pair<int, std::string>>& files, int how, int flags) {
        std::string input(1, '\x06');
        input += static_cast<char>(files.size() - 1);
        for (const auto& [name, bytes] : files) {
            input += static_cast<char>(name);
            input += static_cast<char>(bytes.size() & 0xFF);
            input += static_cast<char>(bytes.size() >> 8);
            input += bytes;
        }
        input += static_cast<char>(how);
        input += static_cast<char>(flags);
        return input;
    };
    const auto animation = [](uint16_t fps) {
        aniwriter::Header ani;
        ani.width = 4;
        ani.height = 2;
        ani.fps = fps;
        std::string file;
        aniwriter::build_frames(ani, aniwriter::METHOD_RLE_NOSKIP,
            {std::vector<uint8_t>(8, 1), std::vector<uint8_t>(8, 2)}, file);
        return file;
    };
    seed("scriptgraphics", "written_ani_stream.bin", written({{1, animation(15)}}, 1, 8));
    // Of no frame rate: refused.
    seed("scriptgraphics", "written_ani.bin", written({{1, animation(0)}}, 0, 1));
    iw::PngImage png;
    png.width = 4;
    png.height = 4;
    png.samples.assign(64, 90);
    iw::TgaImage tga;
    tga.width = 4;
    tga.height = 4;
    tga.bpp = 32;
    tga.pixels.assign(64, 90);
    const std::string eff = "$Type: tga\n$Frames: 2\n$FPS: 5\n";
    seed("scriptgraphics", "written_eff.bin",
        written({{0, eff}, {8, iw::tga_encode(tga)}, {9, iw::tga_encode(tga)}}, 1, 9));
    seed("scriptgraphics", "written_png.bin", written({{2, iw::png_encode(png)}}, 2, 0));
}

// A player file with every section, one with a lost ship class and a
// version-0 one; the same sections as bytes of the binary encoding.
void pilot_seeds()
{
    const std::string stats = "\"score\": 1, \"rank\": 2, \"assists\": 0, \"kill_count\": 0, \"kill_count_ok\": 0, "
                              "\"bonehead_kills\": 0, \"p_shots_fired\": 0, \"p_shots_hit\": 0, "
                              "\"p_bonehead_hits\": 0, \"s_shots_fired\": 0, \"s_shots_hit\": 0, "
                              "\"s_bonehead_hits\": 0, \"flight_time\": 0, \"missions_flown\": 0, "
                              "\"last_flown\": 0, \"last_backup\": 0, \"kills\": [{\"name\": \"Wedge\", \"val\": 3}, "
                              "{\"name\": \"Lost\", \"val\": 1}], \"medals\": [{\"name\": \"Star\", \"val\": 1}]";
    const auto file = [&](int version) {
        return "{\"signature\": 1599229008, \"version\": " + std::to_string(version) +
               ", \"sections\": {"
               "\"flags\": {\"tips\": 1, \"save_flags\": 0, \"readyroom_listing_mode\": 0, \"auto_advance\": 1, "
               "\"multi_rank\": 0, \"was_multi\": 0, \"language\": \"English\"}, "
               "\"info\": {\"image_filename\": \"face\", \"squad_name\": \"Unassigned\", \"squad_filename\": \"\", "
               "\"current_campaign\": \"camp\"}, "
               "\"scoring\": {" + stats + "}, \"scoring_multi\": {" + stats + "}, "
               "\"hud\": {\"show_flags\": -1, \"show_flags2\": 0, \"popup_flags\": 0, \"popup_flags2\": 0, "
               "\"num_msg_window_lines\": 4, \"rp_flags\": 0, \"rp_dist\": 2, \"main_color\": 1, \"color_alpha\": 8, "
               "\"hud_gauges\": [{\"red\": 1, \"green\": 2, \"blue\": 3, \"alpha\": 4}]}, "
               "\"variables\": {\"variables\": [{\"type\": 1, \"text\": \"4\", \"variable_name\": \"Count\"}]}, "
               "\"multiplayer\": {\"squad_set\": 2, \"endgame_set\": 3, \"server_flags\": 3, \"respawn\": 2, "
               "\"max_observers\": 2, \"skill_level\": 2, \"voice_qos\": 10, \"voice_token_wait\": 2000, "
               "\"voice_record_time\": 5000, \"mission_time_limit\": -65536, \"kill_limit\": 9999, "
               "\"local_flags\": 5, \"obj_update_level\": 2, \"protocol\": 3}, "
               "\"controls\": {\"controls\": [{\"key\": 20, \"joystick\": 40, \"mouse\": -1}], "
               "\"axes\": [{\"axis_map\": 0, \"invert_axis\": 1}]}, "
               "\"settings\": {\"master_sound_volume\": 0.5, \"master_event_music_volume\": 0.5, "
               "\"aster_voice_volume\": 0.5, \"briefing_voice_enabled\": 1, \"game_skill_level\": 2, "
               "\"use_mouse_to_fly\": 0, \"mouse_sensitivity\": 4, \"joy_sensitivity\": 9, "
               "\"joy_dead_zone_size\": 10, \"setting\": 3, \"nebula_detail\": 2, \"detail_distance\": 2, "
               "\"hardware_textures\": 4, \"num_small_debris\": 1, \"num_particles\": 2, \"num_stars\": 3, "
               "\"shield_effects\": 1, \"lighting\": 1, \"targetview_model\": 1, \"planets_suns\": 1, "
               "\"weapon_extras\": 1}}}";
    };
    seed("pilot", "pilot.json", file(2));
    seed("pilot", "version0.json", file(0));
    // A member nested past the reader's bound, and one at it.
    for (const std::size_t arrays : {std::size_t{100000}, std::size_t{2047}}) {
        seed("pilot", "deep" + std::to_string(arrays) + ".json",
            "{\"deep\": " + repeated("[", arrays) + repeated("]", arrays) + "," + file(2).substr(1));
    }
    // Flags as binary sections: id 1, size, then the values.
    const char binary[] = {'\x50', '\x4c', '\x52', '\x5f', 2, 1, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0};
    seed("pilot", "binary.bin", std::string(binary, sizeof(binary)));
    // Controls claiming 65535 bindings, of which two are there.
    const char controls[] = {'\x50', '\x4c', '\x52', '\x5f', 2, 4, 0, 14, 0, 0, 0, '\xff', '\xff', 0x17, 0, '\xff',
        '\xff', '\xff', '\xff', 0x2c, 1, 5, 0, '\xff', '\xff'};
    seed("pilot", "controls.bin", std::string(controls, sizeof(controls)));
}

// A campaign save with flags, info naming three ships, two weapons and a
// medal, a loadout, a red-alert entry and a mission record.
void csg_seeds()
{
    std::string out;
    auto u8 = [&out](int v) { out += static_cast<char>(v); };
    auto u16 = [&](int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    };
    auto u32 = [&](unsigned v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    };
    auto text = [&](const std::string& t) {
        u32(static_cast<unsigned>(t.size()));
        out += t;
    };
    std::size_t size_at = 0;
    auto begin = [&](int id) {
        u16(id);
        size_at = out.size();
        u32(0);
    };
    auto end = [&]() {
        const auto size = static_cast<unsigned>(out.size() - size_at - 4);
        for (int i = 0; i < 4; ++i) {
            out[size_at + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
        }
    };
    u32(0x5F475343);
    u8(5);
    begin(1);
    u8(1);
    u32(3);
    end();
    begin(2);
    u32(3);
    text("Alpha");
    text("Beta");
    text("Gamma");
    u32(2);
    text("Pulse");
    text("Dart");
    u32(0);
    u32(1);
    text("Star");
    for (int v : {1, -1, 1, 0, 0, 1}) {
        u32(static_cast<unsigned>(v));
    }
    for (int i = 0; i < 5; ++i) {
        u8(1);
    }
    text("Wolves");
    text("");
    end();
    begin(19);
    for (int v : {0, 0, 1}) {
        u32(static_cast<unsigned>(v));
    }
    text("Win");
    u8(1);
    u32(0);
    u32(0);
    for (int i = 0; i < 12 + 3 + 1; ++i) {
        u32(1);
    }
    end();
    begin(3);
    text("m1");
    text("stamp");
    for (int i = 0; i < 5; ++i) {
        u32(2);
    }
    u16(1);
    u32(1);
    u32(3);
    for (int i = 0; i < 3; ++i) {
        u32(0);
        u32(1);
    }
    u32(4);
    for (int i = 0; i < 4; ++i) {
        u32(static_cast<unsigned>(-1));
        u32(0);
    }
    end();
    begin(17);
    u32(1);
    text("m1");
    text("Beta 1");
    u32(0x3F000000);
    u32(static_cast<unsigned>(-2));
    u32(1);
    u32(0x3F800000);
    u32(0);
    u32(1);
    u32(1);
    u32(5);
    u32(0);
    end();
    begin(18);
    u32(1);
    u32(1);
    scriptfile_seeds();
    text("1");
    text("Kept");
    u32(0);
    end();
    begin(21);
    u32(1);
    text("m1.mv2");
    end();
    seed("csg", "save.csg", out);
    seed("csg", "cut.csg", out.substr(0, out.size() / 2));
}

// Sound, HUD and cockpit members and library functions: a pitch of a huge
// number, a gauge's render function set, a rectangle of NaN corners, a
// display definition by a name of no definition, a stream closed twice, a
// music type that names none and colours beyond the bytes.
void scriptmedia_seeds()
{
    const char pitch[] = {1, 0, 1, 3, 5, 2, '\0', '\0', '\0', '\0', '\0', '\0', '\xf0', 0x7f};
    seed("scriptmedia", "pitch.bin", std::string(pitch, sizeof(pitch)));
    const char render_function[] = {5, 2, 1, 1, 9};
    seed("scriptmedia", "render_function.bin", std::string(render_function, sizeof(render_function)));
    const char nan_rectangle[] = {6, 3, 2, 1, 2, 0, 0, 0, 0, 0, 0, '\xf8', 0x7f, 8, 10, 8, 4, 8, -6};
    seed("scriptmedia", "nan_rectangle.bin", std::string(nan_rectangle, sizeof(nan_rectangle)));
    const char display_name[] = {7, 0, 3, 0, 3, 4, 'l', 'e', 'f', 't'};
    seed("scriptmedia", "display_name.bin", std::string(display_name, sizeof(display_name)));
    const char close_stream[] = {4, 4, 2, 3, 1, 0};
    seed("scriptmedia", "close_stream.bin", std::string(close_stream, sizeof(close_stream)));
    const char music_type[] = {11, 11, 2, 8, 3, 1, 1, 3, 3, 'x', 'y', 'z'};
    seed("scriptmedia", "music_type.bin", std::string(music_type, sizeof(music_type)));
    const char colour[] = {12, 3, 2, 8, 5, 2, 0, 0, 0, 0, 0, '\x40', '\x6f', '\x40', 8, '\xec'};
    seed("scriptmedia", "colour.bin", std::string(colour, sizeof(colour)));
}

void html_seeds()
{
    seed("html", "screen.rml",
        "<html><head><link type='text/css' rel='stylesheet' href='data/interface/css/fuzz.rcss'/>"
        "<style>#box { background-color: #204080; width: 120px; height: 40px; border: 2px solid red; "
        "-sound: (pressed) A, B; overflow: hidden; }</style></head>"
        "<body><div id='box' class='part'>XSTR(\"Launch\", 1) <b>now</b></div>"
        "<anim src='data/interface/none.png' coords='0,0,16,16' width='32'></anim>"
        "<scrolltext duration='2'>Typing <i>text</i></scrolltext>"
        "<ul><li>one</li><li>two</li></ul><table><tr><td>a</td><td>b</td></tr></table>"
        "<img src='data/interface/none.png'/><script>ignored = true</script></body></html>");
    seed("html", "include.rml",
        "<html><body><include src='data/interface/markup/part.rml'/><include/>"
        "<include src='data/interface/markup/self.rml'>x</include><p style='-sound: A(pressed)'>p</p></body></html>");
    // Elements 100,000 deep (or as deep as 1 MB holds), with end tags that
    // close nothing and misnested ones the HTML parser rearranges.
    seed("html", "deep.rml", "<html><body>" + repeated("<div>", 100000) + "x</body></html>");
    seed("html", "deep-stray-ends.rml", "<html><body>" + repeated("<div></span>", 80000) + "x</body></html>");
    seed("html", "deep-misnested.rml", "<html><body>" + repeated("<i><p></i>", 90000) + "x</body></html>");
    seed("html", "fragment.rml", "<p onclick='x()'>XSTR(\"a\", -1) $quote <!-- <include src='x'/> --></p>");
    // Imports of the document itself, of sheets that import each other, and
    // of a chain longer than a document may import; a document that includes
    // itself up to its size.
    const std::string self = "data/interface/markup/self.rml";
    seed("html", "import-self.rml", "@import url(" + self + ");<style>@import url(" + self + ");</style>");
    seed("html", "link-self.rml", "@import url(" + self + ");<link rel='stylesheet' href='" + self + "'/>");
    seed("html", "import-loop.rml",
        "<link rel='stylesheet' href='data/interface/css/loop_a.rcss'/><p class='a b'>x</p>"
        "<style>@import url(data/interface/css/loop_b.rcss) screen;</style>");
    seed("html", "import-chain.rml", "<style>@import url(data/interface/css/chain0.rcss);</style><p class='c3'>x</p>");
    seed("html", "include-self-large.rml",
        repeated("<p>x</p>", 53500) + "<include src='" + self + "'/><include src='" + self + "'/>");
    // Style sheets litehtml reads recursively or in more than linear time:
    // long selectors, deep at-rules, brackets and pseudo-classes, selectors
    // that search every ancestor or sibling, many rules over many elements,
    // many property names, variables that name themselves, wide tables.
    seed("html", "long-selector.rml", "<style>" + repeated("p ", 10000) + "{color:red}</style><p>x</p>");
    seed("html", "deep-media.rml",
        "<style>" + repeated("@media all{", 6000) + "p{color:red}" + repeated("}", 6000) + "</style>");
    seed("html", "deep-media-open.rml", "<style>" + repeated("@media screen{", 10000) + "p{color:red}</style>");
    seed("html", "deep-not.rml", "<style>p" + repeated(":not(", 100000) + "{color:red}</style><p>x</p>");
    seed("html", "deep-braces.rml", "<style>" + repeated("{", 304000) + "</style>");
    seed("html", "search-ancestors.rml",
        "<style>x * * * *{color:red} x ~ * ~ *{color:red} p:nth-child(2n){color:red}</style>" +
            repeated("<div>", 120) + repeated("<p>y</p>", 300));
    seed("html", "many-rules.rml",
        "<style>" + repeated("a{color:red}", 60000) + "</style>" + repeated("<p></p>", 2000));
    std::string names;
    for (int i = 0; i < 12000; ++i) {
        names += "--v" + std::to_string(i) + ":1;";
    }
    seed("html", "many-names.rml", "<style>*{" + names + "}</style>" + repeated("<p></p>", 2000));
    seed("html", "var-loop.rml",
        "<body style='--a:var(--a) var(--a)'><p style='color:var(--a)'>x</p>"
        "<style>p{--b:var(--c);--c:var(--b);color:var(--b)}</style></body>");
    seed("html", "wide-table.rml",
        "<table><tr><td colspan='3000000'>x</td></tr>" + repeated("<tr><td>y</td></tr>", 100) + "</table>");
    std::string attributes;
    for (int i = 0; i < 20000; ++i) {
        attributes += " a" + std::to_string(i);
    }
    seed("html", "many-attributes.rml", "<p" + attributes + ">x</p" + attributes + ">");
    // As large as an input may be, and as a document may be.
    seed("html", "words.rml", "<p>" + repeated("x ", 524284) + "x</p>");
    // Markup the HTML parser reads otherwise than a tokenizer of its own
    // would guess: comments it ends early or late, text that looks like
    // markup, style elements without end tags, foreign content, blanks
    // before values, includes that end inside a value, a tag or a comment.
    const std::string spans = repeated("<span>", 20000);
    for (const char* before : {"<!-->", "<!--->", "<!-- a --!>", "<textarea><script></textarea>",
             "<title><!--</title>", "<style/>", "<!--><style>", "<style>p{}</style!{}"}) {
        seed("html", std::string("hidden-") + std::to_string(std::strlen(before)) + "-" +
                std::to_string(static_cast<unsigned char>(before[2])) + ".rml",
            std::string(before) + spans + "x");
    }
    seed("html", "hidden-media.rml", "<!-->" + std::string("<style>") + repeated("@media all{", 6000) + "p{}");
    seed("html", "foreign-style.rml", "<svg><style>" + repeated("<g>", 40000) + "</style></svg>");
    seed("html", "vertical-tab.rml", "<p title\v='x>" + spans + "'>y");
    for (const char* open : {"attribute", "double", "tag", "comment", "rawtext", "script", "textarea"}) {
        seed("html", std::string("include-open-") + open + ".rml",
            "<include src='data/interface/markup/open-" + std::string(open) + ".rml'/><b title='" + spans +
                "'>x<include src='data/interface/markup/open-" + open + ".rml'/>" + repeated("<div>", 1000));
    }
    // Elements the parser makes itself: reopened formatting elements, end
    // tags that make elements, text it splits into many.
    std::string reopened;
    std::string reopened_cells;
    for (int i = 0; i < 1365; ++i) {
        reopened += "<div><b id=" + std::to_string(i) + "><object></b></object></div>";
        reopened_cells += "<p><i class=c" + std::to_string(i) + "><table></i></table></p>";
    }
    seed("html", "reopened.rml", reopened);
    seed("html", "reopened-tables.rml", reopened_cells);
    seed("html", "object-nesting.rml", repeated("<div><object></div></object>", 2000));
    seed("html", "end-paragraphs.rml", "<style>x ~ p{color:red} x + p{color:red}</style>x" + repeated("</p>", 200000));
    seed("html", "cjk.rml", "<p>" + repeated("\xe4\xb8\x80", 340000) + "</p>");
    seed("html", "blank-references.rml", "<p>" + repeated("&#32;", 200000) + "</p>");
    seed("html", "deep-then-text.rml", repeated("<span>", 20000) + "<b>" + std::string(400000, 'x'));
    seed("html", "deep-then-ends.rml", repeated("<span>", 40000) + repeated("</div>", 100000));
    // Attributes as the parser decodes them: references, repeats, spans
    // outside the table.
    seed("html", "var-reference.rml", "<p style='--a:var&#40;--a);color:var&#40;--a)'>x</p>");
    seed("html", "span-reference.rml",
        "<table><tr><td colspan='&#51;000000'>x</td></tr>" + repeated("<tr><td>y</td></tr>", 100) + "</table>");
    // Small documents that attack litehtml's multiplying paths: words of
    // content on many elements, shrink-to-fit boxes and tables nested around
    // wide cells, many floats in a block, rules counting an ancestor's
    // siblings, wide tables a sheet makes, many z-indexes, tiny tiled
    // pictures, long ordered lists, and floats a hover makes.
    std::string words;
    for (int i = 0; i < 10000; ++i) {
        words += "w" + std::to_string(i) + " ";
    }
    seed("html", "content-words.rml", "<style>p::before{content:\"" + words + "\"}</style>" + repeated("<p>x</p>", 400));
    seed("html", "nested-floats.rml",
        "<style>.f{float:left}</style>" + repeated("<div class='f'>a ", 20) + "x" + repeated("</div>", 20));
    seed("html", "nested-inline-blocks.rml",
        "<style>.f{display:inline-block}</style>" + repeated("<div class='f'>a ", 20) + "x" + repeated("</div>", 20));
    seed("html", "tables-around-wide-cells.rml",
        repeated("<table><tr><td>a ", 7) + "<table><tr>" + repeated("<td colspan=1000>x</td>", 250) +
            "</tr></table>" + repeated("</td></tr></table>", 7));
    seed("html", "many-floats.rml",
        "<style>.f{float:left;width:10px}</style><div>" + repeated("<div class='f'>x</div>", 16000) + "</div>");
    seed("html", "ancestor-siblings.rml",
        "<style>" + repeated("li:nth-of-type(2n+1) span{color:red}", 50) + "</style><ul>" +
            repeated("<li><span>w</span></li>", 8000) + "</ul>");
    seed("html", "sheet-table-spans.rml",
        "<style>.t{display:table}.r{display:table-row}.c{display:table-cell}</style><div class='t'>" +
            repeated("<div class='r'><div class='c' colspan=1000>x</div><div class='c' colspan=1000>y</div></div>", 3000) +
            "</div>");
    std::string z_indexes;
    for (int i = 0; i < 16000; ++i) {
        z_indexes += "<div style='position:relative;z-index:" + std::to_string(i) + "'>x</div>";
    }
    seed("html", "z-indexes.rml", z_indexes);
    seed("html", "tiled-boxes.rml",
        repeated("<div style='position:absolute;left:0;top:0;width:1000px;height:700px;"
                 "background-image:url(data/interface/dot.png)'></div>",
            100));
    seed("html", "ordered-list.rml", "<ol>" + repeated("<li>x</li>", 16000) + "</ol>");
    seed("html", "hover-floats.rml",
        "<style>body:hover div{float:left}</style>" + repeated("<div>a ", 20) + "x" + repeated("</div>", 20));
    seed("html", "span-repeated.rml",
        "<table><tr><td colspan=3000000 colspan=1>x</td></tr>" + repeated("<tr><td>y</td></tr>", 100) + "</table>");
    seed("html", "span-negative.rml",
        "<table><tr><td colspan='-100000000'>x</td><td rowspan='-100000000'>y</td><td rowspan=2>z</td></tr>"
        "<tr><td>a</td></tr><tr><td rowspan='2147483647'>b</td></tr></table>");
    seed("html", "class-references.rml",
        "<p class='" + repeated("c&#32;", 40) + "' class='" + repeated("d ", 40) + "'>x</p>");
    seed("html", "imports.rml", "<style>" + repeated("@import url(data/interface/css/fuzz.rcss);", 5000) + "</style>");
    // A document that includes itself at every level, and includes the
    // reader refuses at every level: a file is read, and parsed, once.
    seed("html", "include-self-paragraphs.rml",
        "<include src='" + self + "'/>" + repeated("<p>x</p>", 44500) + "<include src='" + self + "'/>");
    seed("html", "include-refused.rml",
        repeated("<include src='" + self + "'></include><include src='data/interface/markup/gone.rml'></include>",
            8000));
    // Comments before any element: the parser adds html, head and body at
    // the end of what comes before a cut.
    seed("html", "comments.rml", repeated("<!---->", 149000));
    // The element bound, 120 levels deep.
    seed("html", "deep-paragraphs.rml", repeated("<div>", 120) + repeated("<p>x y z</p>", 20000));
    // Sheets that a spent budget cuts, each.
    seed("html", "spent-sheets.rml", "<style>" + repeated("p{color:red}", 10000) + "</style>" +
                                         repeated("<style>div p b{color:red} a + b{color:blue}</style><p>x</p>", 8000));
    // A table the HTML parser fails one of its own assertions on.
    seed("html", "parser-assertion.rml",
        "<p>x</p><table><svg><td id=5><foreignObject><template id=3></template></table><p>y</p>");
}

// Discovery input: questions of each kind the responder answers or not, and
// an answer message whose records the readers decode.
void mdns_seeds()
{
    const auto name = [](const std::string& dotted) {
        std::string out;
        std::size_t at = 0;
        while (at < dotted.size()) {
            const std::size_t dot = dotted.find('.', at);
            out += static_cast<char>(dot - at);
            out += dotted.substr(at, dot - at);
            at = dot + 1;
        }
        return out + '\0';
    };
    const auto question = [&](const std::string& dotted, char type, char high_class) {
        return std::string("\x12\x34\0\0\0\1\0\0\0\0\0\0", 12) + name(dotted) + std::string(1, '\0') + type +
               high_class + '\1';
    };
    seed("mdns", "enumeration.bin", std::string(1, '\0') + question("_services._dns-sd._udp.local.", 12, 0));
    seed("mdns", "service_unicast.bin", std::string(1, '\2') + question("_mvo._farvane._udp.local.", 12, '\x80'));
    seed("mdns", "service_multicast.bin", std::string(1, '\0') + question("_mvo._farvane._udp.local.", 12, 0));
    seed("mdns", "type_a.bin", std::string(1, '\0') + question("_mvo._farvane._udp.local.", 1, 0));
    // Record data at offset 12: an SRV whose target points back at "local.".
    const std::string local = name("local.");
    const std::string srv = std::string("\0\0\0\0\x1e\x80\4host\xc0\0", 13);
    seed("mdns", "srv.bin", std::string("\1\0\7\0\x0d", 5) + local + srv);
}

// Router answers: a granted mapping, a refusal and a short answer, each
// carrying the mapping's own nonce (bit 0 of the first byte).
void pcp_seeds()
{
    const auto answer = [](char result, const std::string& lifetime) {
        std::string bytes = std::string("\2\x81\0", 3) + result + lifetime + std::string(4, '\0') +
                            std::string(12, '\0') + std::string(12, 'n') + std::string("\x11\0\0\0\x1e\x80\x9c\x40", 8) +
                            std::string(10, '\0') + "\xff\xff" + std::string("\xcb\0\x71\x09", 4);
        return static_cast<char>(bytes.size()) + bytes;
    };
    seed("pcp", "granted.bin", std::string(1, '\1') + answer('\0', std::string("\0\0\x1c\x20", 4)));
    seed("pcp", "refused.bin", std::string(1, '\1') + answer('\2', std::string(4, '\0')));
    seed("pcp", "short.bin", std::string("\1\4\2\x81\0\0", 6));
}

// Chat server lines: messages, actions, pings, the channel list, names,
// who-is answers, kicks, nick changes and the message of the day, as a
// stream and as single lines.
void chatline_seeds()
{
    const std::string lines = ":bob!b@h PRIVMSG #main :hello\r\n"
                              ":bob!b@h PRIVMSG Ace :\x01" "ACTION waves\x01\r\n"
                              ":bob!b@h PRIVMSG Ace :\x01PING 123\x01\r\n"
                              ":srv 321 Ace Channel :Users Name\r\n"
                              ":srv 322 Ace #main 3 :Main hall\r\n"
                              ":srv 323 Ace :End\r\n"
                              ":srv 353 Ace = #main :@op +voice carl\r\n"
                              ":srv 311 Ace bob b host * :77 Bob\r\n"
                              ":srv 433 * Ace :taken\r\n"
                              ":op!o@h KICK #main Ace :bye\r\n"
                              ":carl!c@h NICK :carl2\r\n"
                              ":srv 372 Ace :- Fly safe\r\n"
                              ":srv 376 Ace :End of MOTD\r\n"
                              "PING :srv\r\n";
    seed("chatline", "stream.txt", "\1" + lines);
    seed("chatline", "lines.txt", std::string(1, '\x10') + lines);
    seed("chatline", "outgoing.txt", std::string("\x02PRIVMSG bob :hi\nPRIVMSG #main :\x01" "ACTION waves\x01"));
}

// Lobby input: banner lists (whole, cut short, with a bad address), a
// channel-list text and chat texts.
void cvobanners_seeds()
{
    const std::string list = "http://127.0.0.1/banners/\nb1.png\nhttp://example.test/one\nb2.png\n"
                             "http://example.test/two\nb3.png\nhttp://example.test/three\n";
    seed("cvobanners", "list.cfg", std::string(1, '\0') + list);
    mvalid_seeds();
    seed("cvobanners", "cached.cfg", std::string(1, '\1') + list);
    seed("cvobanners", "cut.cfg", std::string(1, '\2') + "ftp://127.0.0.1/pub/\nb1.png\n");
    seed("cvobanners", "bad.cfg", std::string(1, '\0') + "www.example.test\nb1.png\nx\n");
    seed("cvobanners", "channels.txt", "\3$#lobby2 0 Empty $#lobby3 3 Busy $#big 260 Many ");
    seed("cvobanners", "chat.txt", "\4*** bob has left");
    seed("cvobanners", "motd.txt", "\5!MOTD$#! Welcome");
}

// UserInterface and Options calls: a pilot copied from a missing one, a pilot
// selected and accepted, briefing stages indexed with counts past the stage
// array and below zero, an option given a value that is no JSON and persisted,
// input given to the context and an element's sound played.
void scriptui_seeds()
{
    const char copy[] = {0, 9, 3, 5, 38, 1, 1, 5, 10};
    seed("scriptui", "copy.bin", std::string(copy, sizeof(copy)));
    const char accept[] = {0, 7, 2, 5, 2, 1, 0, 0, 14, 1, 9, 8, 1, 0};
    seed("scriptui", "accept.bin", std::string(accept, sizeof(accept)));
    const char stages[] = {2, 3, static_cast<char>(200), 0, 3, 5, 4, 2, 3, 50, 0, 3, 12, 4};
    seed("scriptui", "stages.bin", std::string(stages, sizeof(stages)));
    const char option[] = {2, 6, 1, 14, 9, 7, 2, 'a', 'b', 0, 5, 1, 0, 22, 0};
    seed("scriptui", "option.bin", std::string(option, sizeof(option)));
    const char sound[] = {0, 1, 1, 9, 0, 1, 0, 3, 2, 9, 1, 0, 5, 5, 'c', 'l', 'i', 'c', 'k'};
    seed("scriptui", "sound.bin", std::string(sound, sizeof(sound)));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    Seeds_root = argv[1];
    png_seeds();
    apng_seeds();
    dds_seeds();
    tga_seeds();
    pcx_seeds();
    jpg_seeds();
    ani_seeds();
    scriptgraphics_seeds();
    model_seeds();
    scriptmission_seeds();
    table_seeds();
    sexp_seeds();
    post_seeds();
    mission_seeds();
    wave_seeds();
    netsexp_seeds();
    nettransport_seeds();
    netpacket_seeds();
    nettracker_seeds();
    neb_seeds();
    movie_seeds();
    joystick_seeds();
    loadout_seeds();
    pilot_seeds();
    csg_seeds();
    scriptargs_seeds();
    scriptvalues_seeds();
    scripthandles_seeds();
    luajson_seeds();
    scriptobjects_seeds();
    shipapi_seeds();
    html_seeds();
    scriptrecords_seeds();
    scriptsubsystems_seeds();
    scriptmedia_seeds();
    scriptweapons_seeds();
    scriptasync_seeds();
    scriptui_seeds();
    chatline_seeds();
    cvobanners_seeds();
    mdns_seeds();
    pcp_seeds();
    return 0;
}

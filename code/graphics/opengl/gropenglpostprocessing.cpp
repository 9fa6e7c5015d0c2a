#include "graphics/opengl/gropenglpostprocessing.h"

#include "graphics/2d.h"
#include "graphics/gr_options.h"
#include "graphics/opengl/gropengl.h"
#include "graphics/post_processing.h"

#include "globalincs/pstypes.h"

#include <cstdio>

namespace {

void opengl_post_fxaa_header(std::string& header)
{
    header += "#define FXAA_GLSL_120 0\n";
    header += "#define FXAA_GLSL_130 1\n";
    if (GLSL_version >= 400) {
        header += "#define FXAA_GATHER4_ALPHA 1\n";
    }

    const char* preset = nullptr;
    const char* threshold = nullptr;
    const char* threshold_min = nullptr;
    switch (static_cast<int>(Gr_aa_mode)) {
    case 0:
        preset = "#define FXAA_QUALITY_PRESET 10\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/6.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/12.0)\n";
        break;
    case 1:
        preset = "#define FXAA_QUALITY_PRESET 12\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/8.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/16.0)\n";
        break;
    case 2:
        preset = "#define FXAA_QUALITY_PRESET 26\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/12.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/24.0)\n";
        break;
    case 3:
        preset = "#define FXAA_QUALITY_PRESET 39\n";
        threshold = "#define FXAA_QUALITY_EDGE_THRESHOLD (1.0/15.0)\n";
        threshold_min = "#define FXAA_QUALITY_EDGE_THRESHOLD_MIN (1.0/32.0)\n";
        break;
    default:
        report_error(LOCATION, "Unhandled FXAA mode!");
        return;
    }
    header += preset;
    header += threshold;
    header += threshold_min;
    header += "#define FXAA_QUALITY_SUBPIX 0.33\n";
}

void opengl_post_smaa_header(std::string& header)
{
    header += GLSL_version < 400 ? "#define SMAA_GLSL_3\n" : "#define SMAA_GLSL_4\n";
    switch (static_cast<int>(Gr_aa_mode)) {
    case 4:
        header += "#define SMAA_PRESET_LOW\n";
        break;
    case 5:
        header += "#define SMAA_PRESET_MEDIUM\n";
        break;
    case 6:
        header += "#define SMAA_PRESET_HIGH\n";
        break;
    case 7:
        header += "#define SMAA_PRESET_ULTRA\n";
        break;
    default:
        report_error(LOCATION, "Unhandled SMAA mode!");
        break;
    }
}

} // namespace

void opengl_post_shader_header(std::string& header, shader_type shader, unsigned int flags)
{
    switch (shader) {
    case SDR_TYPE_POST_PROCESSING:
        if (Post_processing_manager) {
            const auto& effects = Post_processing_manager->effects;
            for (size_t i = 0; i < effects.size() && i < 32; ++i) {
                if (flags & (1u << i)) {
                    header += "#define " + effects[i].define_name + "\n";
                }
            }
        }
        break;
    case SDR_TYPE_FXAA:
        opengl_post_fxaa_header(header);
        break;
    case SDR_TYPE_LIGHTSHAFTS: {
        const int samples = Post_processing_manager ? Post_processing_manager->lightshafts.sample_num
                                                    : lightshaft_parameters().sample_num;
        char line[64];
        std::snprintf(line, sizeof(line), "#define SAMPLE_NUM %d\n", samples);
        header += line;
        break;
    }
    case SDR_TYPE_SMAA_EDGE_DETECTION:
    case SDR_TYPE_SMAA_BLENDING_WEIGHT:
    case SDR_TYPE_SMAA_NEIGHBORHOOD_BLENDING:
        opengl_post_smaa_header(header);
        break;
    default:
        break;
    }
}

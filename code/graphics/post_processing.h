// The post-processing effects the back end reads from its table: their names,
// current intensities and the light-shaft parameters. The back end creates the
// manager at start-up; the front end and the scripts only read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct post_effect {
    std::string name;
    int uniform_type = 0;
    std::string define_name;
    float intensity = 0.0f;
    float default_intensity = 0.0f;
    float div = 1.0f;
    float add = 0.0f;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    bool always_on = false;
};

struct lightshaft_parameters {
    bool on = false;
    float density = 0.5f;
    float weight = 0.02f;
    float falloff = 1.0f;
    float intensity = 0.5f;
    float cps_intensity = 0.5f;
    int sample_num = 50;
};

struct post_processing_manager {
    std::vector<post_effect> effects; // table order; an effect's index is its shader flag bit
    lightshaft_parameters lightshafts;
};

// Null while post-processing is not set up.
extern std::unique_ptr<post_processing_manager> Post_processing_manager;

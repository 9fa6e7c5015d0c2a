// Set-up shared by the starfield tests: a game folder whose starfield tables
// and images the test writes, one recording graphics back end for the whole
// program (the model and path renderers keep their GPU buffers), the bitmap
// manager over it, and the starfield's state put back between tests.
#pragma once

#include "gr_recorder.h"
#include "kest_testing.h"
#include "table_test.h"

#include "starfield/starfield.h"

#include <gtest/gtest.h>

#include <string>

namespace starfield_test {

kest::testing::GrRecorder& recorder();

// A small opaque PNG.
std::string png_image(int size = 8);

class StarfieldTest : public kest::testing::TableTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes data/effects/<name>.png.
    void put_image(const std::string& name) { put_file("data/effects/" + name + ".png", png_image()); }
    // Indexes the folder and starts the bitmap manager (and the path renderer).
    void start_all();
    // Reads stars.tbl and the modular tables through starfield_init.
    void read_tables();

    static starfield_entry entry(const char* name, int div_y = 1, float scale = 1.0f);

    bool m_kest_running = false;
    bool m_started = false;
};

} // namespace starfield_test

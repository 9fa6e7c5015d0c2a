// Set-up shared by the localisation tests: a game folder whose data tables the
// file layer indexes, the debug log captured from standard output, and the
// language state put back after each test.
#pragma once

#include "localization/localize.h"
#include "localization/localize_local.h"

#include "cfile/cfile.h"
#include "globalincs/switches.h"
#include "game_folder.h"
#include "kest_testing.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "utils/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace lcl_testing {

using LogCapture = kest::testing::LogCapture;

class LocalizationFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<kest::testing::GameFolder>();
        m_noninteractive = Cmdline_noninteractive;
        m_noparseerrors = Cmdline_noparseerrors;
        m_kest_running = Kest_running;
        m_unicode = unicode_text_mode;
        // Parse problems are logged and reading goes on.
        Cmdline_noninteractive = true;
        reset_strings();
    }

    void TearDown() override
    {
        m_folder.reset();
        Cmdline_noninteractive = m_noninteractive;
        Cmdline_noparseerrors = m_noparseerrors;
        Kest_running = m_kest_running;
        unicode_text_mode = m_unicode;
        reset_strings();
    }

    static void reset_strings()
    {
        for (auto& entry : Lcl_xstr_table) {
            entry = lcl_xstr_entry();
        }
        Lcl_ext_table.clear();
        Lcl_current_lang = LCL_UNTRANSLATED;
        Lang_is_french = Lang_is_german = Lang_is_polish = false;
        Lcl_translation_probe = nullptr;
        Xstr_inited = true;
    }

    void put_table(const std::string& name, const std::string& contents) { m_folder->put_table(name, contents); }

    void start() { ASSERT_EQ(m_folder->start(), 0); }

private:
    std::unique_ptr<kest::testing::GameFolder> m_folder;
    bool m_noninteractive = false;
    bool m_noparseerrors = false;
    bool m_kest_running = true;
    bool m_unicode = false;
};

} // namespace lcl_testing

/*
 * Gives a command line test a known start: SetUp resets the global switch settings and moves into
 * the scratch folder, and TearDown undoes both. Message boxes can be diverted into a list the
 * tests inspect.
 */
#include "cmdline_fixture.h"

#include "cmdline/cmdline.h"

#include "osapi/dialog_boxes.h"
#include "osapi/osapi.h"

#include "globalincs/switches.h"

namespace {

int cmdline_fixture_show_box(Uint32 flags, const char* title, const char* text, SDL_Window*)
{
    CmdlineTest::boxes().push_back({flags, title != nullptr ? title : "", text != nullptr ? text : ""});
    return 0;
}

} // namespace

void CmdlineTest::SetUp()
{
    cmdline_reset_settings_for_tests();
    // Must follow the reset, which works on the same global settings.
    Cmdline_portable_mode = true;
    os_reset_config_decision_for_tests();
    m_previous_dir = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.path());
    boxes().clear();
}

void CmdlineTest::TearDown()
{
    if (m_capturing) {
        dialogs_set_box_provider(m_previous_provider);
    }
    // Leaves the scratch folder before m_dir is destroyed, which happens after TearDown.
    std::filesystem::current_path(m_previous_dir);
    cmdline_reset_settings_for_tests();
    os_reset_config_decision_for_tests();
}

bool CmdlineTest::parse(const std::vector<std::string>& arguments)
{
    std::vector<std::string> storage;
    storage.push_back("qtkest_fastdbg");
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Pointers are taken once storage is complete, since growing it could move the strings.
    for (std::string& text : storage) {
        argv.push_back(&text[0]);
    }
    // Ends the array as main() receives it; the count passed on leaves it out.
    argv.push_back(nullptr);
    return cmdline_parse_all(static_cast<int>(storage.size()), argv.data());
}

void CmdlineTest::write_switch_file(const std::string& text)
{
    ASSERT_TRUE(kest::testing::write_file(m_dir.file("data/cmdline_mvo.cfg"), text));
}

const cmdline_parm* CmdlineTest::find(const char* name)
{
    for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
        if (std::string(parm->name) == name) {
            return parm;
        }
    }
    return nullptr;
}

std::vector<CmdlineTest::shown_box>& CmdlineTest::boxes()
{
    // Shared by all tests in the process, hence the clear() in SetUp.
    static std::vector<shown_box> shown;
    return shown;
}

void CmdlineTest::capture_boxes()
{
    if (m_capturing) {
        return;
    }
    // The button boxes stay with the program's provider.
    m_previous_provider = dialogs_set_box_provider(dialog_box_provider{});
    // The first swap was needed to learn the old provider, whose button function is passed on
    // here.
    dialogs_set_box_provider(dialog_box_provider{m_previous_provider.show_box, cmdline_fixture_show_box});
    m_capturing = true;
}

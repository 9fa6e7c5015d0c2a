/*
 * Loads a mission through the editor, saves it untouched and compares what the editor and the
 * game's reader make of the file and of its copy. round_trip_fault comes first and writes the
 * copy; second_save_fault then opens that copy and saves it once more. Each check returns its
 * first fault as text, or an empty string when it finds none. Boxes go to a local provider lent to
 * one viewport, and the viewport's own provider is put back before that local goes out of scope.
 */
#include "mission_round_trip.h"

#include "mission_reading.h"
#include "mission_state.h"

#include "mission/Editor.h"
#include "mission/EditorViewport.h"
#include "mission/IDialogProvider.h"
#include "mission/missionsave.h"

#include "mission/missionparse.h"
#include "object/object.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace mission_testing {

namespace {

using mvo::kest::DialogType;
using mvo::kest::MessageButton;
using mvo::kest::MessageButtons;
using mvo::kest::MissionWriter;

// Both flags are cleared at the start of round_trip_fault and tell its empty results apart: Opened
// false means the mission did not open, Refused true means the save was turned down for a value
// properly named, and Opened alone means the full comparison ran.
bool Opened = false;
bool Refused = false;

// Answers Ok (else Yes) to every box and keeps the titles and texts.
class answering_provider : public mvo::kest::IDialogProvider {
public:
    MessageButton showButtonDialog(DialogType, const std::string& title, const std::string& message,
                                   const MessageButtons& buttons) override
    {
        shown.push_back(title + ": " + message);
        return buttons[MessageButton::Ok] ? MessageButton::Ok : MessageButton::Yes;
    }
    std::unique_ptr<mvo::kest::IDialog<mvo::kest::dialogs::FormWingDialogModel>> createFormWingDialog() override
    {
        return nullptr;
    }
    bool showModalDialog(mvo::kest::IBaseDialog*) override { return false; }

    // Kept in the order shown: internal_error takes the first match, and round_trip_fault quotes
    // the last when the copy does not open.
    std::vector<std::string> shown;
};

// The places in the editor that change a value a save may refuse.
bool editing_place(const std::string& place)
{
    for (const char* known : {MissionWriter::MissionSpecs, MissionWriter::ShipEditor, MissionWriter::OrientationEditor,
                              MissionWriter::EventEditor, MissionWriter::GoalsEditor, MissionWriter::WaypointEditor,
                              MissionWriter::FictionEditor, MissionWriter::WingNamesEditor, MissionWriter::FieldEditor,
                              MissionWriter::CameraPlace, MissionWriter::StartShipPlace}) {
        if (place == known) {
            return true;
        }
    }
    return false;
}

// Tells a refusal the designer can act on (empty result) from a fault. The NaN test comes first
// because such a refusal is a fault even when it names an object and a known place.
std::string refusal_fault(const MissionWriter& writer)
{
    const std::string& object = writer.refusedObject();
    const std::string& place = writer.refusedPlace();
    // The reader takes no such number: one in a mission saved untouched
    // was made by the editor from what it read.
    if (writer.failureText().find("is not a number (NaN)") != std::string::npos) {
        return "a value read or derived at load is not a number: " + writer.failureText();
    }
    if (object.empty() || !editing_place(place)) {
        return "the save is refused for a value no dialog changes: " + writer.failureText();
    }
    // The object must be known to be non-empty by now: an empty string is found at position 0 of
    // every text, so this test would pass without a name.
    if (writer.failureText().find(object) == std::string::npos ||
        writer.failureText().find(place) == std::string::npos) {
        return "the refusal does not name its object and place: " + writer.failureText();
    }
    return std::string();
}

// The error check over the mission the editor holds, every box answered Ok;
// the first internal error, else empty.
std::string internal_error(mvo::kest::Editor& editor, EditorViewport* view)
{
    answering_provider provider;
    mvo::kest::IDialogProvider* const before = view->dialog_provider;
    view->dialog_provider = &provider;
    editor.findMissionErrors();
    editor.errorNames.clear();
    view->dialog_provider = before;
    for (const std::string& box : provider.shown) {
        // With start position 0, rfind matches only at the beginning, so this is a test of the
        // box's title. A message that merely mentions an internal error does not count.
        if (box.rfind("Internal Error:", 0) == 0) {
            return "the error check meets " + box;
        }
    }
    return std::string();
}

// The game's reading of the file, with the renames the load announced,
// against its reading of the copy.
std::string game_reading_fault(const mvo::kest::Editor& editor, const std::string& name, const std::string& copy)
{
    std::vector<load_rename> renames;
    for (const mvo::kest::Editor::LoadRename& given : editor.loadRenames()) {
        renames.push_back({given.wing, given.from, given.entry, given.to});
    }
    // The renames go to the file's reading only: the copy was already written with the new names,
    // so it is read with an empty list. This runs before the copy is opened, while the editor's
    // last load is still that of the file.
    const game_reading file = read_as_game(name, renames);
    if (!file.read) {
        // A file the game refuses holds no mission to keep.
        return std::string();
    }
    const game_reading saved = read_as_game(copy, {});
    if (!saved.read) {
        return "the game reads the file but not the saved copy: " + saved.failure;
    }
    if (saved.text != file.text) {
        return "the game reads the saved copy otherwise (- the file with the load's renames, + the copy):\n" +
               mission_state_difference(file.text, saved.text);
    }
    return std::string();
}

// Gives an empty text when the file cannot be opened. Binary mode keeps line ends as stored, so
// the comparison is byte for byte.
std::string file_text(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) {
            text.append(buffer, n);
        }
        std::fclose(file);
    }
    return text;
}

} // namespace

bool round_trip_opened()
{
    return Opened;
}

bool round_trip_refused()
{
    return Refused;
}

std::string second_save_fault(mvo::kest::Editor& editor, const std::string& copy)
{
    EditorViewport* view =
        editor.getViewports().empty() ? editor.createEditorViewport(nullptr) : editor.getViewports()[0].get();
    // Expects a four-character extension: "m.mv2" becomes "m-again.mv2".
    const std::string again = copy.substr(0, copy.size() - 4) + "-again.mv2";
    answering_provider answering;
    mvo::kest::IDialogProvider* const provider = view->dialog_provider;
    view->dialog_provider = &answering;
    // Opened afresh: the error check may have changed what the editor holds.
    if (!editor.loadMission(copy)) {
        view->dialog_provider = provider;
        return "the saved copy does not open again";
    }
    Editor_camera_pos = view->camera_pos;
    Editor_camera_orient = view->camera_orient;
    MissionWriter writer(view, mvo::kest::SaveFormat::Standard);
    const int result = writer.saveMissionFile(again.c_str());
    view->dialog_provider = provider;
    // Every save dates the file.
    const auto undated = [](std::string text) {
        // Cuts from the line break before the entry up to, but not including, the one after it:
        // "a\n$Modified: x\nb" becomes "a\nb". A text without the entry, or without a line break
        // after it, stays whole.
        const std::size_t at = text.find("\n$Modified:");
        const std::size_t end = at == std::string::npos ? at : text.find('\n', at + 1);
        return end == std::string::npos ? text : text.erase(at, end - at);
    };
    const std::string first = undated(file_text(copy));
    const std::string second = undated(file_text(again));
    // Both texts are in memory by now, and removing before the result is tested cleans up after a
    // refused save too.
    std::remove(again.c_str());
    std::remove((again.substr(0, again.size() - 4) + ".bak").c_str());
    // Tested before the texts, since a refused save has no complete second file to compare.
    if (result != 0) {
        return "the saved copy, opened, is refused a save: " + writer.failureText();
    }
    if (second != first) {
        return "the saved copy saved again is written otherwise (- the copy, + its save):\n" +
               mission_state_difference(first, second);
    }
    return std::string();
}

std::string round_trip_fault(mvo::kest::Editor& editor, const std::string& name, const std::string& copy)
{
    Opened = false;
    Refused = false;
    // The check's boxes go to a view's provider; the first view takes them.
    EditorViewport* view =
        editor.getViewports().empty() ? editor.createEditorViewport(nullptr) : editor.getViewports()[0].get();
    answering_provider loading;
    mvo::kest::IDialogProvider* const provider = view->dialog_provider;
    view->dialog_provider = &loading;
    const bool opened = editor.loadMission(name);
    view->dialog_provider = provider;
    if (!opened) {
        return std::string();
    }
    Opened = true;
    // The writer stores the mission's camera, which the views took.
    Editor_camera_pos = view->camera_pos;
    Editor_camera_orient = view->camera_orient;
    // Taken before the save, so a change the save itself makes to the mission also shows in the
    // comparison with the copy.
    const std::string before = mission_state_text();
    {
        MissionWriter writer(view, mvo::kest::SaveFormat::Standard);
        view->dialog_provider = &loading;
        const int result = writer.saveMissionFile(copy.c_str());
        view->dialog_provider = provider;
        if (result != 0) {
            // Set before the refusal is judged, so it stays true when the refusal turns out to be
            // a fault.
            Refused = true;
            if (const std::string fault = refusal_fault(writer); !fault.empty()) {
                return fault;
            }
            return internal_error(editor, view);
        }
    }
    // The game reads what the designer made: the load's renames, followed
    // everywhere, are all it may find changed.
    if (const std::string fault = game_reading_fault(editor, name, copy); !fault.empty()) {
        return fault;
    }
    view->dialog_provider = &loading;
    const bool copy_opened = editor.loadMission(copy);
    view->dialog_provider = provider;
    if (!copy_opened) {
        // One provider serves both loads and the save, so its last box is the newest; the empty
        // test is needed because back() requires an element.
        return "the saved copy does not open: " + (loading.shown.empty() ? std::string() : loading.shown.back());
    }
    const std::string after = mission_state_text();
    if (after != before) {
        return "the saved copy opens otherwise (- the file, + the copy):\n" + mission_state_difference(before, after);
    }
    // Comes last because the error check may change what the editor holds, which would spoil the
    // state comparison above.
    return internal_error(editor, view);
}

} // namespace mission_testing

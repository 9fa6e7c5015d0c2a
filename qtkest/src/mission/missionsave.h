// The mission file writer: stores the mission the engine's tables hold as a
// ".mv2" text file, walking the loaded file's text in step with what it writes
// so that the designer's comments and the version markers survive. Saving goes
// through a temporary file of its own beside the target and keeps the
// previous file as a ".bak" backup. Main thread only; it uses the token parser's global state.
#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

#include <string>
#include <vector>

class EditorViewport;
struct ai_goal;
struct ai_info;
struct dock_link;
class object;
class ship;
class ship_info;
class ship_subsys;
struct ship_weapon_state;

namespace mvo {
namespace kest {

class Editor;
struct comment_merge;
enum class CommentMode;
enum class MergeStep;

// What the writer keeps of a value as it stands, in each of the forms it
// writes values in; the editor's load mends by the same rules what a file gave
// and no dialog changes, so that a mission that opens can be saved.
// A name raw on its line (writeName, writeFileName).
bool file_keeps_name(const char* name);
// A name in double quotes in a list (writeQuoted).
bool file_keeps_quoted(const char* name);
// A name among an order's words: in double quotes, or bare where it holds one
// and the reader takes the bare word back whole.
bool file_keeps_order_word(const char* name);
// The name with apostrophes in the places of its double quotes.
std::string with_apostrophes(std::string name);
// A text the designer wrote, on its token's line when end_marker is none, in
// its file form; quoted when it goes in a translatable tag (writeLine,
// writeFreeText). Empty when the file keeps it, else why not.
std::string file_text_problem(const char* text, const char* end_marker, bool quoted);
// The value as the file keeps it: what no file holds taken out (double
// quotes, line breaks, comment openers, the blanks at the ends of a name),
// the rest as it stands.
std::string file_kept_name(const char* name);
std::string file_kept_quoted(const char* name);
std::string file_kept_text(const char* text, const char* end_marker, bool quoted);

// A float as the writer writes it: a text the reader gives back as that very
// float, in six decimals where they do, else in the fewest significant digits
// that do; an infinity as "inf" or "-inf". Not for NaN, which no text gives.
std::string file_float_text(float value);
// " x, y, z" without the blank: three such floats.
std::string file_vector_text(const vec3d& v);
// A number the reader converts as it reads it (convert is the reader's own
// conversion, which never falls as its argument grows), as the writer writes
// it so that the conversion gives back target: the text of the float with
// the fewest decimals (min_decimals at least) that convert takes to target,
// empty when none is; the whole number convert takes to target, false when
// none is.
std::string file_converted_float_text(int target, int (*convert)(float), int min_decimals);
bool file_converted_int(float target, float (*convert)(int), int* out);

enum class SaveFormat : int {
    Retail = 0,        // readable by the first released engine: later tokens left out
    Standard = 1,      // everything; understood markers dropped, newer ones kept as comments
    Compatibility = 2, // Standard, with every versioned line carrying its marker
};

class MissionWriter {
public:
    // Results of saveMissionFile beyond the section codes -1 to -16.
    static constexpr int NoStartShip = -17;
    static constexpr int BackupRenameFailed = -18;
    static constexpr int TargetRenameFailed = -19;

    // viewport gives the stored camera and the dialog provider for warnings;
    // it may be null (no camera, warnings only logged).
    MissionWriter(EditorViewport* viewport, SaveFormat format);

    // Saves to path through a temporary file of a name no other save uses
    // ("saving-<process>-<n>.xxx") in the same folder and a ".bak" backup of
    // the previous file. 0, or a negative code (see the class constants and
    // the section codes of saveMissionInternal). The temporary file is made
    // once the whole text is, so a save that stops before leaves none; a
    // failed write leaves none either, a failed rename keeps it with what
    // was written.
    int saveMissionFile(const char* path);
    // Writes the whole mission to path. 0 or the error code.
    int saveMissionInternal(const char* path);

    // ---- Output primitives: 0, or the error code once one is set ----
    int write(const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
    int writeVersioned(const char* format, ...) KEST_PRINTF_FORMAT(2, 3);
    int writeTranslatable(const char* prefix, const char* format, ...) KEST_PRINTF_FORMAT(3, 4);
    // A text the designer wrote, in the translatable form: its file form (see
    // fileText), under the number the reader found for it.
    int writeFreeText(const char* prefix, const char* text, const char* end_marker = nullptr);
    // The file form of a text the designer wrote: the characters the file
    // syntax takes become escape words, which the reader turns back. A text
    // the file cannot hold even so (it holds the end marker of its kind, a
    // line break when it has no end marker and so is read to its line's end,
    // or, outside a quoted tag, "!*", which opens a comment) fails the save.
    std::string fileText(const char* text, const char* end_marker = nullptr, bool quoted = false);
    // " name" for a name of a ship, wing, waypoint path, jump node, event,
    // goal or message, raw on its line, as formulas and lookups compare names
    // as they stand. A name the reader would not give back from that line
    // fails the save: the dialogs refuse such names, but a script may give
    // one. Paired double quotes read back, as a mission file may hold them.
    int writeName(const char* name);
    // The typed writers of the values that follow a token on its line. Each
    // writes only what the reader gives back and otherwise fails the save,
    // naming the value and why.
    // " name" for a file name (or a name of a table entry) raw on its line,
    // under the rule of writeName; what names the kind in the reason.
    int writeFileName(const char* name, const char* what = "file name");
    // " text" for a one-line text the designer wrote, in its file form.
    int writeLine(const char* text);
    // prefix, the name in double quotes, suffix: a name in a list, which the
    // reader takes up to the next double quote.
    int writeQuoted(const char* prefix, const char* name, const char* suffix = "");
    int writeInt(int value);
    // A float in format (" %f" unless given), its "%f" replaced by the text
    // the reader gives back as that very float (file_float_text). NaN fails
    // the save, as the reader takes no such number; an infinite value is
    // written as "inf", which it takes.
    // what names the value in the reason; the token last placed when none.
    int writeFloat(float value, const char* format = " %f", const char* what = nullptr);
    // A number the reader converts as it reads it, written so that the
    // reader's own conversion gives back value: writeFloatFor writes (in
    // format, its "%f" or "%d" replaced) the float text that convert takes
    // to value, in the fewest decimals ("%f": six at least); writeIntFor the
    // whole number that convert takes to value. A value no text gives back
    // fails the save.
    int writeFloatFor(int value, int (*convert)(float), const char* format, const char* what);
    int writeIntFor(float value, float (*convert)(int), const char* what);
    // " %f" of a value the reader takes only from low to high; another fails
    // the save.
    int writeFloatWithin(float value, float low, float high, const char* what);
    int writeVector(const vec3d& v, const char* what = nullptr);
    int writeMatrix(const matrix& m, const char* what = nullptr);
    // " p b h", each a float as writeFloat takes it.
    int writeAngles(const angles& a, const char* what = nullptr);
    int writeCustomBitmap(const char* token640, const char* token1024, const char* value640,
        const char* value1024, int blankLines);

    // Copies the comments in front of the token last searched for and writes
    // the token; newlines < 0 puts |newlines| line breaks and a tab before it.
    // Without keep the comments are passed over and the token written fresh.
    int copyComments(int newlines, bool keep = true);

    void pushVersionMarker(const std::string& marker);
    void popVersionMarker(bool all = false);
    // Removes a stale marked line (marker and the text after it on its line)
    // from the loaded text ahead of the raw cursor, unless end comes first.
    void dropVersionedLine(const char* marker, const char* end = nullptr);

    void convertSpecialTagsToRetail();

    int errorCode() const { return m_error; }
    // Why the save failed, in words for the user; empty after a success.
    const std::string& failureText() const { return m_failure; }
    // What a refused value belongs to ("the ship \"Alpha 1\"") and where the
    // designer changes it ("the Edit Ship dialog"); the place is empty for a
    // value that no dialog changes, which only the editor's load gives, and
    // mends. Both empty when no value was refused.
    const std::string& refusedObject() const { return m_refused_object; }
    const std::string& refusedPlace() const { return m_refused_place; }

    // The places a refusal names.
    static constexpr const char* MissionSpecs = "the Mission Specs dialog (Editors menu)";
    static constexpr const char* ShipEditor = "the Edit Ship dialog (Editors menu, Ships)";
    static constexpr const char* OrientationEditor = "the Object Orientation Editor (Editors menu, Objects)";
    static constexpr const char* EventEditor = "the Mission Event Edit dialog (Editors menu, Events)";
    static constexpr const char* GoalsEditor = "the Mission Objectives dialog (Editors menu)";
    static constexpr const char* WaypointEditor = "the Waypoint Path/Jump Node Editor (Editors menu, Waypoint Paths)";
    static constexpr const char* FictionEditor = "the Fiction Viewer Editor (Editors menu)";
    static constexpr const char* WingNamesEditor = "the Custom Wing Names dialog (Mission Specs)";
    static constexpr const char* FieldEditor = "the Debris Field Editor (Editors menu, Asteroid Field)";
    static constexpr const char* CameraPlace = "the view, by moving the camera or restoring a saved camera position";
    static constexpr const char* StartShipPlace = "the view, by placing a player start";

private:
    // The two halves of a save: the whole text made in memory, then the
    // text written to path. 0 or the error code.
    int composeMission();
    int writeComposed(const char* path);

    int saveMissionInfo();
    // The steps of saveMissionInfo, in the order of the section.
    void saveMissionHeader();
    void saveMissionFlags();
    void saveMissionPlayValues();
    void saveViewerAndSquadron();
    void saveSpecialWingNamesAndLoadScreens();
    void saveSkybox();
    void saveAiProfile();
    void saveSoundEnvironment();
    int savePlotInfo();
    int saveVariables();
    int saveCutscenes();
    int saveFiction();
    int saveCommandBriefings();
    int saveBriefings();
    int saveDebriefings();
    int savePlayers();
    int saveObjects();
    // One ship of #Objects, in steps: its names, its team, place and orders,
    // its condition, status, arrival and departure, flags, special explosion
    // and points, the rest of its values, its score and its textures. Ships
    // in wings have their own arrival and departure locations cleared.
    void saveShip(int shipnum, bool first);
    void saveShipNames(const ship& shipp, int shipnum);
    void saveShipPlacementAndOrders(
        const ship& shipp, const object& obj, const ship_info* sip, const ai_info* aip, int shipnum);
    // Speed, hull, shields, weapons and subsystems of a ship or player start.
    void saveCommonObjectData(const object& obj, const ship& shipp, const ship_info* sip);
    void saveShipFlags(const ship& shipp, const object& obj, const ai_info* aip);
    void saveSpecialExplosion(const ship& shipp);
    void saveSpecialPoints(const ship& shipp);
    void saveShipExtras(const ship& shipp, const object& obj, const ship_info* sip, const ai_info* aip);
    void saveShipScore(const ship& shipp);
    void saveTextureReplacements(const ship& shipp);
    int saveWings();
    // The orders of a ship (ship index) or a wing (-1).
    int saveAiGoals(const ai_goal* goals, int ship);
    // The ship's warp-in or warp-out settings where they differ from its
    // class's (both indices into the shared table).
    void saveWarpParameters(const char* word, int index, int class_index, bool warp_out);
    // One docking of obj, as the link on obj names it.
    void saveDockInstance(const object& obj, const dock_link* link);
    // Arrival and departure of a ship or wing (path masks as the anchor's
    // bay paths); ship_tokens picks the ships' spelling of the delay tokens.
    void saveArrivalDeparture(int arrival_location, int arrival_distance, int arrival_anchor, int arrival_paths,
        int arrival_delay, int arrival_cue, int departure_location, int departure_anchor, int departure_paths,
        int departure_delay, int departure_cue, bool ship_tokens);
    // The weapons of a ship or turret where they differ from the defaults,
    // and the secondary ammunition percentages that are not 100.
    void saveBanks(const ship_weapon_state& weapons, const int* primary_defaults, const int* secondary_defaults);
    // A turret's AI class and weapons where they differ from its defaults.
    void saveTurretInfo(const ship_subsys& turret, const ship_info& sip);
    int saveEvents();
    int saveGoals();
    int saveWaypoints();
    int saveMessages();
    int saveReinforcements();
    int saveBackgroundBitmaps();
    int saveAsteroidFields();
    int saveMusic();

    // Required placement: the token searched, then written with its comments.
    int placeRequired(const char* token, int newlines, const char* end = nullptr);
    // The end marker of a multi-line text, searched as the reader finds it
    // where the loaded text held the text's opening, and written with the
    // comments in front of it; for a text written raw (raw_text) without
    // them, as they are within the text: the reader took them out of it and
    // kept their line breaks, which the text written holds.
    int placeTextEnd(const char* marker, int newlines, bool raw_text = false);
    // Optional placement: true when the loaded text held the token (written
    // with its comments); otherwise fallback is written (versioned or plain).
    bool placeOptional(const char* token, int newlines, const std::string& fallback, bool versioned = false,
        const char* end1 = nullptr, const char* end2 = nullptr);
    // The formula's text in save form; false (the error set) when it cannot be
    // written: a text holding a double quote, or nesting deeper than
    // SEXP_MAX_DEPTH.
    bool formulaText(std::string& out, int node);
    // The translatable form of text, under the number the reader found for it
    // or for kept, the same text as the editor holds it.
    int writeTag(const char* prefix, const std::string& text, const std::string& kept);
    void writeText(const std::string& text);
    void writeVersionedText(const std::string& text);
    void warnRetail(const std::string& message);
    // Fails the save with reason unless it failed already, naming the
    // subject set last; the error code.
    int refuseSave(const std::string& reason);
    // The object the values written next belong to, and where the designer
    // changes them (none when no dialog does).
    void setSubject(const std::string& object, const char* place);
    // Fails the save when a value holds NaN; what names it (see writeFloat).
    bool refuseNotANumber(const float* values, int count, const char* what);
    bool retail() const { return m_format == SaveFormat::Retail; }
    int startShip() const;

    // Steps of copyComments: the token written without a merge, line breaks,
    // and the merge's states outside comments, in line comments and in block
    // comments, each at the raw cursor (at).
    void writeFreshToken(const char* token, int newlines, bool tab);
    void writeLineBreaks(int count);
    void beginComment(comment_merge& merge, CommentMode mode);
    MergeStep mergeOutsideComment(comment_merge& merge, const char* at);
    void mergeLineComment(comment_merge& merge, const char* at);
    void mergeBlockComment(comment_merge& merge, const char* at);

    // The length of the raw text the comments are merged from, measured once
    // a save: the text changes during a save only through dropVersionedLine,
    // which keeps the count.
    std::size_t rawLength();
    // The column of the raw text's character at, as the reader counts it on
    // its line (carriage returns left out), and the column the output has
    // reached on its last line; both kept up as they move on.
    std::size_t rawColumn(std::size_t at);
    std::size_t outputColumn();
    // The character the reader's chunk holds after the raw text's character
    // at (carriage returns left out); none ('\0') at the chunk's end, where
    // the reader sees no opening or closing of two characters.
    char rawNext(std::size_t at);
    // Whether the reader takes a version marker at m_raw: one whole within
    // the reader's chunk, with its length and whether the text after it is
    // kept (the reader reads none within a chunk's end).
    bool rawVersionMarker(int* length, bool* keep_text);

    std::size_t m_raw = 0;
    // Whether the token placed last was found in the loaded text.
    bool m_placed_from_file = false;
    struct reader_column {
        std::size_t pos = 0;
        std::size_t stored = 0;
    };
    reader_column m_raw_column;
    std::size_t m_out_line_start = 0;
    std::size_t m_out_scanned = 0;
    const char* m_raw_text = nullptr;
    std::size_t m_raw_length = 0;
    std::vector<std::string> m_markers;
    int m_error = 0;
    std::string m_failure;
    std::string m_object;
    const char* m_place = nullptr;
    std::string m_refused_object;
    std::string m_refused_place;
    std::string m_out;
    SaveFormat m_format;
    Editor* m_editor = nullptr;
    EditorViewport* m_viewport = nullptr;
};

} // namespace kest
} // namespace mvo

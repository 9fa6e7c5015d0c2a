/*
 * Plays a mission's soundtrack as a state machine over Patterns, where Current_pattern is the slot
 * that plays or is due to start. Starting a level opens the streams and fills the slots, choosing
 * the first pattern sets a start time, and the frame step then starts and follows patterns on the
 * game clock. Event requests do not switch streams themselves: they write a successor and a force
 * mark into the current slot, which the frame step acts on later. The exception is an overlaid
 * friendly arrival, which plays at once. Closing a level drops the streams together with the
 * soundtrack choice.
 */
#include "gamesnd/eventmusic.h"

#include "gamesnd/eventmusic_services.h"

#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "options/OptionBuilder.h"
#include "parse/string_utils.h"
#include "sound/audiostr.h"
#include "sound/sound.h"

#include <climits>
#include <cmath>
#include <cstring>

event_music_services Event_music_services;

int Current_soundtrack_num = -1;
int Mission_music[NUM_SCORES] = {-1, -1, -1, -1, -1};

pattern_state Patterns[MAX_PATTERNS];
bool Event_music_enabled = true;
bool Event_music_level_inited = false;
// Non-zero while in battle mode. It picks the battle variants of arrival music and the pattern
// that a (re)start begins with.
int Event_music_battle_started = 0;
// False while a pattern is chosen but still waits for Event_music_start_time. Clearing it makes
// the frame step start Current_pattern afresh.
bool Event_music_begun = false;
// Index into Patterns, -1 for none. The helpers that index Patterns with it do not check it, so
// their callers must rule out -1 first.
int Current_pattern = -1;
float Music_volume = 0.5f;
stamp Wave_arrival_music_timestamp = 1;

namespace {

constexpr int BATTLE_OVER_DELAY_MS = 15000;
constexpr int ARRIVAL_MUSIC_DELAY_MS = 5000;

// Default successors per slot: the older (MV1) cycle and the standard one.
constexpr int Pattern_next_mv1[MAX_PATTERNS] = {1, 0, 0, 1, 8, 7, 8, 8, 9, 7, 2, 2, 2, -1};
// Read as slot to successor: normal 1 (slot 0) follows itself, and battle runs 7, 8, 9 and back to
// 7. Slot 13 has -1, so the music ends after it.
constexpr int Pattern_next_standard[MAX_PATTERNS] = {0, 0, 0, 0, 8, 7, 9, 8, 9, 7, 0, 0, 0, -1};
// Arrivals, failure and victory 1 (slots 3 to 6, 10 and 11) hold 0, so even a forced request lets
// them play out. The normal and battle slots can be cut at a measure's end.
constexpr int Pattern_column_a[MAX_PATTERNS] = {1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1};
constexpr int Pattern_column_b[MAX_PATTERNS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// When the current pattern begins (a game-clock stamp) while the music has
// not begun.
stamp Event_music_start_time = 0;
// Both counters count only the arrivals that were acted on, not those ignored, and restart with
// the level. The MV1 cycle uses them to vary the battle pattern that follows.
int Num_enemy_arrivals = 0;
int Num_friendly_arrivals = 0;
stamp Battle_over_timestamp = 0;
stamp Arrival_music_timestamp = 0;
// Keeps victory 2 to one request per level. It is set when the music is requested, not when it is
// heard.
bool Victory2_music_played = false;

// The current pattern's run on the game clock: the ticker when it began, how
// long a measure and the whole pattern last (0 when unknown), the measures
// completed when the frame step last looked, and whether it ended with no
// successor to follow it.
int Pattern_began_ticker = 0;
double Pattern_measure_ms = 0.0;
double Pattern_length_ms = 0.0;
// Compared with the measures elapsed now, this tells the frame step that a measure boundary was
// crossed since the last frame.
long long Pattern_measures_done = 0;
bool Event_music_finished = false;

// The music volume from the options store, which may hold any number.
const auto Event_music_volume_option =
    options::OptionSpec<float>("Audio.Music", "Music", "Volume used for playing music")
        .category("Audio")
        .range(0.0f, 1.0f)
        .default_value(0.5f)
        .option_level(1)
        .change_listener([](const float& value, bool) {
            // An out-of-range value is reported and dropped, so the volume in force stays as it
            // was.
            if (value < 0.0f || value > 1.0f) {
                report_warning(LOCATION, "Invalid value %f supplied by options system!", static_cast<double>(value));
                return true;
            }
            event_music_apply_volume(value);
            return true;
        })
        .finish();

bool event_music_training()
{
    return Event_music_services.mission_is_training != nullptr && Event_music_services.mission_is_training();
}

bool event_music_mv1_cycle()
{
    return Current_soundtrack_num >= 0 && (Soundtracks[Current_soundtrack_num].flags & EMF_CYCLE_MV1) != 0;
}

bool event_music_playing(int pattern)
{
    return Current_pattern == pattern;
}

// Compares successors rather than looking at force. A request for the pattern's own default
// successor therefore does not count as pending, while a successor set in advance on an arrival
// pattern does once that pattern plays. Needs Current_pattern to be 0 or more.
bool event_music_request_pending()
{
    const pattern_state& current = Patterns[Current_pattern];
    return current.next != current.default_next;
}

// Overwrites whatever was asked before, so the latest request wins. Needs Current_pattern to be 0
// or more. When the change happens depends on the current pattern's column_a.
void event_music_request(int pattern)
{
    Patterns[Current_pattern].next = pattern;
    Patterns[Current_pattern].force = true;
}

void event_music_stop_current()
{
    const int handle = Patterns[Current_pattern].handle;
    if (audio_stream_is_playing(handle)) {
        audio_stream_stop(handle, true);
    }
}

} // namespace

// ---- Choices ----

void event_music_reset_choices()
{
    Current_soundtrack_num = -1;
    log_printf("Current soundtrack set to -1 in event_music_reset_choices\n");
    Mission_music[SCORE_BRIEFING] = -1;
    // The default scores are looked up by name in Spooled_music, so the tables must be read before
    // this call. Otherwise the debriefing scores become -1.
    event_music_set_score(SCORE_DEBRIEFING_SUCCESS, "Success");
    event_music_set_score(SCORE_DEBRIEFING_AVERAGE, "Average");
    event_music_set_score(SCORE_DEBRIEFING_FAILURE, "Failure");
    Mission_music[SCORE_FICTION_VIEWER] = -1;
    if (Event_music_services.reset_substitute_music != nullptr) {
        Event_music_services.reset_substitute_music();
    }
}

void event_music_set_soundtrack(const char* name)
{
    Current_soundtrack_num = event_music_get_soundtrack_index(name);
    if (Current_soundtrack_num < 0) {
        log_printf("Current soundtrack set to -1 in event_music_set_soundtrack\n");
    }
}

void event_music_set_score(int score_index, const char* name)
{
    Assert(score_index < NUM_SCORES);
    // Also catches a negative index, which the Assert lets through.
    if (score_index < 0 || score_index >= NUM_SCORES) {
        return;
    }
    Mission_music[score_index] = event_music_get_spooled_music_index(name);
}

int event_music_get_soundtrack_index(const char* name)
{
    for (int i = 0; i < Num_soundtracks; ++i) {
        if (stricmp_ascii(Soundtracks[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

int event_music_get_spooled_music_index(const char* name)
{
    for (int i = 0; i < Num_music_files; ++i) {
        if (stricmp_ascii(Spooled_music[i].name, name) == 0) {
            return i;
        }
    }
    return -1;
}

void event_music_change_soundtrack(const char* name)
{
    Assert(name != nullptr);
    int index = -1;
    for (int i = 0; i < Num_soundtracks; ++i) {
        if (stricmp_ascii(Soundtracks[i].name, name) == 0) {
            // There is no break, so the last match wins, unlike event_music_get_soundtrack_index,
            // which returns the first.
            index = i;
        }
    }
    if (index == Current_soundtrack_num) {
        return;
    }
    // Closing has to come first: it needs the old soundtrack number to know which slots to close,
    // and level_start returns at once while a level is open. With an unknown name index is -1, so
    // the old music closes and nothing new starts.
    event_music_level_close();
    Current_soundtrack_num = -1;
    event_music_level_start(index);
}

// ---- Level music ----

void event_music_level_start(int force_soundtrack)
{
    // An open level is left alone, so a second call cannot open the streams twice and lose the
    // first handles.
    if (Cmdline_nomusic || !audiostream_is_inited() || Event_music_level_inited) {
        return;
    }
    Current_pattern = -1;
    if (!Event_music_inited) {
        return;
    }
    if (force_soundtrack != -1) {
        Current_soundtrack_num = force_soundtrack;
    }
    if (Current_soundtrack_num < 0 || Current_soundtrack_num >= Num_soundtracks) {
        return;
    }

    const soundtrack_info& track = Soundtracks[Current_soundtrack_num];
    const bool mv1 = (track.flags & EMF_CYCLE_MV1) != 0;
    for (int i = 0; i < MAX_PATTERNS; ++i) {
        pattern_state& pattern = Patterns[i];
        // Only the first four characters are compared, so any file name that begins with "none",
        // in either case, counts as a slot without a stream.
        if (strnicmp_ascii(track.pattern_fnames[i], "none", 4) == 0) {
            pattern.handle = -1;
        } else {
            pattern.handle = audio_stream_open(track.pattern_fnames[i], ASF_EVENTMUSIC);
            // One opened stream is enough to make the level usable. Slots that failed to open keep
            // a negative handle and are passed over when their turn comes.
            if (pattern.handle >= 0) {
                Event_music_level_inited = true;
                Event_music_enabled = true;
            }
        }
        pattern.default_next = mv1 ? Pattern_next_mv1[i] : Pattern_next_standard[i];
        pattern.next = pattern.default_next;
        pattern.column_a = Pattern_column_a[i];
        pattern.column_b = Pattern_column_b[i];
        pattern.column_b_copy = Pattern_column_b[i];
        pattern.force = false;
        pattern.samples_per_measure = Pattern_samples_per_measure[Current_soundtrack_num][i];
        pattern.num_measures = Pattern_num_measures[Current_soundtrack_num][i];
    }

    Num_enemy_arrivals = 0;
    Num_friendly_arrivals = 0;
    // A fresh level waits 15 seconds before the battle-over check can act, while the arrival stamp
    // is set to now so the first friendly arrival need not wait out the five-second gap.
    Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
    Arrival_music_timestamp = stamp_from_now(0);
    Victory2_music_played = false;

    // Only a forced soundtrack chooses its first pattern here. With -1 the caller must call
    // event_music_first_pattern, and until then Current_pattern stays -1 and the frame step does
    // nothing.
    if (Event_music_level_inited && force_soundtrack != -1) {
        event_music_first_pattern();
    }
}

void event_music_level_close()
{
    if (Event_music_level_inited) {
        if (Current_soundtrack_num >= 0 && Current_soundtrack_num < Num_soundtracks) {
            const int num_patterns = Soundtracks[Current_soundtrack_num].num_patterns;
            for (int i = 0; i < num_patterns; ++i) {
                // Only the pattern being heard is closed with a fade.
                const bool fade = i == Current_pattern && audio_stream_is_playing(Patterns[i].handle);
                audio_stream_close(Patterns[i].handle, fade);
                Patterns[i].handle = -1;
            }
        } else {
            // Without a valid soundtrack number the count of slots is unknown, so all streams are
            // closed.
            audio_stream_close_all(false);
        }
    }
    // This reset runs even when no level was open. It also forgets the soundtrack, so a later
    // start needs a new choice or a forced index.
    Current_soundtrack_num = -1;
    Current_pattern = -1;
    Event_music_level_inited = false;
    Event_music_battle_started = 0;
    Event_music_enabled = false;
    Event_music_begun = false;
}

void event_music_first_pattern()
{
    if (!Event_music_inited || !Event_music_enabled) {
        return;
    }
    if (!Event_music_level_inited) {
        // Passing -1 matters: level_start calls back into this function only for a forced
        // soundtrack.
        event_music_level_start(-1);
        if (!Event_music_level_inited) {
            return;
        }
    }
    if (Event_music_begun) {
        return;
    }
    if (Current_pattern >= 0) {
        event_music_stop_current();
    }
    // The game clock's value two seconds into the mission.
    Event_music_start_time = 2000;
    Event_music_begun = false;
    Current_pattern = Event_music_battle_started ? SONG_BTTL_1 : SONG_NRML_1;
}

// If the level was never opened, this opens it and picks a first pattern only during a mission. If
// the streams are still open after a disable, it schedules a restart 150 ms ahead and lets
// force_switch pick the pattern, since disabling left Current_pattern at -1.
void event_music_enable()
{
    if (Event_music_enabled) {
        return;
    }
    Event_music_enabled = true;
    if (!Event_music_level_inited) {
        event_music_level_start(-1);
        if (Event_music_services.in_mission != nullptr && Event_music_services.in_mission()) {
            event_music_first_pattern();
        }
    } else {
        Event_music_begun = false;
        Event_music_start_time = stamp_from_now(150);
        event_music_force_switch();
    }
}

// Streams stay open and Event_music_level_inited stays true, which is what lets event_music_enable
// resume without loading the soundtrack again.
void event_music_disable()
{
    if (!Event_music_level_inited || !Event_music_enabled || Current_pattern < 0) {
        return;
    }
    event_music_stop_current();
    Event_music_begun = false;
    Event_music_enabled = false;
    Current_pattern = -1;
}

void event_music_force_switch()
{
    int wanted = SONG_NRML_1;
    if (Event_music_battle_started) {
        if (hostile_ships_present()) {
            wanted = SONG_BTTL_1;
        } else {
            // No hostile ship is left, so battle mode is dropped and normal 1 stays the choice.
            Event_music_battle_started = 0;
        }
    }
    if (Current_pattern < 0) {
        Current_pattern = wanted;
    } else {
        event_music_request(wanted);
    }
}

void event_music_apply_volume(float volume)
{
    Assertion(volume >= 0.0f && volume <= 1.0f, "Invalid event music volume %f!", volume);
    // Stored before enabling because new patterns take their volume from it when they start. The
    // call below adjusts the event-music streams, and a volume of exactly 0 switches the music off
    // instead of playing silently.
    Music_volume = volume;
    audio_stream_set_volume_all(ASF_EVENTMUSIC, volume);
    if (volume > 0.0f) {
        event_music_enable();
    } else {
        event_music_disable();
    }
}

// ---- Requests ----

namespace {

bool event_music_off()
{
    return !Event_music_enabled || !Event_music_level_inited;
}

} // namespace

int event_music_arrival(int team)
{
    if (event_music_off()) {
        return -1;
    }
    if (event_music_training()) {
        return 0;
    }
    // Without this service every arrival is treated as friendly.
    if (Event_music_services.player_team_attacks != nullptr && Event_music_services.player_team_attacks(team)) {
        return event_music_enemy_arrival();
    }
    return event_music_friendly_arrival();
}

int event_music_friendly_arrival()
{
    if (event_music_off()) {
        return -1;
    }
    // At most one friendly arrival is acted on per five seconds. The test on Current_pattern must
    // precede the request_pending call below, which indexes Patterns with it.
    if (!stamp_passed(Arrival_music_timestamp) || Current_pattern < 0) {
        return 0;
    }
    const int arrival = Event_music_battle_started ? SONG_AARV_2 : SONG_AARV_1;
    if (event_music_playing(arrival) || event_music_playing(SONG_DEAD_1) || event_music_playing(SONG_VICT_1) ||
        event_music_playing(SONG_VICT_2) || event_music_request_pending()) {
        return 0;
    }

    ++Num_friendly_arrivals;
    // Overlay soundtracks play arrival 1 on top of the music, in battle too, and leave the current
    // pattern and its successor untouched.
    if (Soundtracks[Current_soundtrack_num].flags & EMF_ALLIED_ARRIVAL_OVERLAY) {
        const pattern_state& overlay = Patterns[SONG_AARV_1];
        if (overlay.handle >= 0) {
            audio_stream_play(overlay.handle, Music_volume * aav_music_volume, false);
            // A pattern without measure data plays to its end; the table's
            // numbers may be anything, so the count is kept to what a byte
            // count of the stream can hold.
            const float samples = static_cast<float>(overlay.samples_per_measure) * overlay.num_measures;
            if (samples >= 1.0f) {
                // Caps the product before the conversion to an integer, where an oversized or
                // infinite float would be undefined behaviour.
                const float limit = static_cast<float>(INT_MAX / 8);
                audio_stream_set_byte_cutoff(overlay.handle, static_cast<unsigned int>(samples < limit ? samples : limit));
            }
        }
    } else {
        event_music_request(arrival);
        if (event_music_mv1_cycle() && Event_music_battle_started && Num_friendly_arrivals > 2 &&
            Patterns[SONG_BTTL_3].handle >= 0) {
            // From the third counted arrival on, battle 3 replaces the default successor, battle
            // 2. It lasts for one play, since the slot returns to its default when the arrival
            // pattern gives way.
            Patterns[arrival].next = SONG_BTTL_3;
        }
    }

    Arrival_music_timestamp = stamp_from_now(ARRIVAL_MUSIC_DELAY_MS);
    Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
    return 0;
}

int event_music_enemy_arrival()
{
    if (event_music_off()) {
        return -1;
    }
    const int arrival = Event_music_battle_started ? SONG_EARV_2 : SONG_EARV_1;
    if (Current_pattern < 0 || event_music_playing(arrival) || event_music_playing(SONG_DEAD_1) ||
        event_music_playing(SONG_VICT_1) || event_music_playing(SONG_VICT_2) || event_music_request_pending()) {
        return 0;
    }

    ++Num_enemy_arrivals;
    int next = SONG_BTTL_1;
    if (event_music_mv1_cycle()) {
        // Odd arrivals lead to battle 2 and even ones to battle 3, or to battle 2 again when
        // battle 3 has no stream.
        if (Num_enemy_arrivals % 2 != 0) {
            next = SONG_BTTL_2;
        } else {
            next = Patterns[SONG_BTTL_3].handle >= 0 ? SONG_BTTL_3 : SONG_BTTL_2;
        }
    } else {
        // In the standard cycle a hurt player alternates battle 2 and 3. Otherwise each arrival
        // moves one step on from the battle pattern playing, and anything else, battle 3 included,
        // leads to battle 1.
        const bool hurt = Event_music_services.player_hull_low != nullptr && Event_music_services.player_hull_low();
        if (hurt) {
            next = event_music_playing(SONG_BTTL_2) ? SONG_BTTL_3 : SONG_BTTL_2;
        } else if (event_music_playing(SONG_BTTL_1)) {
            next = SONG_BTTL_2;
        } else if (event_music_playing(SONG_BTTL_2)) {
            next = SONG_BTTL_3;
        }
    }
    // The successor goes into the arrival's slot, the arrival into the current one. If the arrival
    // has no stream, event_music_playable follows this link, so the battle pattern still comes.
    Patterns[arrival].next = next;
    event_music_request(arrival);
    Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
    return 0;
}

int event_music_battle_start()
{
    if (event_music_off()) {
        return -1;
    }
    if (!hostile_ships_present()) {
        return 0;
    }
    if (event_music_training()) {
        return -1;
    }
    if (Event_music_battle_started || Current_pattern < 0 || event_music_playing(SONG_BTTL_1) ||
        event_music_playing(SONG_DEAD_1)) {
        return 0;
    }
    event_music_request(SONG_BTTL_1);
    Event_music_battle_started = 1;
    Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
    return 0;
}

// Each departure restarts the countdown. If the last hostile goes at 40000, normal music is
// requested no earlier than 55000.
int event_music_hostile_ship_gone()
{
    if (event_music_off()) {
        return -1;
    }
    Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
    return 0;
}

int event_music_goal_failed()
{
    if (event_music_off()) {
        return -1;
    }
    if (event_music_training()) {
        return -1;
    }
    if (Current_pattern < 0 || event_music_playing(SONG_DEAD_1) || Patterns[SONG_FAIL_1].handle < 0) {
        return 0;
    }
    if (hostile_ships_present()) {
        event_music_request(SONG_BTTL_1);
    } else {
        event_music_request(SONG_NRML_1);
        Event_music_battle_started = 0;
    }
    return 0;
}

int event_music_goal_complete()
{
    if (event_music_off()) {
        return -1;
    }
    if (event_music_training()) {
        return -1;
    }
    if (Current_pattern < 0 || event_music_playing(SONG_VICT_1) || event_music_playing(SONG_VICT_2) ||
        event_music_playing(SONG_DEAD_1)) {
        return 0;
    }
    // Victory 1 cannot be cut, so it plays out before the successor chosen here: battle 1 while
    // hostiles remain, victory 2 the first time all goals are met, else the default.
    pattern_state& victory = Patterns[SONG_VICT_1];
    if (hostile_ships_present()) {
        victory.next = SONG_BTTL_1;
    } else {
        Event_music_battle_started = 0;
        if (Event_music_services.mission_goals_all_met != nullptr && Event_music_services.mission_goals_all_met() &&
            !Victory2_music_played) {
            victory.next = SONG_VICT_2;
            Victory2_music_played = true;
        } else {
            // Clears a successor left by an earlier call whose victory request was replaced before
            // it played.
            victory.next = victory.default_next;
        }
    }
    event_music_request(SONG_VICT_1);
    return 0;
}

bool hostile_ships_present()
{
    return Event_music_services.hostile_ships_present != nullptr && Event_music_services.hostile_ships_present();
}

// ---- Playing the patterns ----

namespace {

bool event_music_is_battle(int pattern)
{
    return pattern == SONG_BTTL_1 || pattern == SONG_BTTL_2 || pattern == SONG_BTTL_3;
}

// The pattern that plays for a wish of pattern: itself when it has a stream,
// else the first of its successors that has one (those passed over forget
// what was asked of them); normal 1 when the successors only go round among
// patterns without streams; -1 for none (the music ends).
int event_music_playable(int pattern)
{
    // The hop limit ends the walk when successors form a ring without streams, such as 7, 8, 9, 7.
    for (int hops = 0; hops < MAX_PATTERNS; ++hops) {
        if (pattern < 0 || pattern >= MAX_PATTERNS) {
            return -1;
        }
        pattern_state& p = Patterns[pattern];
        if (p.handle >= 0) {
            return pattern;
        }
        // Must be read before the reset below, which would discard the requested successor.
        const int next = p.next;
        p.next = p.default_next;
        p.force = false;
        pattern = next;
    }
    return Patterns[SONG_NRML_1].handle >= 0 ? SONG_NRML_1 : -1;
}

// Measure and pattern lengths in milliseconds from the table's measure data
// at the stream's rate, else the file's length as one measure. The table may
// give any numbers: lengths past a day count as unknown.
void event_music_time_pattern(const pattern_state& p)
{
    constexpr double longest_ms = 24.0 * 60.0 * 60.0 * 1000.0;
    Pattern_measure_ms = 0.0;
    Pattern_length_ms = 0.0;
    const int rate = audio_stream_sample_rate(p.handle);
    // For example, 88200 samples per measure at a rate of 44100 give 2000 ms, and 8 measures give
    // a pattern of 16000 ms. An unknown rate gives 0 and falls through to the file's length.
    const double measure = rate > 0 ? static_cast<double>(p.samples_per_measure) * 1000.0 / rate : 0.0;
    const double length = measure * static_cast<double>(p.num_measures);
    if (measure > 0.0 && std::isfinite(length) && length > 0.0 && length <= longest_ms) {
        Pattern_measure_ms = measure;
        Pattern_length_ms = length;
        return;
    }
    const double file_ms = audio_stream_duration(p.handle) * 1000.0;
    // As the whole file is one measure here, a forced request waits for its end. If this length is
    // unknown too, both stay 0 and the frame step asks the stream whether it still plays.
    if (file_ms > 0.0 && file_ms <= longest_ms) {
        Pattern_measure_ms = file_ms;
        Pattern_length_ms = file_ms;
    }
}

// Needs a slot with an open stream. It leaves column_b alone, because the frame step also calls it
// to repeat a pattern within its run.
void event_music_start_pattern(int pattern)
{
    pattern_state& p = Patterns[pattern];
    Current_pattern = pattern;
    audio_stream_play(p.handle, Music_volume, false);
    Pattern_began_ticker = stamp_ticker;
    Pattern_measures_done = 0;
    Event_music_finished = false;
    event_music_time_pattern(p);
}

// The current pattern gives way to its next (requested or default).
void event_music_advance()
{
    pattern_state& from = Patterns[Current_pattern];
    const int wanted = from.next;
    // Using up the request restores the slot's default, so a requested successor applies only
    // once. This happens before the walk in event_music_playable, which may come back to this same
    // slot.
    from.next = from.default_next;
    from.force = false;
    from.column_b = from.column_b_copy;
    const int to = event_music_playable(wanted);
    // When the successor uses the same stream, such as normal 1 following itself, it is restarted
    // without a stop.
    if (to < 0 || Patterns[to].handle != from.handle) {
        if (audio_stream_is_playing(from.handle)) {
            audio_stream_stop(from.handle, true);
        }
    }
    if (to < 0) {
        // Current_pattern keeps its value, and the frame step idles until Event_music_begun is
        // cleared and a pattern starts again.
        Event_music_finished = true;
        return;
    }
    event_music_start_pattern(to);
}

// Battle music ends once the battle has been over for a while: no hostile
// ship present when Battle_over_timestamp passes.
void event_music_check_battle_over()
{
    if (!stamp_passed(Battle_over_timestamp)) {
        return;
    }
    const pattern_state& current = Patterns[Current_pattern];
    // The successor counts as well, so an arrival pattern about to lead into battle is redirected
    // to normal music.
    const bool battle_music = event_music_is_battle(Current_pattern) || event_music_is_battle(current.next);
    if (!Event_music_battle_started && !battle_music) {
        return;
    }
    if (hostile_ships_present()) {
        // Hostiles are still present, so look again in another 15 seconds.
        Battle_over_timestamp = stamp_from_now(BATTLE_OVER_DELAY_MS);
        return;
    }
    Event_music_battle_started = 0;
    if (battle_music) {
        event_music_request(SONG_NRML_1);
    }
}

} // namespace

void event_music_do_frame()
{
    if (!Event_music_inited || !Event_music_enabled || !Event_music_level_inited || Current_pattern < 0 ||
        Current_pattern >= MAX_PATTERNS) {
        return;
    }

    if (!Event_music_begun) {
        if (!stamp_passed(Event_music_start_time)) {
            return;
        }
        const int first = event_music_playable(Current_pattern);
        // Event_music_begun stays false here, so the search is repeated on later frames.
        if (first < 0) {
            return;
        }
        Event_music_begun = true;
        event_music_start_pattern(first);
        return;
    }
    if (Event_music_finished) {
        return;
    }

    // Runs before force is read below, so a request for normal music made here can take effect in
    // the same frame.
    event_music_check_battle_over();

    pattern_state& current = Patterns[Current_pattern];
    int elapsed = stamp_ticker - Pattern_began_ticker;
    if (elapsed < 0) {
        // The clock went back (a new mission's): the pattern counts from now.
        Pattern_began_ticker = stamp_ticker;
        Pattern_measures_done = 0;
        elapsed = 0;
    }
    // With a known length the clock decides, whether or not the stream still plays. Otherwise the
    // pattern ends when its stream stops.
    const bool ended = Pattern_length_ms > 0.0 ? elapsed >= Pattern_length_ms
                                               : !audio_stream_is_playing(current.handle);
    const long long measures =
        Pattern_measure_ms > 0.0 ? static_cast<long long>(std::floor(elapsed / Pattern_measure_ms)) : 0;
    // With 2000 ms measures, 4100 ms elapsed gives 2; if 1 was stored, a boundary was crossed. A
    // long frame that passes several measures still counts as one boundary.
    const bool measure_ended = measures > Pattern_measures_done;
    Pattern_measures_done = measures;

    if (ended) {
        // A forced request skips the remaining repeats. With column_b at 1, as in the default
        // table, the decrement gives 0 and the pattern plays once; a value of 3 would play it
        // three times.
        if (!current.force && --current.column_b > 0) {
            event_music_start_pattern(Current_pattern);
            return;
        }
        event_music_advance();
    } else if (current.force && current.column_a != 0 && measure_ended) {
        event_music_advance();
    }
}

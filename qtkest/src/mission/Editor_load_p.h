// What the Editor's load shares between its steps: the lines of the text the
// mission was read from, which the load's warnings name, and the one rule of
// the names the load gives (Editor_loadnames.cpp). Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace mvo {
namespace kest {

// The lines of the text the mission was read from, as the load's warnings
// name them.
class ReadLines {
public:
    ReadLines();

    // The number (from 1) of the first line from line `from` on that begins
    // (after blanks) with token, without regard to case, and holds value
    // after it; 0 when there is none.
    int find(const char* token, const char* value, int from = 1) const;

    // "Line n: " for a line found, else nothing.
    static std::string prefix(int line) { return line > 0 ? "Line " + std::to_string(line) + ": " : std::string(); }

private:
    const char* m_text;
};

// The lines of an object's entry, from its "$Name:" line (after the section
// token when one is given). Each lookup reads the whole text: the entry is
// found only once a warning names a line of it.
class EntryLines {
public:
    EntryLines(const ReadLines& lines, const char* name, const char* section = nullptr)
        : m_lines(lines), m_name(name), m_section(section)
    {
    }

    // "Line n: " for the first line of the entry that begins with token,
    // else nothing.
    std::string prefix(const char* token);

private:
    const ReadLines& m_lines;
    const char* m_name;
    const char* m_section;
    int m_start = -1;
};

// The one rule of the names the load gives a ship or a wing, whether it
// mends a name the file cannot keep or names a wing's ship after its wing: a
// name given is one nothing else in the mission holds, without regard to
// case. Other ships and wings hold their names and the names of the ships of
// every wave, waypoint paths and their points, jump nodes, teams and target
// priority groups theirs; formulas, orders, reinforcements and texture
// replacements the names they refer to; string variables that formulas use
// where a ship or a wing is meant, or hand on as values, the names they hold;
// and for a wing the starting, squadron and team-versus-team wing names.
// Made once the reader has read the mission; told of every name the load
// gives, it stays in step with the references, which follow the renamed ship
// or wing.
class LoadNames {
public:
    LoadNames();

    // What other than the ship `ship` and the wing `wing` (with its ships)
    // holds name, as a warning says it ("the ship \"Beta 2\""); empty when
    // nothing does.
    std::string holder(const std::string& name, int ship, int wing) const;
    // Why the wing cannot take name: what holds it or a name its ships
    // would take, or a name too long for them; empty when it can.
    std::string wingNameProblem(int wing, const std::string& name) const;
    // The first of base, "base-2", "base-3", ... that the wing can take and
    // a file keeps as it is ("Wing" stands for an empty base), the base cut
    // so that the names of its ships fit.
    std::string freeWingName(int wing, const std::string& base) const;
    // The first of base, "base-2", ... that no other thing holds and a file
    // keeps in a name and in a wing's list of ships.
    std::string freeShipName(int ship, const std::string& base) const;

    // The references to from now refer to to.
    void renamed(const std::string& from, const std::string& to);

    // Why the string variables that hold name cannot follow it to a new
    // name: the first whose value may mean a ship or wing where the editor
    // cannot tell (a value the campaign or the pilot may carry in, or one a
    // formula hands on as a value), as a warning says it; empty when every
    // one can.
    std::string variableObstacle(const std::string& name) const;
    // The string variables whose value is from and that a formula uses
    // where a ship or a wing is meant take the value to, as the thing they
    // name does.
    void followVariables(const std::string& from, const std::string& to);

private:
    bool referred(const std::string& name) const;

    // The names references refer to, by their lower-case form, with their
    // count.
    std::unordered_map<std::string, int> m_references;
    // How the formulas use each string variable, by its index: where a ship
    // or a wing is meant, and as a value handed on, which may mean one.
    std::unordered_set<int> m_ship_variables;
    std::unordered_set<int> m_value_variables;
};

} // namespace kest
} // namespace mvo

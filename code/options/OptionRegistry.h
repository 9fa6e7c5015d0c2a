// The option registry: owns every user option and keeps their values in three
// layers by configuration key (forced by the command line, chosen but not yet
// persisted, stored in the settings store). A key "Section.Name" is stored as
// the name Name in section Section, its value as compact JSON text.
#pragma once

#include <jansson.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace options {

class OptionBase;

class OptionRegistry {
public:
    // Created on first use (thread-safe); lives until process exit.
    static OptionRegistry* instance();

    OptionRegistry() = default;
    ~OptionRegistry();
    OptionRegistry(const OptionRegistry&) = delete;
    OptionRegistry& operator=(const OptionRegistry&) = delete;

    // Takes ownership. A second option with the same key is listed too, but
    // lookups by key keep finding the first.
    const OptionBase* addOption(std::unique_ptr<OptionBase> option);

    // In display order: category ascending, then importance descending.
    const std::vector<std::unique_ptr<OptionBase>>& getOptions();

    // A new reference to the key's current value; throws std::runtime_error
    // ("Invalid key", "No value available") or json_exception when there is none.
    json_t* getValue(const std::string& key) const;

    // Forces a value for the rest of the run (command-line switches); the
    // first enforcement of a key wins and unparsable text is ignored.
    void enforceValue(const std::string& key, const std::string& json_text);

    // Takes over the reference; replaces an earlier pending change of the key.
    void setPendingValue(const std::string& key, json_t* value);

    void discardChanges();

    // Writes every pending change to the settings store, then tells the
    // options; returns those that could not apply their change at once.
    std::vector<const OptionBase*> persistChanges();

    // The same for one option: true without a pending change, false for a key
    // without a section (the change is then kept).
    bool persistOption(const OptionBase& option);

    // Section before the first point, name after it; both empty without a point.
    static std::pair<std::string, std::string> splitConfigKey(const std::string& key);

private:
    std::unordered_map<std::string, json_t*> _enforcedValues; // one reference each
    std::unordered_map<std::string, json_t*> _pendingChanges; // one reference each
    std::unordered_map<std::string, const OptionBase*> _optionIndex;
    std::vector<std::unique_ptr<OptionBase>> _options;
    bool _sorted = false;
};

} // namespace options

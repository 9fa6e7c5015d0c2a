/*
 * Owns the options and resolves a key's value through three layers: an enforced value hides a
 * pending one, which hides the stored text. Changes gather in the pending map through
 * setPendingValue and reach the settings store only in persistChanges or persistOption, which
 * write first and then notify the option. Both value maps own one jansson reference per entry, so
 * whatever replaces or erases an entry must also release it.
 */
#include "options/OptionRegistry.h"

#include "options/Option.h"

#include "libs/jansson/json.h"
#include "osapi/osregistry.h"

#include <algorithm>
#include <stdexcept>

namespace options {

namespace {

// How values are written to the settings store: compact, ASCII only, any
// value at the top level.
constexpr std::size_t OPTION_STORE_DUMP_FLAGS = JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY;

void write_option_value(const std::string& section, const std::string& name, const json_t* value)
{
    const std::string text = json_dump_string(value, OPTION_STORE_DUMP_FLAGS);
    config_write_string(section.c_str(), name.c_str(), text.c_str());
}

} // namespace

OptionRegistry* OptionRegistry::instance()
{
    // A function-local static, because options are registered by static initialisers of other
    // modules and the registry must exist whichever of them runs first.
    static OptionRegistry registry;
    return &registry;
}

OptionRegistry::~OptionRegistry()
{
    // The index holds plain pointers into _options, so it is emptied before the options themselves
    // go.
    _optionIndex.clear();
    _options.clear();
    for (auto& entry : _enforcedValues) {
        json_decref(entry.second);
    }
    _enforcedValues.clear();
    discardChanges();
}

const OptionBase* OptionRegistry::addOption(std::unique_ptr<OptionBase> option)
{
    // Taken before the move below, which leaves the unique_ptr empty.
    const OptionBase* added = option.get();
    _options.push_back(std::move(option));
    _sorted = false;
    _optionIndex.emplace(added->getConfigKey(), added);
    return added;
}

// Sorts in place, and only on the first call after an addOption. The reference is to the live
// vector, so a later addOption may invalidate iterators into it. With categories and importances
// Audio 5, Game 1, Audio 9 the order becomes Audio 9, Audio 5, Game 1; std::sort is not stable, so
// full ties have no fixed order.
const std::vector<std::unique_ptr<OptionBase>>& OptionRegistry::getOptions()
{
    if (!_sorted) {
        std::sort(_options.begin(), _options.end(),
            [](const std::unique_ptr<OptionBase>& left, const std::unique_ptr<OptionBase>& right) {
                const int order = left->getCategory().compare(right->getCategory());
                if (order != 0) {
                    return order < 0;
                }
                return left->getImportance() > right->getImportance();
            });
        _sorted = true;
    }
    return _options;
}

json_t* OptionRegistry::getValue(const std::string& key) const
{
    auto enforced = _enforcedValues.find(key);
    if (enforced != _enforcedValues.end()) {
        // The caller gets its own reference but the same JSON object: it must release the
        // reference, and altering the object would alter this layer.
        return json_incref(enforced->second);
    }
    auto pending = _pendingChanges.find(key);
    if (pending != _pendingChanges.end()) {
        return json_incref(pending->second);
    }

    const auto parts = splitConfigKey(key);
    if (parts.first.empty()) {
        throw std::runtime_error("Invalid key");
    }
    const char* text = os_config_read_string(parts.first.c_str(), parts.second.c_str(), nullptr);
    if (text == nullptr) {
        throw std::runtime_error("No value available");
    }
    json_error_t error;
    // JSON_DECODE_ANY admits a bare value such as 3 or true; by default jansson takes only an
    // array or object at the top level.
    json_t* value = json_loads(text, JSON_DECODE_ANY, &error);
    if (value == nullptr) {
        throw json_exception(error);
    }
    return value;
}

void OptionRegistry::enforceValue(const std::string& key, const std::string& json_text)
{
    json_error_t error;
    json_t* value = json_loads(json_text.c_str(), JSON_DECODE_ANY, &error);
    if (value == nullptr) {
        return;
    }
    // When the key is already there, emplace stores nothing, so the reference is still ours to
    // release.
    if (!_enforcedValues.emplace(key, value).second) {
        json_decref(value);
    }
}

void OptionRegistry::setPendingValue(const std::string& key, json_t* value)
{
    auto it = _pendingChanges.find(key);
    if (it != _pendingChanges.end()) {
        json_decref(it->second);
        it->second = value;
    } else {
        _pendingChanges.emplace(key, value);
    }
}

void OptionRegistry::discardChanges()
{
    for (auto& entry : _pendingChanges) {
        json_decref(entry.second);
    }
    _pendingChanges.clear();
}

std::vector<const OptionBase*> OptionRegistry::persistChanges()
{
    for (const auto& change : _pendingChanges) {
        const auto parts = splitConfigKey(change.first);
        if (!parts.first.empty()) {
            write_option_value(parts.first, parts.second, change.second);
        }
    }

    // A listener may read or change values while it runs; walk a snapshot so
    // that the map can change under it.
    std::vector<std::pair<std::string, json_t*>> snapshot;
    snapshot.reserve(_pendingChanges.size());
    for (const auto& change : _pendingChanges) {
        // The extra reference keeps the value alive even if a listener replaces or discards the
        // pending entry.
        snapshot.emplace_back(change.first, json_incref(change.second));
    }

    std::vector<const OptionBase*> not_applied;
    for (const auto& change : snapshot) {
        auto option = _optionIndex.find(change.first);
        // A key with no registered option is written to the store but nobody is told, and it does
        // not show up in the result.
        if (option != _optionIndex.end() && !option->second->valueChanged(change.second)) {
            not_applied.push_back(option->second);
        }
        json_decref(change.second);
    }

    // Cleared only after the listeners, so that a getValue made from one of them still finds the
    // pending value.
    discardChanges();
    return not_applied;
}

bool OptionRegistry::persistOption(const OptionBase& option)
{
    auto pending = _pendingChanges.find(option.getConfigKey());
    if (pending == _pendingChanges.end()) {
        return true;
    }
    const auto parts = splitConfigKey(option.getConfigKey());
    if (parts.first.empty()) {
        return false;
    }
    write_option_value(parts.first, parts.second, pending->second);

    // Held for the length of the call, since the listener may release the map's own reference.
    json_t* value = json_incref(pending->second);
    const bool applied = option.valueChanged(value);
    json_decref(value);

    // Looked up again: the listener may have changed the map.
    auto done = _pendingChanges.find(option.getConfigKey());
    if (done != _pendingChanges.end()) {
        json_decref(done->second);
        _pendingChanges.erase(done);
    }
    return applied;
}

std::pair<std::string, std::string> OptionRegistry::splitConfigKey(const std::string& key)
{
    const auto point = key.find('.');
    if (point == std::string::npos) {
        return {};
    }
    // "Graphics.Shadow.Quality" gives "Graphics" and "Shadow.Quality". A key that starts with a
    // point gives an empty section, which the callers treat like a key without a point.
    return {key.substr(0, point), key.substr(point + 1)};
}

} // namespace options

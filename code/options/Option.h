// User options: typed, self-describing settings that modules declare once with
// the option builder (options/OptionBuilder.h). An option holds no value of its
// own; the registry (options/OptionRegistry.h) looks the current value up on
// demand and the option converts it from and to JSON. Main thread only.
#pragma once

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "libs/jansson/json.h"
#include "options/OptionRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One value of an option as seen from outside: text for the user and the
// value's compact JSON text.
struct ValueDescription {
    std::string display;
    std::string serialized;
};

namespace options {

enum class OptionType : std::int32_t {
    Range = 0,     // between two bounds, addressed by an interpolant from 0 to 1
    Selection = 1, // one of an ordered list of valid values
};

enum class OptionFlag {
    // A selection with exactly two values is shown like one with more values.
    ForceMultiValueSelection = 0,

    NUM_VALUES
};
using OptionFlags = flagset<OptionFlag, static_cast<std::size_t>(OptionFlag::NUM_VALUES)>;

template <typename T>
class OptionSpec;

namespace detail {

// The options' consistency checks name this header and fixed lines, so that
// reports stay the same whichever module instantiates the template.
inline void option_assertion_failed(const char* expression, int line, const char* message)
{
    if (message != nullptr) {
        report_assertion_failure(expression, "code/options/Option.h", line, "%s", message);
    } else {
        report_assertion_failure(expression, "code/options/Option.h", line);
    }
}

struct json_release {
    void operator()(json_t* value) const { json_decref(value); }
};
using json_holder = std::unique_ptr<json_t, json_release>;

// Any JSON value at the top level; null when the text does not parse.
inline json_holder parse_any_json(const std::string& text)
{
    json_error_t error;
    return json_holder(json_loads(text.c_str(), JSON_DECODE_ANY, &error));
}

} // namespace detail

#if defined(NDEBUG)
#define KEST_OPTION_ASSERT(expr, line, message) ((void)0)
#else
#define KEST_OPTION_ASSERT(expr, line, message)                                                                        \
    do {                                                                                                               \
        if (!(expr)) {                                                                                                 \
            ::options::detail::option_assertion_failed(#expr, line, message);                                          \
        }                                                                                                              \
    } while (false)
#endif

// The hash the display maps use; a flag set hashes its bits.
template <typename T>
struct ValueHash {
    std::size_t operator()(const T& value) const { return std::hash<T>()(value); }
};

template <typename E, std::size_t N>
struct ValueHash<flagset<E, N>> {
    std::size_t operator()(const flagset<E, N>& value) const { return std::hash<std::uint64_t>()(value.to_u64()); }
};

// Returns a copy of one value (the default value).
template <typename T>
class ValueFunctor {
public:
    explicit ValueFunctor(T value) : m_value(std::move(value)) {}
    T operator()() const { return m_value; }

private:
    T m_value;
};

// Returns a copy of a fixed list of values (the valid values).
template <typename T>
class VectorEnumerator {
public:
    explicit VectorEnumerator(std::vector<T> values) : m_values(std::move(values)) {}
    std::vector<T> operator()() const { return m_values; }

private:
    std::vector<T> m_values;
};

// Display text of a value from a fixed map; a value outside it is an error.
template <typename T>
class MapValueDisplay {
public:
    using map_type = std::unordered_map<T, std::string, ValueHash<T>>;

    explicit MapValueDisplay(map_type map) : m_map(std::move(map)) {}

    std::string operator()(const T& value) const
    {
        auto it = m_map.find(value);
        if (it == m_map.end()) {
            throw std::runtime_error("Display called with invalid value!");
        }
        return it->second;
    }

private:
    map_type m_map;
};

// The untyped side of an option: identity, display data and the operations
// that callers outside the declaring module (the options list of the
// scripting API, the registry) use.
class OptionBase {
public:
    OptionBase(std::string key, std::string title, std::string description);
    virtual ~OptionBase() = default;

    // A persisted change: converts the value (borrowed) and runs the change
    // listener. True when the listener applied the value at once.
    virtual bool valueChanged(const json_t* value) const = 0;
    virtual ValueDescription getCurrentValueDescription() const = 0;
    // Records a pending change; nothing is applied until it is persisted.
    virtual void setValueDescription(const ValueDescription& description) const = 0;
    virtual OptionType getType() const = 0;
    virtual std::vector<ValueDescription> getValidValues() const = 0;
    virtual ValueDescription getValueFromRange(float interpolant) const = 0;
    virtual float getInterpolantFromValue(const ValueDescription& description) const = 0;
    virtual void loadInitialValue() const = 0;

    const std::string& getConfigKey() const { return _key; }
    const std::string& getCategory() const { return _category; }
    const std::string& getTitle() const { return _title; }
    const std::string& getDescription() const { return _description; }
    std::int32_t getImportance() const { return _importance; }
    const OptionFlags& getFlags() const { return _flags; }
    void setFlags(const OptionFlags& flags) { _flags = flags; }
    // Stored for the declarations; nothing reads it.
    int getLevel() const { return _level; }

    // Persists this option's pending change (OptionRegistry::persistOption).
    bool persistChanges() const;

protected:
    OptionRegistry* _registry; // the process-wide registry, not owned
    std::string _key;
    std::string _category = "Other";
    std::string _title;
    std::string _description;
    std::int32_t _importance = 0;
    OptionFlags _flags;
    int _level = 2;
};

template <typename T>
class Option : public OptionBase {
    friend class OptionSpec<T>;

public:
    using value_type = T;

    Option(std::string key, std::string title, std::string description)
        : OptionBase(std::move(key), std::move(title), std::move(description))
    {
    }

    // The current value (enforced, else pending, else stored), or the default
    // when there is none or it cannot be converted. Bounds are not checked.
    T getValue() const
    {
        try {
            detail::json_holder value(_registry->getValue(_key));
            return _deserializer(value.get());
        } catch (const std::exception&) {
            return _defaultValue();
        }
    }

    // Lets serializer and displayer exceptions pass.
    ValueDescription describeValue(const T& value) const
    {
        ValueDescription description;
        description.serialized = json_dump_string_and_release(_serializer(value));
        description.display = _displayer ? _displayer(value) : description.serialized;
        return description;
    }

    bool valueChanged(const json_t* value) const override
    {
        if (!_changeListener) {
            return false;
        }
        try {
            T converted = _deserializer(value);
            return _changeListener(converted, false);
        } catch (const std::exception&) {
            return false;
        }
    }

    ValueDescription getCurrentValueDescription() const override { return describeValue(getValue()); }

    void setValueDescription(const ValueDescription& description) const override
    {
        detail::json_holder value = detail::parse_any_json(description.serialized);
        if (value) {
            _registry->setPendingValue(_key, value.release());
        }
    }

    OptionType getType() const override { return _type; }

    std::vector<ValueDescription> getValidValues() const override
    {
        KEST_OPTION_ASSERT(_valueEnumerator, 183, "Invalid value enumerator detected!");
        KEST_OPTION_ASSERT(_type == OptionType::Selection, 184, "getValidValues may only be called on selection option!");

        std::vector<ValueDescription> result;
        for (const T& value : _valueEnumerator()) {
            result.push_back(describeValue(value));
        }
        return result;
    }

    ValueDescription getValueFromRange(float interpolant) const override
    {
        KEST_OPTION_ASSERT(_interpolator, 199, "Need a valid interpolator!");
        KEST_OPTION_ASSERT(_type == OptionType::Range, 200, "getValueFromRange may only be called on range option!");

        try {
            return describeValue(_interpolator(interpolant));
        } catch (const std::exception&) {
            return describeValue(_defaultValue());
        }
    }

    float getInterpolantFromValue(const ValueDescription& description) const override
    {
        KEST_OPTION_ASSERT(_deinterpolator, 209, "Need a valid deinterpolator!");
        KEST_OPTION_ASSERT(_type == OptionType::Range, 210,
            "getInterpolantFromValue may only be called on range option!");

        try {
            detail::json_holder value = detail::parse_any_json(description.serialized);
            if (!value) {
                return 0.0f;
            }
            T converted = _deserializer(value.get());
            value.reset();
            return _deinterpolator(converted);
        } catch (const std::exception&) {
            return 0.0f;
        }
    }

    void loadInitialValue() const override
    {
        if (!_changeListener) {
            return;
        }
        try {
            T value = getValue();
            _changeListener(value, true);
        } catch (const std::exception&) {
        }
    }

private:
    std::function<std::vector<T>()> _valueEnumerator;
    // Throws (as a rule json_exception) for a JSON value of the wrong kind.
    std::function<T(const json_t*)> _deserializer;
    // The caller owns the returned reference.
    std::function<json_t*(const T&)> _serializer;
    std::function<std::string(const T&)> _displayer;
    std::function<T()> _defaultValue;
    // (new value, initial) -> true when the value took effect at once.
    std::function<bool(const T&, bool)> _changeListener;
    std::function<T(float)> _interpolator;
    std::function<float(const T&)> _deinterpolator;
    OptionType _type = OptionType::Selection;
};

} // namespace options

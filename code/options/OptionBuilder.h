// The option builder: every user option is declared by a static initialiser
// of the module that owns the setting, as
//   OptionSpec<T>(key, title, description).category(...)...finish();
// finish hands the finished option to the registry and returns it.
#pragma once

#include "options/Option.h"

#include <cstdio>
#include <type_traits>
#include <unordered_map>

namespace options {

template <typename T>
class OptionSpec {
public:
    OptionSpec(std::string key, std::string title, std::string description)
        : _option(std::move(key), std::move(title), std::move(description))
    {
        _option._defaultValue = ValueFunctor<T>(T{});
        _option._type = OptionType::Selection;
        set_basic_conversions();
    }

    OptionSpec& category(const std::string& category)
    {
        _option._category = category;
        return *this;
    }

    OptionSpec& importance(std::int32_t importance)
    {
        _option._importance = importance;
        return *this;
    }

    OptionSpec& option_flags(const OptionFlags& flags)
    {
        _option._flags = flags;
        return *this;
    }

    // 0, 1 or 2; stored with the option for the declarations' own use.
    OptionSpec& option_level(int level)
    {
        _option._level = level;
        return *this;
    }

    OptionSpec& default_value(const T& value)
    {
        _option._defaultValue = ValueFunctor<T>(value);
        return *this;
    }

    // A default computed each time it is needed (one that depends on the
    // machine, such as the desktop resolution).
    OptionSpec& default_func(std::function<T()> func)
    {
        _option._defaultValue = std::move(func);
        return *this;
    }

    // Makes a selection option whose valid values come from value_enumerator
    // (numbers are range options unless made selections).
    OptionSpec& selection()
    {
        _option._type = OptionType::Selection;
        return *this;
    }

    // Makes a range option between the bounds (float and int only). The
    // interpolant is not clamped: values outside 0..1 extrapolate.
    OptionSpec& range(T min, T max)
    {
        static_assert(std::is_same<T, float>::value || std::is_same<T, int>::value,
            "Only float and int options have a range");
        KEST_OPTION_ASSERT(min <= max, 496, "Invalid number range!");

        if constexpr (std::is_same<T, float>::value) {
            _option._interpolator = [min, max](float interpolant) { return (max - min) * interpolant + min; };
            _option._deinterpolator = [min, max](const float& value) { return (value - min) / (max - min); };
        } else {
            _option._interpolator = [min, max](float interpolant) {
                return static_cast<int>(static_cast<float>(max - min) * interpolant) + min;
            };
            _option._deinterpolator = [min, max](const int& value) {
                return static_cast<float>(value - min) / static_cast<float>(max - min);
            };
        }
        _option._type = OptionType::Range;
        return *this;
    }

    // The valid values in the given order (duplicates kept) with their display
    // texts (the first text of a value wins). Makes a selection option.
    OptionSpec& display_map(const std::vector<std::pair<T, std::string>>& pairs)
    {
        std::vector<T> values;
        typename MapValueDisplay<T>::map_type texts;
        for (const auto& pair : pairs) {
            values.push_back(pair.first);
            texts.emplace(pair.first, pair.second);
        }
        _option._valueEnumerator = VectorEnumerator<T>(std::move(values));
        _option._displayer = MapValueDisplay<T>(std::move(texts));
        _option._type = OptionType::Selection;
        return *this;
    }

    OptionSpec& value_enumerator(std::function<std::vector<T>()> enumerator)
    {
        _option._valueEnumerator = std::move(enumerator);
        return *this;
    }

    OptionSpec& displayer(std::function<std::string(const T&)> displayer)
    {
        _option._displayer = std::move(displayer);
        return *this;
    }

    // The returned JSON reference belongs to the caller.
    OptionSpec& serializer(std::function<json_t*(const T&)> serializer)
    {
        _option._serializer = std::move(serializer);
        return *this;
    }

    // Throws (json_exception as a rule) for a JSON value of the wrong kind.
    OptionSpec& deserializer(std::function<T(const json_t*)> deserializer)
    {
        _option._deserializer = std::move(deserializer);
        return *this;
    }

    // (new value, initial) -> whether the value took effect at once.
    OptionSpec& change_listener(std::function<bool(const T&, bool)> listener)
    {
        _option._changeListener = std::move(listener);
        return *this;
    }

    // Every value is stored into the variable and reported as applied.
    OptionSpec& bind_variable(T* variable)
    {
        _option._changeListener = [variable](const T& value, bool) {
            *variable = value;
            return true;
        };
        return *this;
    }

    // Only the value applied at start is stored; a later change reports that
    // it takes effect only at the next start.
    OptionSpec& bind_variable_at_start(T* variable)
    {
        _option._changeListener = [variable](const T& value, bool initial) {
            if (initial) {
                *variable = value;
            }
            return initial;
        };
        return *this;
    }

    // Registers a copy of the option and returns it (owned by the registry).
    // No value is read and no listener runs here.
    const Option<T>* finish()
    {
        auto option = std::make_unique<Option<T>>(_option);
        const Option<T>* result = option.get();
        OptionRegistry::instance()->addOption(std::move(option));
        return result;
    }

private:
    static json_t* unpack_source(const json_t* value) { return const_cast<json_t*>(value); }

    void set_basic_conversions()
    {
        if constexpr (std::is_same<T, float>::value) {
            _option._deserializer = [](const json_t* value) {
                double real = 0.0;
                json_error_t error;
                // "f" takes a JSON real only: an integer is rejected.
                if (json_unpack_ex(unpack_source(value), &error, 0, "f", &real) != 0) {
                    throw json_exception(error);
                }
                return static_cast<float>(real);
            };
            _option._serializer = [](const float& value) { return json_real(static_cast<double>(value)); };
            _option._displayer = [](const float& value) {
                char text[64];
                std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
                return std::string(text);
            };
            _option._type = OptionType::Range;
        } else if constexpr (std::is_same<T, int>::value) {
            _option._deserializer = [](const json_t* value) {
                int number = 0;
                json_error_t error;
                if (json_unpack_ex(unpack_source(value), &error, 0, "i", &number) != 0) {
                    throw json_exception(error);
                }
                return number;
            };
            _option._serializer = [](const int& value) { return json_integer(value); };
            _option._displayer = [](const int& value) { return std::to_string(value); };
            _option._type = OptionType::Range;
        } else if constexpr (std::is_same<T, bool>::value) {
            _option._deserializer = [](const json_t* value) {
                int flag = 0;
                json_error_t error;
                if (json_unpack_ex(unpack_source(value), &error, 0, "b", &flag) != 0) {
                    throw json_exception(error);
                }
                return flag != 0;
            };
            _option._serializer = [](const bool& value) { return json_boolean(value); };
            _option._displayer = [](const bool& value) { return std::string(value ? "On" : "Off"); };
            _option._valueEnumerator = VectorEnumerator<bool>({false, true});
            _option._type = OptionType::Selection;
        }
    }

    Option<T> _option;
};

} // namespace options

/*
 * Ties an option to the shared registry on construction and passes the registry its request to
 * persist a change.
 */
#include "options/Option.h"

namespace options {

OptionBase::OptionBase(std::string key, std::string title, std::string description)
    : _registry(OptionRegistry::instance()), _key(std::move(key)), _title(std::move(title)),
      _description(std::move(description))
{
}

bool OptionBase::persistChanges() const
{
    return _registry->persistOption(*this);
}

} // namespace options

/*
 * Stores the new tag before handing the old text to the owner, and reports nothing when the text
 * is unchanged.
 */
#include "engine/core/EntityTag.h"

#include "engine/core/Entity.h"

#include <ostream>

namespace engine {

EntityTag& EntityTag::operator=(std::string tag) {
    if (tag != value_) {
        std::string before = std::move(value_);
        value_ = std::move(tag);
        owner_.TagChanged(before);
    }
    return *this;
}

std::ostream& operator<<(std::ostream& out, const EntityTag& tag) {
    return out << tag.str();
}

} // namespace engine

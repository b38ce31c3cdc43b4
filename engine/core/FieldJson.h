#pragma once
// Scalar field values to and from JSON, as scene data, the state line and the script write them:
// numbers, booleans, texts; a colour as [r, g, b] or [r, g, b, a] (0 to 1) or "#rrggbb[aa]";
// a vector as [x, y] or [x, y, z]; a template by its name; an entity or component handle as the
// entity's name (null when empty). Reading a handle by name is the scene loader's job, so Read
// accepts only null for those.

#include "engine/base/Result.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class FieldJson {
public:
    static nlohmann::json Write(const FieldPtr& field);
    // An error with the reason when the value does not fit the field; the field is left as it
    // was.
    static Outcome Read(const FieldPtr& field, const nlohmann::json& value);
};

} // namespace engine

#include "engine/core/Panel.h"

#include "engine/core/ClassRegistry.h"

namespace engine {} // namespace engine

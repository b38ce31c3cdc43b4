#pragma once
// Where a text sits across the box it is drawn in; vertically it is always centred.

namespace engine {

enum class TextAlign { Left, Center, Right };

} // namespace engine

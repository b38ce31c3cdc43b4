#pragma once
// The identity of this build of the game: a hash of its sources and data files, fixed when the
// build was configured. Two builds of the same code (GCC and clang, Debug and Release) share it,
// so a replay made by one plays in the other; a replay of other code names itself as such.

#include <string>

namespace engine {

class BuildId {
public:
    // 16 lowercase hex digits.
    static const std::string& Get();
};

} // namespace engine

#pragma once
// The headless runner's state line: one JSON object describing the world right now, for bots,
// tests and people reading a run. Keys: t (unscaled seconds since start), frame, time (game
// clock), timeScale, scene; fields (every process-wide field by "Class.field"); tags (active
// entities per tag) and entities (every live entity); texts (every active label, world-space
// text and input field by entity name); buttons (interactable flag of every active button);
// shown (names of the active panels); what happened since the previous line: sounds, log,
// ads, games; and hash, the simulation's state hash (StateHash) as 16 hex digits.

#include <nlohmann/json.hpp>

namespace engine {

class World;

class StateLine {
public:
    // Builds the line and empties the journals (sounds, log, service calls) it reports.
    static nlohmann::json Take(World& world);
    // The line as one line of text; invalid UTF-8 in game text is replaced, never thrown.
    static std::string Format(const nlohmann::json& line);
};

} // namespace engine

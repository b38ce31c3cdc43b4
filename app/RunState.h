#pragma once
// The state a recorded run starts from, and putting a process into it. A run of a scene depends
// on the process-wide fields (the registry: balances, bullet levels, the extra life...), on the
// stored settings (hints, reduced motion...), on the save file the scene loads when it starts,
// and on the random seed. Capture takes the first two as they are; Enter gives a process all of
// them from a replay, with the save file and the settings written into folders of its own so
// nothing of the player's is read or written.
//
// Left out: handles (they never outlive their world) and the player's name, which is typed into
// a text field and so never goes into a replay.

#include "engine/base/Result.h"
#include "engine/replay/ReplayFile.h"

#include <filesystem>
#include <nlohmann/json.hpp>

class RunState {
public:
    // Every process-wide field of the game as "Class.field": value, but those left out above.
    static nlohmann::json CaptureFields();
    // Every stored setting by key.
    static nlohmann::json CaptureSettings();

    // Before a recorded run: the fields take what the save file holds, as the scene will load
    // it, and a missing file is written from them, so the run starts as its replay will.
    static void SettleSave();

    // Writes the save file from the process-wide fields, as the scene that starts will load it:
    // with the player's name when recording, without when playing a replay.
    static engine::Outcome WriteSave(bool withName);

    // Points the data and configuration folders at `folder` (made afresh), writes the replay's
    // settings and a save file of its fields there, sets every process-wide field to its first
    // value and then to the replay's, and seeds the random source. An error names the field or
    // file that could not be set.
    static engine::Outcome Enter(const engine::Replay& replay, const std::filesystem::path& folder);
};

/*
 * Captures the process-wide fields and settings as JSON and puts a process back into that state.
 * The fields are the centre of it: Enter fills them from the replay and then writes the save file
 * from them, while SettleSave brings fields and save file into step before a recording. LeftOut
 * decides for both capture and entry, so the two sides agree on which fields a replay carries.
 */
#include "app/RunState.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldJson.h"
#include "engine/platform/Settings.h"
#include "state/GameSaveLoad.h"
#include "state/PlayerData.h"
#include "state/SaveSystem.h"

namespace {

// Typed by the player into a text field.
constexpr const char* kTypedFields[] = {"GameSaveLoad.PlayerName"};

bool LeftOut(const engine::StaticField& field) {
    for (const char* typed : kTypedFields) {
        if (field.name == typed) {
            return true;
        }
    }
    // Handles are told by the type the field's variant holds, so a new field of either kind is
    // left out without being listed.
    return std::holds_alternative<engine::EntityRef*>(field.field) ||
           std::holds_alternative<engine::ComponentRefBase*>(field.field);
}

} // namespace

nlohmann::json RunState::CaptureFields() {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& field : engine::ClassRegistry::Instance().Statics()) {
        if (!LeftOut(field)) {
            fields[field.name] = engine::FieldJson::Write(field.field);
        }
    }
    return fields;
}

nlohmann::json RunState::CaptureSettings() {
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& [key, value] : engine::Settings::All()) {
        settings[key] = value;
    }
    return settings;
}

void RunState::SettleSave() {
    const auto loaded = SaveSystem::LoadPlayer();
    if (!loaded) {
        // The scene keeps what memory holds, and so does the replay.
        return;
    }
    // The load worked but found no record, which is different from the failed load above: here a
    // file is written from the fields.
    if (!*loaded) {
        if (const engine::Outcome saved = WriteSave(true); !saved) {
            engine::Log::Warning("The game could not be saved: " + saved.error().Message());
        }
        return;
    }
    GameSaveLoad::TakeRecord(**loaded);
}

engine::Outcome RunState::WriteSave(bool withName) {
    PlayerData record = GameSaveLoad::RegistryRecord();
    if (!withName) {
        // Clears the name in this copy of the record; the field itself keeps it.
        record.playername.reset();
    }
    return SaveSystem::SavePlayer(record);
}

engine::Outcome RunState::Enter(const engine::Replay& replay, const std::filesystem::path& folder) {
    // A save still being written goes to the folder it was asked for, before folders change.
    SaveSystem::FinishWrites();
    std::error_code code;
    std::filesystem::remove_all(folder, code);
    std::filesystem::create_directories(folder / "data", code);
    std::filesystem::create_directories(folder / "config", code);
    if (code) {
        return engine::Error{folder.string(), "", "cannot be made: " + code.message()};
    }
    // The folders must change before the settings are reloaded and set, or the replay's values
    // would land among the player's own.
    engine::Files::SetDataDirectory(folder / "data");
    engine::Files::SetConfigDirectory(folder / "config");
    engine::Settings::Reload();
    for (const auto& [key, value] : replay.settings.items()) {
        // A stored 3 passes, while 3.5 or the text "3" ends the entry with an error.
        if (!value.is_number_integer()) {
            return engine::Error{"", "settings", "\"" + key + "\" is not a whole number"};
        }
        engine::Settings::SetInt(key, value.get<int32_t>());
    }

    auto& registry = engine::ClassRegistry::Instance();
    // Fields the replay does not name get their first value, so nothing carries over from a run
    // played earlier in this process.
    registry.ResetStatics();
    for (const auto& [name, value] : replay.start.items()) {
        const auto* field = registry.FindStatic(name);
        if (!field) {
            return engine::Error{"", "start", "no process-wide field " + name + " in this game"};
        }
        if (LeftOut(*field)) {
            continue;
        }
        if (const engine::Outcome read = engine::FieldJson::Read(field->field, value); !read) {
            return engine::Error{"", "start", name + ": " + read.error().reason};
        }
    }
    // The scene loads the save file when it starts; it holds what the fields hold.
    if (const engine::Outcome saved = WriteSave(false); !saved) {
        return saved;
    }
    // Seeded last, so no draw made during the steps above can shift the run's random sequence.
    engine::Random::Seed(replay.seed);
    return engine::Done{};
}

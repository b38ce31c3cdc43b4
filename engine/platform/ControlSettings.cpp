/*
 * Reads, writes and deletes the controls table under one settings key, turning each kind of
 * unusable stored value into the defaults plus a message.
 */
#include "engine/platform/ControlSettings.h"

#include "engine/platform/Settings.h"

namespace engine {

Controls ControlSettings::Load(std::string* problem) {
    if (problem) problem->clear();
    if (!Settings::HasKey(kKey)) return Controls{};
    const auto stored = Settings::GetObject(kKey);
    // The key exists here, so an empty result means its value is no object; making that an Error
    // lets both failures share one message below.
    const Result<Controls> table =
        stored ? Controls::FromJson(*stored)
               : Result<Controls>(Error{"", "", "they are not a table of controls"});
    if (table) return *table;
    if (problem) {
        *problem = "The stored controls in " + Settings::FilePath().string() + " cannot be used (" +
                   table.error().Message() + "); the default controls apply until you change them.";
    }
    return Controls{};
}

bool ControlSettings::Store(const Controls& controls) {
    return Settings::SetObject(kKey, controls.ToJson());
}

bool ControlSettings::Reset() {
    return Settings::DeleteKey(kKey);
}

} // namespace engine

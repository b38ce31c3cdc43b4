/*
 * Gathers a snapshot of the world and the events since the last one into a JSON object. Take reads
 * the clock and the process-wide fields, walks the live entities once to fill several tables, then
 * drains the journals and adds the state hash. Draining makes Take more than a read: a second call
 * straight after it finds the journals already emptied. Format only turns the finished object into
 * text and can be repeated freely.
 */
#include "engine/core/StateLine.h"
#include "engine/core/Entity.h"

#include "engine/core/StateHash.h"

#include "engine/base/Log.h"
#include "engine/core/Button.h"
#include "engine/core/CallRecorder.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldJson.h"
#include "engine/core/FrameService.h"
#include "engine/core/InputField.h"
#include "engine/core/Label.h"
#include "engine/core/Panel.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/core/WorldText.h"

#include <map>

namespace engine {

namespace {
using nlohmann::json;

// Entity names need not be unique; a repeated name gets " #2", " #3" ... in the line.
void Put(json& object, std::map<std::string, int>& seen, const std::string& name, json value) {
    // The count starts at 0, so three entities named Card give the keys "Card", "Card #2" and
    // "Card #3", in walk order.
    const int n = ++seen[name];
    object[n == 1 ? name : name + " #" + std::to_string(n)] = std::move(value);
}
} // namespace

json StateLine::Take(World& world) {
    const Time& time = world.time();
    json line;
    line["t"] = time.unscaledTime;
    line["frame"] = time.frameCount;
    line["time"] = time.time;
    line["timeScale"] = time.timeScale;
    line["scene"] = world.SceneName();

    // Created as an object so that it prints as {} when there is nothing to report; a default json
    // value would print as null.
    json fields = json::object();
    for (const StaticField& field : ClassRegistry::Instance().Statics()) {
        fields[field.name] = FieldJson::Write(field.field);
    }
    line["fields"] = std::move(fields);

    json tags = json::object();
    json texts = json::object();
    json buttons = json::object();
    json shown = json::array();
    // Texts and buttons count their names apart, so an entity with both a label and a button
    // appears under its plain name in each table.
    std::map<std::string, int> textNames, buttonNames;
    size_t entities = 0;
    world.ForEachLive([&](Entity& e) {
        // Counted before the active check, so this total includes inactive entities while the
        // tables below leave them out.
        ++entities;
        if (!e.ActiveInScene()) {
            return;
        }
        if (!e.tag.empty()) {
            tags[e.tag.str()] = tags.value(e.tag.str(), 0) + 1;
        }
        for (const auto& c : e.Components()) {
            if (!c->enabled) {
                continue;
            }
            // The chain files each component under the first type that matches, but an entity with
            // several matching components gets an entry for each.
            if (auto* label = dynamic_cast<Label*>(c.get())) {
                Put(texts, textNames, e.name, label->text);
            } else if (auto* text = dynamic_cast<WorldText*>(c.get())) {
                Put(texts, textNames, e.name, text->text);
            } else if (auto* field = dynamic_cast<InputField*>(c.get())) {
                Put(texts, textNames, e.name, field->text);
            } else if (auto* button = dynamic_cast<Button*>(c.get())) {
                Put(buttons, buttonNames, e.name, button->interactable);
            } else if (dynamic_cast<Panel*>(c.get())) {
                shown.push_back(e.name);
            }
        }
    });
    line["tags"] = std::move(tags);
    line["entities"] = entities;
    line["texts"] = std::move(texts);
    line["buttons"] = std::move(buttons);
    line["shown"] = std::move(shown);

    // A reference, so the clear below empties the world's own list once it has been copied into
    // the line.
    auto& sounds = world.systems().soundsPlayed;
    line["sounds"] = sounds;
    sounds.clear();

    json log = json::array();
    for (const LogLine& entry : Log::Take()) {
        log.push_back({{"level", Log::LevelName(entry.level)}, {"text", entry.text}});
    }
    line["log"] = std::move(log);

    // Either service keeps a notebook of what the game asked of it and what it answered.
    auto notes = [](FrameService::Slot slot) {
        FrameService* service = FrameService::Installed(slot);
        // With no service in the slot, or one without a notebook, the key still appears, holding
        // an empty array.
        CallRecorder* notebook = service ? service->Notebook() : nullptr;
        return notebook ? notebook->Take() : json::array();
    };
    line["ads"] = notes(FrameService::Slot::Ads);
    line["games"] = notes(FrameService::Slot::Games);
    line["hash"] = StateHash::Hex(StateHash::Of(world));
    return line;
}

std::string StateLine::Format(const json& line) {
    // An indent of -1 puts everything on one line, with newlines inside texts escaped; the false
    // keeps non-ASCII characters as UTF-8.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace engine

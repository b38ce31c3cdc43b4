/*
 * Fills two columns from a single reading of the replay shelf and remembers which file each row
 * plays. ReplaysOn writes the paths into rows_, the latest from index 0 and the best from kRows,
 * and PlayReplay only looks there, so a press plays what was listed when the panel was last
 * opened. An empty path marks a row with nothing to play.
 */
#include "menus/ReplaysPanel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/World.h"
#include "engine/games/GamesClient.h"
#include "engine/replay/ReplayShelf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CHROMA_REGISTER(ReplaysPanel, [](engine::ClassInfo<ReplaysPanel>& c) {
    c.Method("ReplaysOn", &ReplaysPanel::ReplaysOn);
    c.Method("ReplaysOff", &ReplaysPanel::ReplaysOff);
    c.Method("PlayReplay", &ReplaysPanel::PlayReplay);
})

std::string ReplaysPanel::RowText(const std::string& date, int64_t score, double seconds) {
    // Rounded before the split into minutes and seconds: 59.6 becomes 60 and shows as 1:00, where
    // rounding the seconds alone would give 0:60. Negative lengths count as 0.
    const long whole = std::lround(std::max(0.0, seconds));
    char text[96];
    std::snprintf(text, sizeof text, "%s   %lld   %ld:%02ld", date.c_str(),
                  static_cast<long long>(score), whole / 60, whole % 60);
    return text;
}

void ReplaysPanel::ReplaysOn() {
    std::vector<engine::ReplayShelf::Entry> latest = engine::ReplayShelf::List();
    const engine::GamesClient* games = engine::GamesClient::Installed();
    const bool verifies = games && games->VerifiesRuns();
    std::vector<engine::ReplayShelf::Entry> best = latest;
    // Sorts a copy, so the latest column keeps the shelf's order; the stable sort also keeps that
    // order among equal scores.
    std::stable_sort(best.begin(), best.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    auto fill = [&](const char* column, const std::vector<engine::ReplayShelf::Entry>& entries,
                    int first) {
        for (int n = 0; n < kRows; ++n) {
            const std::string name = std::string(column) + " Replay " + std::to_string(n);
            engine::Entity* row = world().FindByName(name);
            if (!row) {
                continue;
            }
            // Doubles as the bounds check for entries[n]: with 3 replays, rows 3 to 9 are hidden
            // and their entries never read.
            const bool shown = n < static_cast<int>(entries.size());
            // A replay of another version of the game cannot be played by this one.
            const bool playable = shown && entries[n].thisBuild;
            // Done before hidden rows are skipped, so a row that has lost its replay also loses
            // its old path. Row 2 of the best column is slot 10 + 2 = 12.
            rows_[static_cast<size_t>(first + n)] =
                playable ? entries[n].path : std::filesystem::path();
            row->SetActive(shown);
            if (!shown) {
                continue;
            }
            if (engine::Entity* text = world().FindByName(name + " Text")) {
                if (auto* label = text->Get<engine::Label>()) {
                    // A run the service never took counts here, not on its boards.
                    const bool unverified = verifies && games->RunNotVerified(entries[n].run);
                    label->text = RowText(entries[n].date, entries[n].score, entries[n].seconds) +
                                  (playable ? "" : "   (old version)") +
                                  (unverified ? "   not verified" : "");
                }
            }
        }
    };
    fill("Latest", latest, 0);
    fill("Best", best, kRows);
    if (engine::Entity* empty = world().FindByName("Replays Empty")) {
        empty->SetActive(latest.empty());
    }
    if (engine::Entity* list = List.Get()) {
        list->SetActive(true);
    }
}

void ReplaysPanel::ReplaysOff() {
    if (engine::Entity* list = List.Get()) {
        list->SetActive(false);
    }
}

void ReplaysPanel::PlayReplay(int row) {
    // The range is tested before indexing. The empty test covers hidden rows, replays of another
    // version and a call made before the list was ever filled.
    if (row < 0 || row >= 2 * kRows || rows_[static_cast<size_t>(row)].empty()) {
        return;
    }
    engine::ReplayShelf::Play(rows_[static_cast<size_t>(row)]);
}

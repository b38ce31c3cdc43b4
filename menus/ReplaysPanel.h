#pragma once
// The Records panel's list of kept replays: every run played in a window is kept (the ten best
// by score and the ten latest), and this lists them, the latest on the left and the best on the
// right, each row with its date, score and length. A row's button plays that replay in a window
// of its own, which writes none of the player's files; a replay recorded by another version of
// the game says so and does not play. On a games service that verifies runs, a run it never
// took (played offline, without a fresh run ticket, or refused) says "not verified": it counts
// here and on the records, not on the shared boards.
//
// The panel (`List`) holds rows named "Latest Replay N" and "Best Replay N" (N from 0), each
// with a label child named "<row> Text", and a label "Replays Empty" shown while none is kept.

#include "engine/core/Behaviour.h"
#include "engine/core/EntityRef.h"

#include <filesystem>
#include <vector>

class ReplaysPanel : public engine::Behaviour {
    CHROMA_COMPONENT(ReplaysPanel)
public:
    static constexpr int kRows = 10;

    engine::EntityRef List; // the list panel

    void Fields(engine::FieldVisitor& v) override { v("List", List); }

    // Reads the kept replays and shows the list.
    void ReplaysOn();
    void ReplaysOff();
    // Plays the replay of a row: 0 to 9 the latest, 10 to 19 the best.
    void PlayReplay(int row);

    // "2026-12-25 10:04   1520   2:05", the length in minutes and seconds.
    static std::string RowText(const std::string& date, int64_t score, double seconds);

private:
    std::vector<std::filesystem::path> rows_ = std::vector<std::filesystem::path>(2 * kRows);
};

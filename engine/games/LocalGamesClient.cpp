/*
 * Answers the game's sign-in, score and achievement calls from the database on this machine. A
 * game call is noted in calls_, checked against the signed-in player and the catalog, and then
 * posts work that runs on the writer's thread. The work uses no member of the client: it holds
 * copies and leaves its result in a shared_ptr, which the completion reads when Deliver runs it on
 * the frame's thread, so player_ and screens_ need no lock. Handlers are called from such
 * completions and not inside the call that passed them, so nothing is answered until Deliver is
 * called.
 */
#include "engine/games/LocalGamesClient.h"

#include "engine/base/Log.h"
#include "engine/base/PlayerName.h"
#include "engine/render/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// A name fit for the dialog and the boards under the one rule for names; blank is no name.
std::string Tidy(const std::string& raw) {
    std::string name = PlayerName::Fitted(raw);
    if (name.find_first_not_of(' ') == std::string::npos) {
        return {};
    }
    return name;
}

// Gives the day in the machine's own time zone: an unlock stored at 23:30 UTC on 31 January reads
// as 1 February in a zone one hour ahead.
std::string DateOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Whether a piece of work has ended: anything but a busy database ends it.
bool Ended(const GamesStore* store) {
    // Without a store a repeat would change nothing, since the writer opens the database only
    // once. The failure is that of the store's latest call, so another store call in between would
    // hide the one that matters.
    return !store || store->LastFailure() != GamesStore::Failure::Busy;
}

// Whether there is a database, and who signed in on this machine before and has not signed out.
struct Remembered {
    bool store = false;
    std::optional<GamesStore::Player> player;
};

// Fills `found` afresh on each run, so a repeat after a busy database replaces the first try.
// `store` only says that a database is open: after a failed read it is true with no player, which
// SignIn treats as nobody remembered.
bool ReadRemembered(GamesStore* store, Remembered* found) {
    found->store = store != nullptr;
    if (store) {
        found->player = store->RememberedPlayer();
    }
    return Ended(store);
}

} // namespace

LocalGamesClient::LocalGamesClient(const std::filesystem::path& file, GamesCatalog catalog)
    : catalog_(std::move(catalog)), writer_(std::make_unique<GamesWriter>(file)) {
    screens_.onDialogAnswer = [this](bool signIn) { DialogAnswered(signIn); };
    screens_.onSignOut = [this] { SignOut(); };
    // Registered by address, and its callbacks hold `this`, so the client must stay in place until
    // the destructor removes the screens.
    ScreenOverlay::Add(&screens_);
    // A player who signed in on this machine before is signed in as soon as the store is open,
    // as the platform's own service signs its player in when a game opens.
    auto found = std::make_shared<Remembered>();
    // Posted before any other work, so it is also delivered first: the completion of a sign-in
    // asked for right after construction finds the player already set.
    Post([found](GamesStore* store) { return ReadRemembered(store, found.get()); },
         [this, found] {
             hasStore_ = found->store;
             if (!player_) {
                 player_ = found->player;
             }
         });
}

LocalGamesClient::~LocalGamesClient() {
    ScreenOverlay::Remove(&screens_);
}

void LocalGamesClient::Post(GamesWriter::Work work, GamesWriter::Completion completion) {
    writer_->Post(std::move(work), std::move(completion));
}

// Takes the first name that Tidy does not turn blank: the game's own source, then USER, then the
// fixed word. A source that gives only spaces is passed over like a missing one.
std::string LocalGamesClient::LocalName() const {
    if (nameSource_) {
        if (std::string name = Tidy(nameSource_()); !name.empty()) {
            return name;
        }
    }
    if (const char* user = std::getenv("USER")) {
        if (std::string name = Tidy(user); !name.empty()) {
            return name;
        }
    }
    return "Player";
}

void LocalGamesClient::Configure(const GamesConfiguration& configuration) {
    calls_.Configure(configuration);
}

void LocalGamesClient::SetDebugLogging(bool on) {
    calls_.SetDebugLogging(on);
    // Kept here as well for the sign-in and unlock lines this class writes itself.
    debugLogging_ = on;
}

void LocalGamesClient::Activate() {
    calls_.Activate();
}

bool LocalGamesClient::IsSignedIn() {
    // A known player is not enough, AccountReady must agree. SignIn and the dialog's answer apply
    // the same pair of tests.
    const bool answer = player_.has_value() && AccountReady();
    calls_.IsSignedIn(answer);
    return answer;
}

// Gives a result that is already known through a job without work, so the handler runs from
// Deliver, in its turn behind earlier calls, and not before the caller has returned. Without a
// handler nothing is posted.
void LocalGamesClient::Answer(SuccessHandler onResult, bool success) {
    if (onResult) {
        Post(nullptr, [onResult = std::move(onResult), success] { onResult(success); });
    }
}

void LocalGamesClient::SignIn(SuccessHandler onResult) {
    calls_.SignIn();
    if (player_ && AccountReady()) {
        Answer(std::move(onResult), true);
        return;
    }
    // Signed in on this machine before and not signed out since: no dialog. Otherwise the
    // dialog asks, unless there is no database to sign in to.
    auto found = std::make_shared<Remembered>();
    // The store is asked again because its jobs run in order: after a SignOut, this read comes
    // behind the work that clears the mark, finds nobody remembered and leads to the dialog.
    Post([found](GamesStore* store) { return ReadRemembered(store, found.get()); },
         [this, found, onResult = std::move(onResult)]() mutable {
             if (!found->store) {
                 if (onResult) {
                     onResult(false);
                 }
                 return;
             }
             // An earlier completion may have signed a player in since this call was made; that
             // player stays.
             if (!player_ && found->player) {
                 player_ = found->player;
                 if (debugLogging_) {
                     Log::Info("Games: signed in as " + player_->name);
                 }
             }
             if (player_ && AccountReady()) {
                 if (onResult) {
                     onResult(true);
                 }
                 return;
             }
             // Callers that come while a dialog is up join the same list, so one answer serves
             // them all. Empty handlers are stored too and skipped when the list is answered.
             waitingForDialog_.push_back(std::move(onResult));
             if (screens_.Current() != GamesScreens::Showing::Dialog &&
                 screens_.Current() != GamesScreens::Showing::Account) {
                 AskForSignIn();
             }
         });
}

void LocalGamesClient::AskForSignIn() {
    screens_.AskSignIn(LocalName());
}

void LocalGamesClient::DialogAnswered(bool signIn) {
    std::vector<SuccessHandler> waiting;
    // Takes the list away, so a sign-in that starts waiting while this answer is being stored
    // belongs to the next dialog and is not answered by this one.
    waiting.swap(waitingForDialog_);
    auto answerAll = [this, waiting = std::move(waiting)]() mutable {
        // Worked out when the completion runs, after player_ has been set, and not when the dialog
        // closes.
        const bool success = player_.has_value() && AccountReady();
        for (auto& handler : waiting) {
            if (handler) {
                handler(success);
            }
        }
    };
    if (!signIn) {
        Post(nullptr, std::move(answerAll));
        return;
    }
    // The name is the game's, read here on the frame's thread.
    const std::string name = LocalName();
    auto player = std::make_shared<std::optional<GamesStore::Player>>();
    Post(
        [player, name](GamesStore* store) {
            if (!store) {
                return true;
            }
            // Both steps may be made again: the player is found by name, the mark is set.
            *player = store->PlayerNamed(name);
            // Signing in needs both steps: if the mark cannot be set, the player is taken back and
            // the completion signs nobody in. When PlayerNamed fails, Remember is not called, so
            // LastFailure still holds the reason that Ended tests.
            if (*player && !store->Remember((*player)->id, true)) {
                player->reset();
            }
            return Ended(store);
        },
        [this, player, answerAll = std::move(answerAll)]() mutable {
            if (*player) {
                player_ = *player;
                if (debugLogging_) {
                    Log::Info("Games: signed in as " + player_->name);
                }
            }
            answerAll();
        });
}

void LocalGamesClient::SignOut() {
    if (player_) {
        // The id is copied because player_ is cleared before the work runs. For the game the
        // player is signed out on return, while the mark in the database follows in its turn.
        const int64_t id = player_->id;
        Post(
            [id](GamesStore* store) {
                if (store) {
                    store->Remember(id, false);
                }
                return Ended(store);
            },
            nullptr);
    }
    player_.reset();
}

const GamesAchievement* LocalGamesClient::Achievement(const std::string& id) {
    const GamesAchievement* achievement = catalog_.AchievementById(id);
    // The insert succeeds only for an id not yet in the set, so a game that reports the same wrong
    // id every frame gets one log line. ReportScore keeps its unknown boards in the same set.
    if (!achievement && unknownLogged_.insert(id).second) {
        Log::Warning("Games: no achievement \"" + id + "\" in the service's configuration");
    }
    return achievement;
}

// Builds the completion that ReportProgress and IncrementAchievement share. `change` is the object
// their work writes, so it is read when the completion runs and not when it is built. Only
// Unlocked shows a notice; None still counts as success, since nothing needed storing.
GamesWriter::Completion LocalGamesClient::Stored(std::shared_ptr<GamesStore::Change> change,
                                                 std::string achievementId,
                                                 SuccessHandler onResult) {
    return [this, change = std::move(change), achievementId = std::move(achievementId),
            onResult = std::move(onResult)] {
        if (*change == GamesStore::Change::Unlocked) {
            if (const GamesAchievement* unlocked = catalog_.AchievementById(achievementId)) {
                screens_.Notify(unlocked->title);
                if (debugLogging_) {
                    Log::Info("Games: achievement unlocked: " + unlocked->title);
                }
            }
        }
        if (onResult) {
            onResult(*change != GamesStore::Change::Failed);
        }
    };
}

void LocalGamesClient::ReportScore(int64_t score, const std::string& leaderboardId,
                                   SuccessHandler onResult) {
    calls_.ReportScore(score, leaderboardId, bool(onResult));
    if (!player_) {
        Answer(std::move(onResult), false);
        return;
    }
    // An unknown board is refused before any work is posted, so no scores gather in the database
    // under a mistyped id.
    if (!catalog_.BoardById(leaderboardId)) {
        if (unknownLogged_.insert(leaderboardId).second) {
            Log::Warning("Games: no leaderboard \"" + leaderboardId +
                         "\" in the service's configuration");
        }
        Answer(std::move(onResult), false);
        return;
    }
    // Held by both lambdas: the work writes it on the writer's thread, and the completion reads it
    // only after passing through the queue's lock, so a plain bool is enough.
    auto kept = std::make_shared<bool>(false);
    const int64_t player = player_->id;
    // Taken now and not in the work, because a held database can delay the write, and among equal
    // scores the earlier one is listed first.
    const int64_t now = Now();
    Post(
        [kept, player, leaderboardId, score, now](GamesStore* store) {
            *kept = store && store->ReportScore(player, leaderboardId, score, now);
            return Ended(store);
        },
        [kept, onResult = std::move(onResult)] {
            if (onResult) {
                onResult(*kept);
            }
        });
}

// Turns a percentage into steps. 100 or more unlocks; less raises an incremental achievement to
// that share of its total; for any other achievement the result is None, which the handler hears
// as true.
void LocalGamesClient::ReportProgress(const std::string& achievementId, double progress,
                                      SuccessHandler onResult) {
    calls_.ReportProgress(achievementId, progress);
    const GamesAchievement* achievement = player_ ? Achievement(achievementId) : nullptr;
    if (!achievement) {
        Answer(std::move(onResult), false);
        return;
    }
    const int64_t player = player_->id;
    const int32_t total = achievement->totalSteps;
    const bool incremental = achievement->incremental;
    const int64_t now = Now();
    auto change = std::make_shared<GamesStore::Change>(GamesStore::Change::None);
    // [=] copies the locals it uses, achievementId included although it is a reference here.
    // Naming a member inside would capture `this` and read the client on the writer's thread.
    Post(
        [=](GamesStore* store) {
            *change = GamesStore::Change::Failed;
            if (!store) {
                return true;
            }
            *change = GamesStore::Change::None;
            if (progress >= 100) {
                *change = store->Unlock(player, achievementId, total, now);
            } else if (incremental && progress > 0) {
                // Partial progress of an incremental achievement sets its steps, never lowers
                // them. Read and raised in one piece of work, which a busy database repeats
                // whole.
                const auto target =
                    static_cast<int32_t>(std::floor(progress / 100 * static_cast<double>(total)));
                // Increment adds steps, so the reported share must become a difference: 50 percent
                // of 30 steps is a target of 15, and with 10 stored, 5 are added. With 20 stored
                // the target is lower and nothing is written.
                const auto known = store->Achievements(player);
                // A failed read gives an empty map, which would look like no steps taken: in the
                // example the whole 15 would be added to the stored 10.
                if (store->LastFailure() != GamesStore::Failure::None) {
                    *change = GamesStore::Change::Failed;
                    return Ended(store);
                }
                const auto found = known.find(achievementId);
                const int32_t current = found == known.end() ? 0 : found->second.steps;
                if (target > current) {
                    *change = store->Increment(player, achievementId, target - current, total, now);
                }
            }
            return Ended(store);
        },
        Stored(change, achievementId, std::move(onResult)));
}

void LocalGamesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                            SuccessHandler onResult) {
    calls_.IncrementAchievement(achievementId, steps);
    const GamesAchievement* achievement = player_ ? Achievement(achievementId) : nullptr;
    // An achievement that is not incremental is refused with false, unlike partial progress on it
    // in ReportProgress, which is accepted and changes nothing.
    if (!achievement || !achievement->incremental) {
        Answer(std::move(onResult), false);
        return;
    }
    const int64_t player = player_->id;
    const int32_t total = achievement->totalSteps;
    const int64_t now = Now();
    auto change = std::make_shared<GamesStore::Change>(GamesStore::Change::Failed);
    Post(
        [=](GamesStore* store) {
            *change = store ? store->Increment(player, achievementId, steps, total, now)
                            : GamesStore::Change::Failed;
            // Adding may be repeated because a busy attempt has written nothing: 3 steps tried
            // twice still count as 3.
            return Ended(store);
        },
        Stored(change, achievementId, std::move(onResult)));
}

namespace {

// Formatted on the frame's thread: the number format belongs to it.
ScoreEntry EntryOf(const GamesStore::Row& row) {
    return ScoreEntry{row.rank, row.name, row.value, NumberFormat::Thousands(row.value)};
}

// What the store gives for one board: its best rows and the player's own row.
struct BoardRead {
    std::vector<GamesStore::Row> top;
    std::optional<GamesStore::Row> mine;
    bool ok = false;
};

// Tests each read on its own, because LastFailure speaks only for the latest call. If either fails
// both are discarded, so a board is complete or has `ok` false. The reason stays in the store,
// where the caller tests it for Busy.
BoardRead ReadBoard(GamesStore& store, const std::string& board, int count, int64_t player) {
    BoardRead read;
    read.top = store.Top(board, count);
    if (store.LastFailure() != GamesStore::Failure::None) {
        return {};
    }
    read.mine = store.RowOf(board, player);
    if (store.LastFailure() != GamesStore::Failure::None) {
        return {};
    }
    read.ok = true;
    return read;
}

} // namespace

void LocalGamesClient::LoadScores(const std::string& leaderboardId, ScoreStart start,
                                  int32_t rowCount, ScoreCollection collection,
                                  ScoreTimeSpan timeSpan, ScoresHandler onResult) {
    calls_.LoadScores(leaderboardId, start, rowCount, collection, timeSpan);
    // Loading changes nothing in the store, so without a handler there is nothing to do.
    if (!onResult) {
        return;
    }
    auto read = std::make_shared<BoardRead>();
    // Serves both ways out below. When no work ran or the read failed, BoardRead still has its
    // defaults, and the page goes out empty with `valid` false.
    auto deliver = [read, leaderboardId, onResult = std::move(onResult)] {
        ScorePage page;
        page.leaderboardId = leaderboardId;
        page.valid = read->ok;
        for (const auto& row : read->top) {
            page.rows.push_back(EntryOf(row));
        }
        // Set whenever the player has a score on the board, even if the same row is already among
        // page.rows.
        if (read->mine) {
            page.player = EntryOf(*read->mine);
        }
        onResult(page);
    };
    // Every player here is on this machine, so the public and social collections are the same;
    // scores are kept for all time.
    if (!player_ || !catalog_.BoardById(leaderboardId)) {
        Post(nullptr, std::move(deliver));
        return;
    }
    const int64_t player = player_->id;
    // A request for 250 rows reads 100, and one for -5 reads none.
    const int count = std::clamp(rowCount, 0, 100);
    Post(
        [read, player, leaderboardId, count](GamesStore* store) {
            if (store) {
                *read = ReadBoard(*store, leaderboardId, count, player);
            }
            return Ended(store);
        },
        std::move(deliver));
}

void LocalGamesClient::ShowLeaderboards() {
    calls_.ShowLeaderboards();
    if (!player_) {
        return;
    }
    // The ids are copied in catalog order and read in that order; the completion relies on it when
    // it gives entry i the title of board i.
    std::vector<std::string> ids;
    for (const GamesBoard& board : catalog_.Leaderboards()) {
        ids.push_back(board.id);
    }
    auto reads = std::make_shared<std::vector<BoardRead>>();
    const int64_t player = player_->id;
    Post(
        [reads, player, ids](GamesStore* store) {
            // A busy database runs the whole work again. Without the clear, a try that stopped at
            // the third board would leave three entries ahead of the next try's, and neither count
            // nor order would match the catalog.
            reads->clear();
            for (const std::string& id : ids) {
                // Without a store the list stays empty, so for a catalog that has boards the size
                // test in the completion fails and no screen opens.
                if (!store) {
                    break;
                }
                reads->push_back(ReadBoard(*store, id, 10, player));
                // Only a busy database repeats the work. A board that fails for another reason
                // keeps its place without rows, and the ones after it are still read.
                if (store->LastFailure() == GamesStore::Failure::Busy) {
                    return false;
                }
            }
            return true;
        },
        [this, reads, player] {
            // Shown to the player who asked, if still signed in.
            if (!player_ || player_->id != player ||
                reads->size() != catalog_.Leaderboards().size()) {
                return;
            }
            std::vector<GamesScreens::BoardView> boards;
            for (size_t i = 0; i < reads->size(); ++i) {
                const BoardRead& read = (*reads)[i];
                GamesScreens::BoardView view;
                view.title = catalog_.Leaderboards()[i].title;
                // The player is looked for by id and not by rank, because ties share a rank: when
                // eleven players tie for first, the one left out of the ten rows has rank 1 and
                // still needs the separate line.
                bool listed = false;
                for (const auto& row : read.top) {
                    const bool mine = row.player == player;
                    listed = listed || mine;
                    view.rows.push_back(
                        {row.rank, row.name, NumberFormat::Thousands(row.value), mine});
                }
                if (!listed && read.mine) {
                    view.mine =
                        GamesScreens::BoardRow{read.mine->rank, read.mine->name,
                                               NumberFormat::Thousands(read.mine->value), true};
                }
                boards.push_back(std::move(view));
            }
            screens_.ShowLeaderboards(std::move(boards), player_->name);
        });
}

void LocalGamesClient::ShowAchievements() {
    calls_.ShowAchievements();
    if (!player_) {
        return;
    }
    auto progress = std::make_shared<std::map<std::string, GamesStore::Progress>>();
    const int64_t player = player_->id;
    Post(
        [progress, player](GamesStore* store) {
            if (store) {
                *progress = store->Achievements(player);
            }
            return Ended(store);
        },
        [this, progress, player] {
            // The player may have signed out or changed while the work waited, and one player's
            // progress must not appear under another's name.
            if (!player_ || player_->id != player) {
                return;
            }
            std::vector<GamesScreens::AchievementView> views;
            // The catalog decides what is listed and in which order; progress is only looked up by
            // id. An achievement with nothing stored is listed too, and stored progress for an id
            // the catalog lacks is not.
            for (const GamesAchievement& achievement : catalog_.Achievements()) {
                GamesScreens::AchievementView view;
                view.title = achievement.title;
                view.incremental = achievement.incremental;
                view.total = achievement.totalSteps;
                view.goal = achievement.goal;
                if (auto found = progress->find(achievement.id); found != progress->end()) {
                    view.steps = found->second.steps;
                    if (found->second.unlockedAt) {
                        view.unlockedOn = DateOf(*found->second.unlockedAt);
                    }
                }
                views.push_back(std::move(view));
            }
            screens_.ShowAchievements(std::move(views), player_->name);
        });
}

// Runs the completions on the calling thread. TakeFinished has released the writer's lock before
// the first one runs, so a handler can call the client again and post more work.
void LocalGamesClient::Deliver() {
    // Everything the store's thread has finished reaches the game here and nowhere else; what a
    // handler asks for is delivered on a later frame.
    for (auto& completion : writer_->TakeFinished()) {
        completion();
    }
}

} // namespace engine

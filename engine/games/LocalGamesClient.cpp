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

std::string DateOf(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

} // namespace

LocalGamesClient::LocalGamesClient(const std::filesystem::path& file, GamesCatalog catalog)
    : catalog_(std::move(catalog)), store_(GamesStore::Open(file)) {
    screens_.onDialogAnswer = [this](bool signIn) { DialogAnswered(signIn); };
    screens_.onSignOut = [this] { SignOut(); };
    ScreenOverlay::Add(&screens_);
    // A player who signed in on this machine before is signed in from the start, as the
    // platform's own service signs its player in when a game opens.
    if (store_) {
        player_ = store_->RememberedPlayer();
    }
}

LocalGamesClient::~LocalGamesClient() {
    ScreenOverlay::Remove(&screens_);
}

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
    debugLogging_ = on;
}

void LocalGamesClient::Activate() {
    calls_.Activate();
}

bool LocalGamesClient::IsSignedIn() {
    const bool answer = player_.has_value();
    calls_.IsSignedIn(answer);
    return answer;
}

void LocalGamesClient::Answer(SuccessHandler onResult, bool success) {
    if (onResult) {
        Queue([onResult = std::move(onResult), success] { onResult(success); });
    }
}

void LocalGamesClient::SignIn(SuccessHandler onResult) {
    calls_.SignIn();
    if (!store_) {
        Answer(std::move(onResult), false);
        return;
    }
    if (player_) {
        Answer(std::move(onResult), true);
        return;
    }
    // Signed in on this machine before and not signed out since: no dialog.
    if (auto remembered = store_->RememberedPlayer()) {
        player_ = remembered;
        if (debugLogging_) {
            Log::Info("Games: signed in as " + remembered->name);
        }
        Answer(std::move(onResult), true);
        return;
    }
    waitingForDialog_.push_back(std::move(onResult));
    if (screens_.Current() != GamesScreens::Showing::Dialog) {
        screens_.AskSignIn(LocalName());
    }
}

void LocalGamesClient::DialogAnswered(bool signIn) {
    if (signIn && store_) {
        SignInAs(LocalName());
    }
    const bool success = player_.has_value();
    std::vector<SuccessHandler> waiting;
    waiting.swap(waitingForDialog_);
    for (auto& handler : waiting) {
        Answer(std::move(handler), success);
    }
}

void LocalGamesClient::SignInAs(const std::string& name) {
    auto player = store_->PlayerNamed(name);
    if (!player) {
        return;
    }
    store_->Remember(player->id, true);
    player_ = player;
    if (debugLogging_) {
        Log::Info("Games: signed in as " + player->name);
    }
}

void LocalGamesClient::SignOut() {
    if (player_ && store_) {
        store_->Remember(player_->id, false);
    }
    player_.reset();
}

const GamesAchievement* LocalGamesClient::Achievement(const std::string& id) {
    const GamesAchievement* achievement = catalog_.AchievementById(id);
    if (!achievement && unknownLogged_.insert(id).second) {
        Log::Warning("Games: no achievement \"" + id + "\" in the service's configuration");
    }
    return achievement;
}

void LocalGamesClient::Unlocked(const GamesAchievement& achievement) {
    screens_.Notify(achievement.title);
    if (debugLogging_) {
        Log::Info("Games: achievement unlocked: " + achievement.title);
    }
}

void LocalGamesClient::ReportScore(int64_t score, const std::string& leaderboardId,
                                   SuccessHandler onResult) {
    calls_.ReportScore(score, leaderboardId, bool(onResult));
    bool success = false;
    if (player_ && store_) {
        if (catalog_.BoardById(leaderboardId)) {
            success = store_->ReportScore(player_->id, leaderboardId, score, Now());
        } else if (unknownLogged_.insert(leaderboardId).second) {
            Log::Warning("Games: no leaderboard \"" + leaderboardId +
                         "\" in the service's configuration");
        }
    }
    Answer(std::move(onResult), success);
}

void LocalGamesClient::ReportProgress(const std::string& achievementId, double progress,
                                      SuccessHandler onResult) {
    calls_.ReportProgress(achievementId, progress);
    bool success = false;
    const GamesAchievement* achievement = player_ && store_ ? Achievement(achievementId) : nullptr;
    if (achievement) {
        GamesStore::Change change = GamesStore::Change::None;
        if (progress >= 100) {
            change = store_->Unlock(player_->id, achievementId, achievement->totalSteps, Now());
        } else if (achievement->incremental && progress > 0) {
            // Partial progress of an incremental achievement sets its steps, never lowers them.
            const auto target = static_cast<int32_t>(
                std::floor(progress / 100 * static_cast<double>(achievement->totalSteps)));
            const auto known = store_->Achievements(player_->id);
            const auto found = known.find(achievementId);
            const int32_t current = found == known.end() ? 0 : found->second.steps;
            if (target > current) {
                change = store_->Increment(player_->id, achievementId, target - current,
                                           achievement->totalSteps, Now());
            }
        }
        success = change != GamesStore::Change::Failed;
        if (change == GamesStore::Change::Unlocked) {
            Unlocked(*achievement);
        }
    }
    Answer(std::move(onResult), success);
}

void LocalGamesClient::IncrementAchievement(const std::string& achievementId, int32_t steps,
                                            SuccessHandler onResult) {
    calls_.IncrementAchievement(achievementId, steps);
    bool success = false;
    const GamesAchievement* achievement = player_ && store_ ? Achievement(achievementId) : nullptr;
    if (achievement && achievement->incremental) {
        const auto change =
            store_->Increment(player_->id, achievementId, steps, achievement->totalSteps, Now());
        success = change != GamesStore::Change::Failed;
        if (change == GamesStore::Change::Unlocked) {
            Unlocked(*achievement);
        }
    }
    Answer(std::move(onResult), success);
}

void LocalGamesClient::LoadScores(const std::string& leaderboardId, ScoreStart start,
                                  int32_t rowCount, ScoreCollection collection,
                                  ScoreTimeSpan timeSpan, ScoresHandler onResult) {
    calls_.LoadScores(leaderboardId, start, rowCount, collection, timeSpan);
    if (!onResult) {
        return;
    }
    ScorePage page;
    page.leaderboardId = leaderboardId;
    // Every player here is on this machine, so the public and social collections are the same;
    // scores are kept for all time.
    if (player_ && store_ && catalog_.BoardById(leaderboardId)) {
        page.valid = true;
        auto entry = [](const GamesStore::Row& row) {
            return ScoreEntry{row.rank, row.name, row.value, NumberFormat::Thousands(row.value)};
        };
        for (const auto& row : store_->Top(leaderboardId, std::clamp(rowCount, 0, 100))) {
            page.rows.push_back(entry(row));
        }
        if (auto mine = store_->RowOf(leaderboardId, player_->id)) {
            page.player = entry(*mine);
        }
    }
    Queue([onResult = std::move(onResult), page = std::move(page)] { onResult(page); });
}

void LocalGamesClient::ShowLeaderboards() {
    calls_.ShowLeaderboards();
    if (!player_ || !store_) {
        return;
    }
    std::vector<GamesScreens::BoardView> boards;
    for (const GamesBoard& board : catalog_.Leaderboards()) {
        GamesScreens::BoardView view;
        view.title = board.title;
        bool listed = false;
        for (const auto& row : store_->Top(board.id, 10)) {
            const bool mine = row.player == player_->id;
            listed = listed || mine;
            view.rows.push_back({row.rank, row.name, NumberFormat::Thousands(row.value), mine});
        }
        if (!listed) {
            if (auto row = store_->RowOf(board.id, player_->id)) {
                view.mine = GamesScreens::BoardRow{row->rank, row->name,
                                                   NumberFormat::Thousands(row->value), true};
            }
        }
        boards.push_back(std::move(view));
    }
    screens_.ShowLeaderboards(std::move(boards), player_->name);
}

void LocalGamesClient::ShowAchievements() {
    calls_.ShowAchievements();
    if (!player_ || !store_) {
        return;
    }
    const auto progress = store_->Achievements(player_->id);
    std::vector<GamesScreens::AchievementView> views;
    for (const GamesAchievement& achievement : catalog_.Achievements()) {
        GamesScreens::AchievementView view;
        view.title = achievement.title;
        view.incremental = achievement.incremental;
        view.total = achievement.totalSteps;
        view.goal = achievement.goal;
        if (auto found = progress.find(achievement.id); found != progress.end()) {
            view.steps = found->second.steps;
            if (found->second.unlockedAt) {
                view.unlockedOn = DateOf(*found->second.unlockedAt);
            }
        }
        views.push_back(std::move(view));
    }
    screens_.ShowAchievements(std::move(views), player_->name);
}

void LocalGamesClient::Deliver() {
    // What a handler asks for is delivered on the next frame.
    std::vector<std::function<void()>> due;
    due.swap(queue_);
    for (auto& delivery : due) {
        delivery();
    }
}

} // namespace engine

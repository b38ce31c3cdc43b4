/*
 * Keeps three labels in step with the local player's leaderboard entry. LoadNow asks for a page,
 * TakePage copies its entry into R, N and Sco, and Tick writes those to the labels, so the reply
 * itself touches no label. Sign-ins reach the instances through a shared static counter that each
 * compares with its own copy.
 */
#include "services/G_Leaderboard_Data.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "services/GamesServiceIds.h"

CHROMA_REGISTER(G_Leaderboard_Data, [](engine::ClassInfo<G_Leaderboard_Data>& c) {
    c.Method("LoadNow", &G_Leaderboard_Data::LoadNow);
    c.Method("Refresh", &G_Leaderboard_Data::Refresh);
})

namespace {

// Called on each tick, so it writes the label only when the text differs; an unset label is
// skipped.
void Show(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (auto* l = label.Get(); l && l->text != text) {
        l->text = text;
    }
}

} // namespace

void G_Leaderboard_Data::FirstTick() {
    Invoke("LoadNow", kLoadDelay);
    // Earlier sign-ins need no reload of their own; the delayed load covers them.
    seenSignIns_ = signIns_;
    if (const auto* name = Name.Get()) {
        sceneName_ = name->text;
    }
    if (const auto* shown = score.Get()) {
        sceneScore_ = shown->text;
    }
}

void G_Leaderboard_Data::Tick(float) {
    const engine::Entity* panel = Records.Get();
    const bool open = panel && panel->ActiveInScene();
    if (open && !panelOpen_) {
        Refresh();
    }
    panelOpen_ = open;
    // Comparing counts instead of clearing a shared flag lets each instance notice the sign-in;
    // two between ticks, say 3 to 5, cause one reload.
    if (seenSignIns_ != signIns_) {
        seenSignIns_ = signIns_;
        ShowSignedIn(true);
    }
    Show(Rank, std::to_string(R));
    if (N) {
        Show(Name, *N);
    }
    if (Sco) {
        Show(score, *Sco);
    }
}

void G_Leaderboard_Data::LoadNow() {
    engine::GamesClient* client = engine::GamesClient::Installed();
    if (!client) {
        return;
    }
    auto id = GamesServiceIds::Id(GamesServiceIds::leaderboard_high_scores);
    if (!id) {
        return;
    }
    // The page may arrive after the menu is gone: the handler holds a handle, not this.
    engine::Ref<G_Leaderboard_Data> self(this);
    client->LoadScores(*id, engine::ScoreStart::TopScores, kRows, engine::ScoreCollection::Public,
                       engine::ScoreTimeSpan::AllTime, [self](const engine::ScorePage& page) {
                           if (G_Leaderboard_Data* data = self.Get()) {
                               data->TakePage(page);
                           }
                       });
}

void G_Leaderboard_Data::TakePage(const engine::ScorePage& page) {
    if (!page.player) {
        return;
    }
    R = page.player->rank;
    N = page.player->userId;
    Sco = page.player->formattedValue;
}

void G_Leaderboard_Data::Refresh() {
    engine::GamesClient* client = engine::GamesClient::Installed();
    ShowSignedIn(client && client->IsSignedIn());
}

void G_Leaderboard_Data::ShowSignedIn(bool signedIn) {
    if (engine::Entity* button = SignIn.Get()) {
        button->SetActive(!signedIn);
    }
    if (signedIn) {
        LoadNow();
        return;
    }
    // Signed out since an entry arrived: the entry is no longer the player's.
    R = 0;
    // Storing the scene texts, not empty optionals, makes the next Tick overwrite the old entry;
    // without a value Tick would leave it on the labels.
    N = sceneName_;
    Sco = sceneScore_;
}

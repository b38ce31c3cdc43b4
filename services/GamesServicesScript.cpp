#include "services/GamesServicesScript.h"

#include "ads/AdButtons.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "services/G_Leaderboard_Data.h"
#include "services/GamesServiceIds.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(GamesServicesScript, [](engine::ClassInfo<GamesServicesScript>& c) {
    c.Method("SignIntoService", &GamesServicesScript::SignIntoService);
    c.Method("SignIn", &GamesServicesScript::SignIn);
    c.Method("PostToLeaderboard", &GamesServicesScript::PostToLeaderboard);
    c.Method("ShowAllLeaderBoards", &GamesServicesScript::ShowAllLeaderBoards);
    c.Method("ShowAllAcheivments", &GamesServicesScript::ShowAllAcheivments);
})

namespace {

// The network-failure notice belongs to the advertising offers of whatever scene is loaded when
// the sign-in result arrives; a scene without them shows nothing.
void ShowNetworkFailure() {
    engine::World* world = engine::World::CurrentOrNull();
    if (AdButtons* buttons = world ? world->FindByType<AdButtons>() : nullptr) {
        buttons->NetFailPanel();
    }
}

} // namespace

void GamesServicesScript::Created() {
    if (!platform) {
        if (engine::GamesClient* client = engine::GamesClient::Installed()) {
            client->Configure(engine::GamesConfiguration{});
            client->SetDebugLogging(true);
            client->Activate();
            platform = engine::GamesClientRef(client);
        }
    }
    Invoke("PostToLeaderboard", kPostDelay);
}

void GamesServicesScript::SignIntoService() {
    SignInThen(Then::Nothing);
}

void GamesServicesScript::SignIn() {
    SignInThen(Then::NoticeOnFailure);
}

void GamesServicesScript::ShowAllLeaderBoards() {
    engine::GamesClient* client = engine::GamesClient::Installed();
    if (client && client->IsSignedIn()) {
        client->ShowLeaderboards();
        return;
    }
    SignInThen(Then::Leaderboards);
}

void GamesServicesScript::ShowAllAcheivments() {
    engine::GamesClient* client = engine::GamesClient::Installed();
    if (client && client->IsSignedIn()) {
        client->ShowAchievements();
        return;
    }
    SignInThen(Then::Achievements);
}

void GamesServicesScript::SignInThen(Then then) {
    engine::GamesClient* client = engine::GamesClient::Installed();
    if (!client) {
        return;
    }
    // The screens' paths have asked already; the sign-in paths ask here.
    if ((then == Then::Nothing || then == Then::NoticeOnFailure) && client->IsSignedIn()) {
        return;
    }
    // The result may arrive after this scene is gone: the handler holds nothing of it and
    // reaches the client again through the process's slot.
    client->SignIn([then](bool success) {
        if (!success) {
            if (then != Then::Nothing) {
                ShowNetworkFailure();
            }
            return;
        }
        GamesServiceIds::Unlock(GamesServiceIds::achievement_just_getting_started);
        G_Leaderboard_Data::SignedIn();
        engine::GamesClient* now = engine::GamesClient::Installed();
        if (!now) {
            return;
        }
        if (then == Then::Leaderboards) {
            now->ShowLeaderboards();
        } else if (then == Then::Achievements) {
            now->ShowAchievements();
        }
    });
}

void GamesServicesScript::PostToLeaderboard() {
    // In this order, without looking at the sign-in state; the 32-bit counters are widened.
    using Ids = GamesServiceIds;
    Ids::ReportScore(Ids::leaderboard_total_games_played, int64_t{GameSaveLoad::GamesPlayed});
    Ids::ReportScore(Ids::leaderboard_high_scores, GameSaveLoad::highScoreL);
    Ids::ReportScore(Ids::leaderboard_coins_earned_lifetime, GameSaveLoad::LifeTimeCoinsL);
    Ids::ReportScore(Ids::leaderboard_maximum_level_achieved, int64_t{GameSaveLoad::MaxLevel});
}

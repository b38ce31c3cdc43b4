#pragma once
// The game's door to the games service. The first one created in the process configures and
// activates the client; every one posts the four lifetime values to their leaderboards 5 s
// after it is created (if its scene is still loaded then). It signs the player in, from the
// intro and from a sign-in button, and opens the service's leaderboard and achievement screens,
// signing in first where needed. A successful sign-in through it unlocks
// achievement_just_getting_started; a failed one started from a button shows the network-failure
// notice of the scene's AdButtons, when the scene has one.

#include "engine/core/Behaviour.h"
#include "engine/games/GamesClient.h"

class GamesServicesScript : public engine::Behaviour {
    CHROMA_COMPONENT(GamesServicesScript)
public:
    // The activated client; empty until the first GamesServicesScript is created.
    static inline engine::GamesClientRef platform;

    void Fields(engine::FieldVisitor&) override {}

    void Created() override;

    // Signs in unless signed in; a failure is ignored (the intro, 0.6 s in).
    void SignIntoService();
    // The same from a button; a failure shows the network-failure notice.
    void SignIn();
    // Posts games played, best score, lifetime coins and the highest level (the delayed call
    // "PostToLeaderboard").
    void PostToLeaderboard();
    // Open the service's screens, signing in first if needed.
    void ShowAllLeaderBoards();
    void ShowAllAcheivments();

    // Seconds from creation to the leaderboard post.
    static constexpr float kPostDelay = 5;

private:
    enum class Then { Nothing, NoticeOnFailure, Leaderboards, Achievements };
    void SignInThen(Then then);
};

#pragma once
// The records panel's own line on the high-score leaderboard: 5 s after it starts it loads the
// board's top page and shows the local player's rank (plain digits), id and score as the
// service formats it. Until a page with the player's entry arrives the rank shows 0 and the
// other two labels keep the scene's text.
//
// The panel's sign-in button is up only while nobody is signed in: the line asks the service
// when the panel opens (Refresh), and a sign-in that completes anywhere (SignedIn) loads the
// line again and takes the button down, so the panel never says "Not signed in" after one.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"
#include "engine/games/GamesClient.h"

#include <cstdint>
#include <optional>
#include <string>

class G_Leaderboard_Data : public engine::Behaviour {
    CHROMA_COMPONENT(G_Leaderboard_Data)
public:
    engine::Ref<engine::Label> Rank;  // the player's rank
    engine::Ref<engine::Label> Name;  // the player's id on the service
    engine::Ref<engine::Label> score; // the player's score as the service formats it
    engine::EntityRef SignIn;         // the panel's sign-in button
    engine::EntityRef Records;        // the records panel; opening it refreshes the line
    int32_t R = 0;                    // the rank; 0 until the scores arrive
    std::optional<std::string> N;     // the id; none until the scores arrive
    std::optional<std::string> Sco;   // the formatted score; none until the scores arrive

    void Fields(engine::FieldVisitor& v) override {
        v("Rank", Rank);
        v("Name", Name);
        v("score", score);
        v("SignIn", SignIn);
        v("Records", Records);
        v("R", R);
    }

    void FirstTick() override;
    void Tick(float dt) override;

    // Asks for the top page of the high-score board (the delayed call "LoadNow").
    void LoadNow();
    // Takes the local player's entry from a loaded page; a page without one changes nothing.
    void TakePage(const engine::ScorePage& page);
    // The panel opens: signed in, the line loads again and the sign-in button goes; signed
    // out, the line shows the scene's texts and the button stays.
    void Refresh();
    // Called when a sign-in succeeds; every line loads again on its next tick.
    static void SignedIn() { ++signIns_; }

    static constexpr float kLoadDelay = 5;
    static constexpr int32_t kRows = 10;

private:
    void ShowSignedIn(bool signedIn);

    static inline int32_t signIns_ = 0; // sign-ins completed in the process
    int32_t seenSignIns_ = 0;
    bool panelOpen_ = false;
    std::string sceneName_, sceneScore_; // the labels' texts before any entry arrived
};

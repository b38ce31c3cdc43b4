/*
 * Drives a run as a fixed sequence of steps on each tick, linked to the rest of the game by static
 * run flags. The loss of the ship, an app switch or the delayed end of the run only sets a flag,
 * and Tick then acts on it. The order of the steps matters, since Pause, Resume and the end screen
 * each set the time scale and the last one wins. FirstTick resets the statics left by an earlier
 * run, and EndRun clears the flags and the purse before another scene loads. Shop and achievement
 * work is handed to ShopRules and AchievementRules.
 */
#include "gameplay/PauseMenu.h"

#include "engine/ads/AdClient.h"
#include "engine/ads/AdConfig.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "services/AchievementRules.h"
#include "shop/ShopRules.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The delayed calls below name "RedBulletOn", "HighScore" and "EndGameNow" as strings, so a
// renamed method needs its string changed here and there alike.
CHROMA_REGISTER(PauseMenu, [](engine::ClassInfo<PauseMenu>& c) {
    c.Method("Pause", &PauseMenu::Pause);
    c.Method("Resume", &PauseMenu::Resume);
    c.Method("Restart", &PauseMenu::Restart);
    c.Method("Exit", &PauseMenu::Exit);
    c.Method("EndScreenUseGems", &PauseMenu::EndScreenUseGems);
    c.Method("MakeGemsTransaction", &PauseMenu::MakeGemsTransaction);
    c.Method("EndGameNow", &PauseMenu::EndGameNow);
    c.Method("RedBulletOn", &PauseMenu::RedBulletOn);
    c.Method("BlueBulletOn", &PauseMenu::BlueBulletOn);
    c.Method("GreenBulletOn", &PauseMenu::GreenBulletOn);
    c.Method("YellowBulletOn", &PauseMenu::YellowBulletOn);
    c.Method("UpgradeBulletLevel", &PauseMenu::UpgradeBulletLevel);
    c.Method("BulletAnimation", &PauseMenu::BulletAnimation);
    c.Method("ShowCoinAd", &PauseMenu::ShowCoinAd);
    c.Method("GiveCoinforAd", &PauseMenu::GiveCoinforAd);
    c.Method("HighScore", &PauseMenu::HighScore);
    c.Static("GameIsPaused", PauseMenu::GameIsPaused);
    c.Static("GameBeganToEnd", PauseMenu::GameBeganToEnd);
    c.Static("GameEnded", PauseMenu::GameEnded);
    for (const Colour& colour : kColours) {
        const std::string stem = colour.name;
        c.Static(stem + "Bullet", *colour.selected);
        c.Static(stem + "BulletLevel", *colour.level);
        for (size_t k = 0; k < kKillCounterSuffixes.size(); ++k) {
            c.Static(stem + kKillCounterSuffixes[k], *colour.tallies.kills[k]);
        }
    }
})

namespace {

// Puts a text on a label, leaving it alone when it already shows it.
void Show(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (auto* l = label.Get(); l && l->text != text) {
        l->text = text;
    }
}

void SetActive(const engine::EntityRef& ref, bool active) {
    if (engine::Entity* e = ref.Get()) {
        e->SetActive(active);
    }
}

} // namespace

void PauseMenu::FirstTick() {
    Invoke("RedBulletOn", 0.5f);
    DataTimer = 60;
    GameTimer = 60;
    GPlay1 = 1;
    G_Timer = 0;

    // Levels and kill tallies are static and outlive the scene; without this reset a new run would
    // start with the last run's upgrades and kills.
    for (const Colour& colour : kColours) {
        *colour.level = 0;
        for (int32_t* counter : colour.tallies.kills) {
            *counter = 0;
        }
    }
    // Each coin baseline starts at the same purse, so coins already held at the start do not count
    // as earned in this run.
    const int32_t purse = GameSaveLoad::CValue;
    C_Start1 = C_End1 = C_Start2 = C_End2 = C_Start3 = C_End3 = purse;
    C_Start4 = C_End4 = C_Start5 = C_End5 = purse;
    Coin_atzero = coinStart = purse;
    upgradeSpendFlushed_ = 0;

    SetActive(EndScreen, false);
    GameBeganToEnd = GameIsPaused = GameEnded = false;
    SetTimeScale(1);
    GemsNeeded = 1;
    if (gameId.empty()) {
        // The scenes leave the advertising id to the deployment configuration.
        gameId = engine::AdConfig::ConfiguredGameId();
    }
    if (auto* ads = engine::AdClient::Installed()) {
        ads->Initialize(gameId, false);
    }
    GamesAch = 0;
    CursorTimer = 3;
}

void PauseMenu::Tick(float dt) {
    // 1. The coin video's reward follows the lowest upgrade price.
    UpdateLowestPrice();

    // 2. The pointer hint of the run's first seconds.
    if (CursorTimer > 0) {
        CursorTimer -= dt;
    } else {
        SetActive(Cursor, false);
    }

    // 3. The one-minute game timer: the run counts as played, once.
    if (GameTimer > 0) {
        GameTimer -= dt;
    } else {
        // The timer starts over every minute, but the run counts once: GPlay1 is 0 after the first
        // pass, so later passes add nothing, and GamesAch holds back the second increment. The
        // advert retry and the delayed HighScore call do repeat each minute.
        GameTimer = 60;
        Wrapping::Increase(GameSaveLoad::GamesPlayed, GPlay1);
        GPlay1 = 0;
        if (GamesAch == 0) {
            GamesAch = 1;
            IncrementGames();
        }
        if (auto* ads = engine::AdClient::Installed(); ads && !ads->IsInitialized()) {
            ads->Initialize(gameId, false);
        }
        G_Timer = 1;
        Invoke("HighScore", 20);
    }

    // 4. Lifetime coins grow by the purse's net change (upgrade spending is added back when
    // it happens).
    if (DataTimer > 0) {
        DataTimer -= dt;
    } else {
        DataTimer = 20;
        Coin_now = GameSaveLoad::CValue;
        // With 120 coins at the last update and 150 now, the total grows by 30. The subtraction is
        // done in 64 bits so that it cannot overflow.
        Wrapping::Increase(GameSaveLoad::LifeTimeCoinsL, int64_t{Coin_now} - int64_t{Coin_atzero});
        Coin_atzero = Coin_now;
    }

    // 5. Achievement batches.
    if (G_Timer == 1) {
        // A request from step 3 is served in this same tick; one made by Pause or by the loss of
        // the ship comes after this step and waits for the next tick.
        G_Timer = 0;
        FlushAchievements();
    }

    // 6. Pause or play. Both run on every tick and only reach outside on a change.
    if (GameIsPaused) {
        Pause();
    } else {
        Resume();
    }

    // 7. The shop.
    RefreshShop();

    // 8. The ship has just been lost: the wreck, an early save and flush, the end screen later.
    if (GameBeganToEnd) {
        // Cleared at once, so that one loss leaves one wreck and asks for one end screen.
        GameBeganToEnd = false;
        // Steps 4 and 5 have already run in this tick: the flush follows on the next one, the
        // lifetime coins about a second later.
        DataTimer = 1;
        G_Timer = 1;
        GameSaveLoad::timer = 1;
        if (engine::Entity* ship = Player.Get()) {
            if (!DeadPlayer.Empty()) {
                world().Spawn(DeadPlayer, ship->Position(), 0);
            }
            // The ship is switched off, not destroyed, because MakeGemsTransaction switches the
            // same entity on again.
            ship->SetActive(false);
        }
        Invoke("EndGameNow", kDeathSequence);
    }

    // 9. The end screen holds the game still and offers the extra life while it is affordable.
    if (GameEnded) {
        // Resume has set the scale to 1 earlier in this tick, so the freeze has to come after step
        // 6 and be repeated on every tick.
        SetTimeScale(0);
        // Upgrade spending is added back so that it does not lower the earnings: a start of 100, a
        // purse of 130 and 50 spent give 180, and the label shows 80.
        coinFinish = Wrapping::Add(GameSaveLoad::CValue, PurchaseUpgrades);
        SetActive(EndScreen, true);
        // The price doubles from 1, so 512 is the last one within the limit; after the tenth
        // purchase it is 1024 and the offer goes, whatever the balance.
        const bool affordable = GameSaveLoad::Gem >= GemsNeeded && GemsNeeded <= kHighestGemPrice;
        if (auto* button = TransactionButton.Get()) {
            button->interactable = affordable;
        }
        if (!affordable) {
            HideUseGems();
        }
    }

    // 10. The end screen's labels, whatever the state.
    Show(ScoreThisGame, shownScore_.Of(GameSaveLoad::scoreValue, ShopRules::Grouped));
    Show(CoinsThisGame,
         shownCoins_.Of(int64_t{coinFinish} - int64_t{coinStart}, ShopRules::Grouped));
    Show(TotalGems, shownGems_.Of(GameSaveLoad::Gem, ShopRules::Plain));
    Show(GemsNeededText,
         shownGemsNeeded_.Of(GemsNeeded, [](int64_t n) { return "-" + std::to_string(n); }));
}

void PauseMenu::ApplicationPause(bool) {
    // Only the flag is set here; step 6 of the next tick shows the panel and stops the time.
    GameIsPaused = true;
}

void PauseMenu::Pause() {
    // An unknown banner counts as not shown, so the first pause of a run always asks for it. With
    // no advert client the state stays as it is and the next paused tick tries again.
    if (banner_ != Banner::Shown) {
        if (auto* ads = engine::AdClient::Installed()) {
            ads->ShowBanner(banner_ad);
            ads->SetBannerPosition(engine::BannerPosition::BottomCenter);
            banner_ = Banner::Shown;
        }
    }
    SetActive(pauseUI, true);
    SetTimeScale(0);
    // Since Pause runs on every paused tick, a flush is requested on each of them.
    G_Timer = 1;
    GameIsPaused = true;
}

void PauseMenu::Resume() {
    SetActive(pauseUI, false);
    SetTimeScale(1);
    GameIsPaused = false;
    HideBanner();
}

void PauseMenu::Restart() {
    // The purse and the run flags are static and would carry over into the loaded scene, so they
    // are cleared first.
    EndRun();
    world().LoadScene(world().SceneName());
}

void PauseMenu::Exit() {
    EndRun();
    world().LoadScene("MainMenu");
}

void PauseMenu::EndRun() {
    GameSaveLoad::CValue = 0;
    GameSaveLoad::timer = 0;
    SetActive(EndScreen, false);
    PlaySound("Button");
    GameBeganToEnd = GameIsPaused = GameEnded = false;
    SetTimeScale(1);
    GemsNeeded = 1;
    // A loss just before the button was pressed must not bring up an end screen (and its
    // frozen time) in the scene that comes next, and a banner put up by the pause must not
    // stay over it.
    CancelInvoke("EndGameNow");
    HideBanner();
}

void PauseMenu::EndScreenUseGems() {
    HideUseGems();
    PlaySound("Button");
}

void PauseMenu::HideUseGems() {
    engine::Entity* offer = UseGems.Get();
    // The end screen calls this on every tick while the life is not affordable; without this check
    // the rows would rise and the frame shrink again each time.
    if (!offer || !offer->activeSelf()) {
        return;
    }
    offer->SetActive(false);
    engine::Entity* frame = offer->Parent();
    engine::UiRect* frameRect = frame ? frame->Get<engine::UiRect>() : nullptr;
    const engine::UiRect* offerRect = offer->Get<engine::UiRect>();
    if (!frameRect || !offerRect) {
        return;
    }
    // The rows below the offer rise by the distance from its top to the next row's top.
    const engine::UiBox gone = offerRect->ReferenceBox();
    // Rows are collected first and moved later, because the rise is known only when all of them
    // have been measured.
    std::vector<std::pair<engine::Entity*, float>> below;
    float rise = 0;
    for (engine::EntityId id : frame->Children()) {
        engine::Entity* row = world().Find(id);
        const engine::UiRect* rect = row ? row->Get<engine::UiRect>() : nullptr;
        if (!rect || row == offer) {
            continue;
        }
        const float top = rect->ReferenceBox().top;
        // Only rows that start at or beyond the offer's lower edge move; one beside or overlapping
        // it stays.
        if (top >= gone.top + gone.height) {
            below.emplace_back(row, top);
            // The nearest row decides, and 0 means none measured yet: with the offer's top at 100
            // and rows at 150 and 200, the rise is 50 and both rows keep their spacing.
            rise = rise > 0 ? std::min(rise, top - gone.top) : top - gone.top;
        }
    }
    if (below.empty()) {
        return;
    }
    // Rows keep their place within the frame, which shrinks about its centre.
    const float scale = std::abs(frame->LocalScale().y) > 0 ? std::abs(frame->LocalScale().y) : 1;
    // The boxes are measured outside the frame's scale, while row positions and the frame's size
    // are within it: at scale 2, a rise of 50 is 25 here. A scale of 0 counts as 1, which avoids a
    // division by zero.
    rise /= scale;
    for (auto& [row, top] : below) {
        const engine::Vec3 at = row->LocalPosition();
        row->SetLocalPosition({at.x, at.y - rise, at.z});
    }
    frameRect->size.y -= rise;
}

void PauseMenu::MakeGemsTransaction() {
    PlaySound("ExtraLife");
    Score::CantDie = 8;
    // The present price is paid before it doubles: at 4 gems, 4 leave the balance and the next
    // life costs 8.
    GameSaveLoad::Gem = Wrapping::Subtract(GameSaveLoad::Gem, GemsNeeded);
    SetActive(Player, true);
    GemsNeeded = Wrapping::Add(GemsNeeded, GemsNeeded);
    if (engine::Entity* wave = Shield.Get()) {
        // The wave appears at the template's own place and rotation, not at the ship's.
        world().Spawn(Shield, wave->LocalPosition(), wave->LocalRotation());
    }
    GameBeganToEnd = false;
    SetTimeScale(1);
    // If this flag stayed set, step 9 would freeze the time and open the end screen again on the
    // next tick.
    GameEnded = false;
    SetActive(EndScreen, false);
}

void PauseMenu::EndGameNow() {
    GameEnded = true;
}

void PauseMenu::SetTimeScale(float scale) {
    world().time().timeScale = scale;
}

void PauseMenu::HideBanner() {
    if (banner_ == Banner::Hidden) {
        return;
    }
    if (auto* ads = engine::AdClient::Installed()) {
        ads->HideBanner(true);
        // Recorded only when a client took the call; otherwise Resume tries again on its next
        // tick.
        banner_ = Banner::Hidden;
    }
}

void PauseMenu::PlaySound(const std::string& name) {
    AudioManager::PlayIn(world(), name);
}

// The shop.

void PauseMenu::RedBulletOn() {
    ShopRules::Select(*this, kColours, kRed);
}

void PauseMenu::BlueBulletOn() {
    ShopRules::Select(*this, kColours, kBlue);
}

void PauseMenu::GreenBulletOn() {
    ShopRules::Select(*this, kColours, kGreen);
}

void PauseMenu::YellowBulletOn() {
    ShopRules::Select(*this, kColours, kYellow);
}

void PauseMenu::UpgradeBulletLevel() {
    ShopRules::UpgradeBulletLevel(*this, kColours);
}

void PauseMenu::BulletAnimation() {
    ShopRules::BulletAnimation(*this);
}

void PauseMenu::ShowCoinAd() {
    ShopRules::ShowCoinAd();
}

void PauseMenu::GiveCoinforAd() {
    ShopRules::GiveCoinforAd(*this);
}

void PauseMenu::UpdateLowestPrice() {
    ShopRules::UpdateLowestPrice(*this, kColours);
}

void PauseMenu::RefreshShop() {
    // Runs on every tick, paused or not, so a purchase or a new selection shows on the labels by
    // the next tick.
    ShopRules::RefreshShop(*this, kColours);
}

// Achievements.

void PauseMenu::IncrementGames() {
    // The limit of once per run is kept by the caller through GamesAch, not here.
    AchievementRules::IncrementGames();
}

void PauseMenu::HighScore() {
    AchievementRules::HighScore();
}

void PauseMenu::FlushAchievements() {
    // Takes the whole component because the coin counters and upgradeSpendFlushed_ are kept in it
    // between flushes.
    AchievementRules::FlushAchievements(*this, kColours);
}

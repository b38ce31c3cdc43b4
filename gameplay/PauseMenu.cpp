#include "gameplay/PauseMenu.h"

#include "ads/AdController.h"
#include "engine/ads/AdClient.h"
#include "engine/ads/AdConfig.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "services/GamesServiceIds.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <algorithm>
#include <limits>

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

    for (const Colour& colour : kColours) {
        *colour.level = 0;
        for (int32_t* counter : colour.tallies.kills) {
            *counter = 0;
        }
    }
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
        Wrapping::Increase(GameSaveLoad::LifeTimeCoinsL, int64_t{Coin_now} - int64_t{Coin_atzero});
        Coin_atzero = Coin_now;
    }

    // 5. Achievement batches.
    if (G_Timer == 1) {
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
        GameBeganToEnd = false;
        DataTimer = 1;
        G_Timer = 1;
        GameSaveLoad::timer = 1;
        if (engine::Entity* ship = Player.Get()) {
            if (!DeadPlayer.Empty()) {
                world().Spawn(DeadPlayer, ship->Position(), 0);
            }
            ship->SetActive(false);
        }
        Invoke("EndGameNow", kDeathSequence);
    }

    // 9. The end screen holds the game still and offers the extra life while it is affordable.
    if (GameEnded) {
        SetTimeScale(0);
        coinFinish = Wrapping::Add(GameSaveLoad::CValue, PurchaseUpgrades);
        SetActive(EndScreen, true);
        const bool affordable = GameSaveLoad::Gem >= GemsNeeded && GemsNeeded <= kHighestGemPrice;
        if (auto* button = TransactionButton.Get()) {
            button->interactable = affordable;
        }
        if (!affordable) {
            SetActive(UseGems, false);
        }
    }

    // 10. The end screen's labels, whatever the state.
    Show(ScoreThisGame, engine::NumberFormat::Thousands(GameSaveLoad::scoreValue));
    Show(CoinsThisGame, engine::NumberFormat::Thousands(int64_t{coinFinish} - int64_t{coinStart}));
    Show(TotalGems, std::to_string(GameSaveLoad::Gem));
    Show(GemsNeededText, "-" + std::to_string(GemsNeeded));
}

void PauseMenu::ApplicationPause(bool) {
    GameIsPaused = true;
}

void PauseMenu::Pause() {
    if (banner_ != Banner::Shown) {
        if (auto* ads = engine::AdClient::Installed()) {
            ads->ShowBanner(banner_ad);
            ads->SetBannerPosition(engine::BannerPosition::BottomCenter);
            banner_ = Banner::Shown;
        }
    }
    SetActive(pauseUI, true);
    SetTimeScale(0);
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
    SetActive(UseGems, false);
    PlaySound("Button");
}

void PauseMenu::MakeGemsTransaction() {
    PlaySound("ExtraLife");
    Score::CantDie = 8;
    GameSaveLoad::Gem = Wrapping::Subtract(GameSaveLoad::Gem, GemsNeeded);
    SetActive(Player, true);
    GemsNeeded = Wrapping::Add(GemsNeeded, GemsNeeded);
    if (engine::Entity* wave = Shield.Get()) {
        world().Spawn(Shield, wave->LocalPosition(), wave->LocalRotation());
    }
    GameBeganToEnd = false;
    SetTimeScale(1);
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
        banner_ = Banner::Hidden;
    }
}

void PauseMenu::PlaySound(const std::string& name) {
    AudioManager::PlayIn(world(), name);
}

// The shop.

int32_t& PauseMenu::Price(const Colour& colour) {
    return this->*colour.price;
}

const Colour* PauseMenu::SelectedColour() {
    for (const Colour& colour : kColours) {
        if (*colour.selected) {
            return &colour;
        }
    }
    return nullptr;
}

void PauseMenu::Select(size_t chosen) {
    for (size_t c = 0; c < kColours.size(); ++c) {
        *kColours[c].selected = c == chosen;
    }
    for (size_t c = 0; c < ButtonsTop.size() && c < kColours.size(); ++c) {
        SetActive(ButtonsTop[c], c == chosen);
    }
    PlaySound("BulletSelect");
}

void PauseMenu::RedBulletOn() {
    Select(kRed);
}

void PauseMenu::BlueBulletOn() {
    Select(kBlue);
}

void PauseMenu::GreenBulletOn() {
    Select(kGreen);
}

void PauseMenu::YellowBulletOn() {
    Select(kYellow);
}

void PauseMenu::UpgradeBulletLevel() {
    // The button's state stands for the checks: it is only enabled while the purse covers the
    // price and the colour is below the cap.
    if (const Colour* colour = SelectedColour()) {
        const int32_t price = Price(*colour);
        GameSaveLoad::CValue = Wrapping::Subtract(GameSaveLoad::CValue, price);
        Wrapping::Increase(*colour->level, 1);
        Wrapping::Increase(GameSaveLoad::LifeTimeCoinsL, price);
        Wrapping::Increase(UpgradePurchases, price);
        Wrapping::Increase(PurchaseUpgrades, price);
    }
    Wrapping::Increase(GameSaveLoad::TotalUpgrades, 1);
    PlaySound("BulletUpgrade");
}

void PauseMenu::BulletAnimation() {
    if (auto* anim = BulletAnim.Get()) {
        anim->SetTrigger("BulletAnim");
    }
    PlaySound("Button");
}

void PauseMenu::ShowCoinAd() {
    // The advertising controller is kept across scenes, one per process; it shows the coin
    // video and calls GiveCoinforAd back on a finished view. Without one nothing happens.
    if (AdController* controller = AdController::instance.Get()) {
        controller->LevelCoinAd();
    }
}

void PauseMenu::GiveCoinforAd() {
    PlaySound("Purchase");
    Wrapping::Increase(GameSaveLoad::CValue, std::max(LowestPrice, kCoinAdReward));
}

void PauseMenu::UpdateLowestPrice() {
    LowestPrice = std::numeric_limits<int32_t>::max();
    for (const Colour& colour : kColours) {
        LowestPrice = std::min(LowestPrice, Price(colour));
    }
    Show(LowestPriceText, engine::NumberFormat::Thousands(std::max(LowestPrice, kCoinAdReward)));
}

void PauseMenu::RefreshShop() {
    if (const Colour* colour = SelectedColour()) {
        for (const Colour* later = colour + 1; later != kColours.end(); ++later) {
            *later->selected = false;
        }
        const int32_t level = *colour->level;
        auto* button = BulletUpgradeButton.Get();
        if (level > kTopBuyableLevel) {
            if (button) {
                button->interactable = false;
            }
            Show(BulletPrice, "Maxxed");
        } else {
            // The label shows the price stored on the previous refresh, so a colour just
            // selected shows its old price for one tick.
            Show(BulletPrice, engine::NumberFormat::Thousands(Price(*colour)));
            const int64_t price = int64_t{colour->basePrice} * (int64_t{level} + 1);
            Price(*colour) = static_cast<int32_t>(price);
            if (button) {
                button->interactable = GameSaveLoad::CValue >= price;
            }
        }
    }
    for (size_t c = 0; c < BulletLevels.size() && c < kColours.size(); ++c) {
        Show(BulletLevels[c], std::to_string(*kColours[c].level));
    }
}

// Achievements. The calls go out whether or not the player is signed in; the service drops or
// queues what it cannot take.

void PauseMenu::IncrementGames() {
    using Ids = GamesServiceIds;
    for (const char* achievement :
         {Ids::achievement_play_10_games, Ids::achievement_play_50_games,
          Ids::achievement_play_100_games, Ids::achievement_play_500_games,
          Ids::achievement_play_1000_games, Ids::achievement_play_5000_games,
          Ids::achievement_play_10000_games}) {
        Ids::Increment(achievement, 1);
    }
}

void PauseMenu::HighScore() {
    using Ids = GamesServiceIds;
    struct Threshold {
        int64_t score;
        const char* achievement;
    };
    static constexpr Threshold kThresholds[] = {
        {5'000, Ids::achievement_beginner},      {10'000, Ids::achievement_junior},
        {100'000, Ids::achievement_teenager},    {1'000'000, Ids::achievement_smart},
        {10'000'000, Ids::achievement_senior},   {100'000'000, Ids::achievement_expert},
        {1'000'000'000, Ids::achievement_legend}};
    // Every threshold reached is reported again at each check; the service keeps it once.
    for (const auto& threshold : kThresholds) {
        if (GameSaveLoad::scoreValue >= threshold.score) {
            Ids::Unlock(threshold.achievement);
        }
    }
}

namespace {

// Reports whole batches of `perStep` kills from a counter: the rest stays in the counter (and
// in its remainder field) for the next flush.
void ReportKillBatch(int32_t& counter, int32_t perStep, int32_t& remainder,
                     const char* achievement) {
    if (counter < perStep) {
        return;
    }
    const int32_t r = counter % perStep;
    remainder = r;
    GamesServiceIds::Increment(achievement, (counter - r) / perStep);
    counter = r;
}

// A step count for the service; a purse difference beyond the step type is sent as its largest
// value rather than wrapped into a negative one.
int32_t Steps(int64_t steps) {
    return static_cast<int32_t>(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max()));
}

} // namespace

void PauseMenu::FlushAchievements() {
    using Ids = GamesServiceIds;
    // The purse plus every coin spent on upgrades in this run: the coins earned so far. The
    // spending is kept across flushes, since the purse stays lower by it; counting it at one
    // flush only would lose those coins again at the next.
    Wrapping::Increase(upgradeSpendFlushed_, UpgradePurchases);
    const int32_t end = Wrapping::Add(upgradeSpendFlushed_, GameSaveLoad::CValue);
    C_End1 = C_End2 = C_End3 = C_End4 = C_End5 = end;
    UpgradePurchases = 0;

    for (const Colour& colour : kColours) {
        const Colour::Tallies& kind = colour.tallies;
        int32_t& x1 = *kind.kills[0];
        if (x1 > 0) {
            Ids::Increment(kind.achievements[0], x1);
            Ids::Increment(kind.achievements[1], x1);
            Ids::Increment(kind.achievements[2], x1);
            x1 = 0;
        }
        // Counters _4 to _7 go in batches of 5, 10, 20 and 30 kills a step.
        constexpr int32_t kBatches[4] = {5, 10, 20, 30};
        for (size_t b = 0; b < 4; ++b) {
            ReportKillBatch(*kind.kills[b + 1], kBatches[b], this->*kind.unreported[b],
                            kind.achievements[b + 3]);
        }
    }

    // Coin pair 1 counts single coins.
    if (const int64_t d = int64_t{C_End1} - int64_t{C_Start1}; d >= 1) {
        Ids::Increment(Ids::achievement_coin_collector_level_1, Steps(d));
        Ids::Increment(Ids::achievement_coin_collector_level_2, Steps(d));
        C_Start1 = C_End1;
    }
    // Pairs 2 to 5 count whole batches; the coins short of a batch are left out of the start
    // and count again when the next flush takes the purse anew. A difference below one batch,
    // or a negative one, is left alone.
    struct Pair {
        int32_t *start, *end, *remainder;
        int32_t perStep;
        const char* achievement;
    };
    const Pair pairs[] = {
        {&C_Start2, &C_End2, &temp_C2, 10, Ids::achievement_coin_collector_level_3},
        {&C_Start3, &C_End3, &temp_C3, 100, Ids::achievement_coin_collector_level_4},
        {&C_Start4, &C_End4, &temp_C4, 1'000, Ids::achievement_coin_collector_level_5},
        {&C_Start5, &C_End5, &temp_C5, 10'000, Ids::achievement_coin_collector_level_6},
    };
    for (const Pair& pair : pairs) {
        const int64_t d = int64_t{*pair.end} - int64_t{*pair.start};
        if (d < pair.perStep) {
            continue;
        }
        const int64_t r = d % pair.perStep;
        if (r != 0) {
            *pair.remainder = static_cast<int32_t>(r);
            *pair.end = static_cast<int32_t>(int64_t{*pair.end} - r);
        }
        Ids::Increment(pair.achievement,
                       Steps((int64_t{*pair.end} - int64_t{*pair.start}) / pair.perStep));
        *pair.start = *pair.end;
    }
}

#pragma once
// The run controller. It runs a run of the play scene from its start to its end: it owns the run
// flags that the rest of the game reads (RunFlags), pauses and resumes the run (with a banner
// advert while paused), turns the loss of the ship into the wreck and then the end screen, sells
// an extra life for gems at a price that doubles with each purchase, restarts the run or leaves
// to the main menu, counts the run as played after one minute of game time and keeps the
// lifetime coin total up to date. It also holds the fields and buttons of the pause menu's
// bullet shop, whose steps are ShopRules, and the counters of the achievement batches, whose
// steps are AchievementRules; it takes the coin video's reward (CoinVideoReward).

#include "ads/CoinVideoReward.h"
#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Button.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"
#include "engine/core/TemplateRef.h"
#include "gameplay/Colours.h"
#include "shop/ShopRules.h"
#include "state/RunFlags.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class PauseMenu : public engine::Behaviour,
                  public RunFlags,
                  public RunColourFields,
                  public CoinVideoReward {
    CHROMA_COMPONENT(PauseMenu)
public:
    // The run flags GameIsPaused, GameBeganToEnd and GameEnded are RunFlags, in
    // state/RunFlags.h.

    // The shop's selection and levels, the prices and the kill tallies of each colour are
    // RunColourFields, in gameplay/Colours.h.

    // The run.
    engine::EntityRef pauseUI;                 // the pause panel
    engine::EntityRef EndScreen;               // the end-of-run panel
    engine::EntityRef UseGems;                 // the extra-life offer on the end screen
    engine::TemplateRef Shield;                // the shield wave given with an extra life
    engine::EntityRef Cursor;                  // the pointer hint shown at the start of a run
    float CursorTimer = 3;                     // time left for the pointer hint, seconds
    int32_t GemsNeeded = 1;                    // gem price of the next extra life
    engine::Ref<engine::Label> ScoreThisGame;  // run score on the end screen
    engine::Ref<engine::Label> CoinsThisGame;  // coins earned in the run
    engine::Ref<engine::Label> TotalGems;      // gem balance
    engine::Ref<engine::Label> GemsNeededText; // price of the extra life
    int32_t coinStart = 0;                     // the purse when the run started
    int32_t coinFinish = 0; // purse plus the run's upgrade spending, on each end-screen tick
    engine::Ref<engine::Button> TransactionButton; // buys the extra life
    float DataTimer = 60;           // countdown to the next lifetime-coin update, seconds
    float GameTimer = 60;           // the one-minute game timer, seconds
    int32_t GPlay1 = 1;             // games-played increment still owed by this run (1, then 0)
    int32_t Coin_atzero = 0;        // purse at the last lifetime-coin update
    int32_t Coin_now = 0;           // purse at the current lifetime-coin update
    engine::EntityRef Player;       // the ship
    engine::TemplateRef DeadPlayer; // the wreck left when the ship is lost
    std::string gameId;             // advertising game id, from the deployment configuration
    std::string banner_ad = "DuringLevel"; // banner placement shown while paused
    int32_t GamesAch = 0; // 1 once this run has incremented the games-played achievements
    int32_t G_Timer = 0;  // 1 asks for an achievement flush at the next tick

    // The shop.
    std::vector<engine::EntityRef> ButtonsTop;       // selection markers: red, blue, green, yellow
    engine::Ref<engine::Button> BulletUpgradeButton; // buys the selected colour's next level
    engine::Ref<engine::Label> BulletPrice;          // price of the next level, or "Maxxed"
    std::vector<engine::Ref<engine::Label>> BulletLevels; // levels of red, blue, green, yellow
    engine::Ref<engine::Animator> BulletAnim;             // the shop panel's animation
    int32_t LowestPrice = 0;                              // lowest of the four price fields
    engine::Ref<engine::Label> LowestPriceText;           // coins the coin video gives
    int32_t UpgradePurchases = 0; // coins spent on upgrades since the last achievement flush
    int32_t PurchaseUpgrades = 0; // coins spent on upgrades in this run

    // Achievement batches: the coin counter pairs (set to the purse at run start) with their
    // remainders.
    int32_t C_Start1 = 0, C_End1 = 0;
    int32_t C_Start2 = 0, C_End2 = 0;
    int32_t C_Start3 = 0, C_End3 = 0;
    int32_t C_Start4 = 0, C_End4 = 0;
    int32_t C_Start5 = 0, C_End5 = 0;
    int32_t temp_C2 = 0, temp_C3 = 0, temp_C4 = 0, temp_C5 = 0;

    void Fields(engine::FieldVisitor& v) override {
        v("pauseUI", pauseUI);
        v("EndScreen", EndScreen);
        v("UseGems", UseGems);
        v("Shield", Shield);
        v("Cursor", Cursor);
        v("CursorTimer", CursorTimer);
        v("GemsNeeded", GemsNeeded);
        v("ScoreThisGame", ScoreThisGame);
        v("CoinsThisGame", CoinsThisGame);
        v("TotalGems", TotalGems);
        v("GemsNeededText", GemsNeededText);
        v("coinStart", coinStart);
        v("coinFinish", coinFinish);
        v("TransactionButton", TransactionButton);
        v("DataTimer", DataTimer);
        v("GameTimer", GameTimer);
        v("GPlay1", GPlay1);
        v("Coin_atzero", Coin_atzero);
        v("Coin_now", Coin_now);
        v("Player", Player);
        v("DeadPlayer", DeadPlayer);
        v("gameId", gameId);
        v("banner_ad", banner_ad);
        v("GamesAch", GamesAch);
        v("G_Timer", G_Timer);
        v("RedBulletPrice", RedBulletPrice);
        v("BlueBulletPrice", BlueBulletPrice);
        v("GreenBulletPrice", GreenBulletPrice);
        v("YellowBulletPrice", YellowBulletPrice);
        v("ButtonsTop", ButtonsTop);
        v("BulletUpgradeButton", BulletUpgradeButton);
        v("BulletPrice", BulletPrice);
        v("BulletLevels", BulletLevels);
        v("BulletAnim", BulletAnim);
        v("LowestPrice", LowestPrice);
        v("LowestPriceText", LowestPriceText);
        v("UpgradePurchases", UpgradePurchases);
        v("PurchaseUpgrades", PurchaseUpgrades);
        v("T_Red_4", T_Red_4);
        v("T_Blue_4", T_Blue_4);
        v("T_Green_4", T_Green_4);
        v("T_Yellow_4", T_Yellow_4);
        v("T_Red_5", T_Red_5);
        v("T_Blue_5", T_Blue_5);
        v("T_Green_5", T_Green_5);
        v("T_Yellow_5", T_Yellow_5);
        v("T_Red_6", T_Red_6);
        v("T_Blue_6", T_Blue_6);
        v("T_Green_6", T_Green_6);
        v("T_Yellow_6", T_Yellow_6);
        v("T_Red_7", T_Red_7);
        v("T_Blue_7", T_Blue_7);
        v("T_Green_7", T_Green_7);
        v("T_Yellow_7", T_Yellow_7);
        v("C_Start1", C_Start1);
        v("C_End1", C_End1);
        v("C_Start2", C_Start2);
        v("C_End2", C_End2);
        v("C_Start3", C_Start3);
        v("C_End3", C_End3);
        v("C_Start4", C_Start4);
        v("C_End4", C_End4);
        v("C_Start5", C_Start5);
        v("C_End5", C_End5);
        v("temp_C2", temp_C2);
        v("temp_C3", temp_C3);
        v("temp_C4", temp_C4);
        v("temp_C5", temp_C5);
    }

    void FirstTick() override;
    void Tick(float dt) override;
    // The app went to the background or came back: the run pauses.
    void ApplicationPause(bool paused) override;

    // Buttons of the pause panel and the end screen. Pause and Resume also run on every tick,
    // so they show or hide the banner only when it changes; repeating them changes nothing.
    // Restart and Exit work from any state: the purse is emptied, every run flag is cleared,
    // the time scale is 1, and a pending end screen or a shown banner goes with the run.
    void Pause();
    void Resume();
    void Restart();
    void Exit();
    // Declines the extra-life offer.
    void EndScreenUseGems();
    // Takes the extra-life offer off the end screen: the rows below it move up into its place
    // and the frame shrinks by as much, so no empty band is left where it was.
    void HideUseGems();
    // Buys an extra life with gems (TransactionButton).
    void MakeGemsTransaction();
    // Brings up the end screen (the delayed call "EndGameNow", 6.2 s after the ship is lost).
    void EndGameNow();

    // The shop's buttons. RedBulletOn is also the delayed call 0.5 s after every run start.
    void RedBulletOn();
    void BlueBulletOn();
    void GreenBulletOn();
    void YellowBulletOn();
    void UpgradeBulletLevel();
    void BulletAnimation();
    // Asks the advertising controller for the coin video.
    void ShowCoinAd();
    // Grants the coin video's reward; called by the advertising controller on a finished view.
    void GiveCoinforAd() override;
    // Tick steps of the shop: the lowest price with the coin video's reward, and the refresh of
    // the selected colour, its price, the upgrade button and the four level labels.
    void UpdateLowestPrice();
    void RefreshShop();

    // Achievements: the games-played increments (once per run), the score achievements (the
    // delayed call "HighScore"), and the flush of the kill and coin batches.
    void IncrementGames();
    void HighScore();
    void FlushAchievements();

    // The extra life is offered while its price is at most this.
    static constexpr int32_t kHighestGemPrice = 549;
    // Seconds from the loss of the ship to the end screen.
    static constexpr float kDeathSequence = 6.2f;

private:
    friend class AchievementRules; // the batches' flush keeps upgradeSpendFlushed_
    friend class ShopRules;        // the shop's labels keep their texts here

    // What the banner is known to be doing: unknown at a run start (an earlier scene may have
    // left it up), then shown or hidden by this run's own calls.
    enum class Banner { Unknown, Shown, Hidden };

    void PlaySound(const std::string& name);
    void SetTimeScale(float scale);
    void HideBanner();
    // What Restart and Exit share: the purse emptied, a save asked for, every run flag clear.
    void EndRun();

    Banner banner_ = Banner::Unknown;
    // Coins spent on upgrades in this run that earlier flushes have taken in.
    int32_t upgradeSpendFlushed_ = 0;
    // The texts last made for the numbers on the labels, each by its number.
    ShopRules::NumberText shownScore_, shownCoins_, shownGems_, shownGemsNeeded_;
    ShopRules::NumberText shownLowestPrice_, shownBulletPrice_;
    std::array<ShopRules::NumberText, kColours.size()> shownBulletLevels_;
};

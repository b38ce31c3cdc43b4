#pragma once
// The game's colours, one row each: red, blue, green and yellow. Everything that makes a colour
// stands in its row: its paint in each palette (art/Palette.h, which the pictures read), the enemy
// kind it hurts and that kind's numbers, its bullet's class and damage, its shop button and base
// price, the run's fields that select, level and tally it, the lifetime kill counter and the kill
// achievements, and the names of its pictures. The enemy and bullet classes are one template each,
// made once per row under the game's own class names (enemies/ColourEnemy.h,
// gameplay/ColourBullet.h); the shop, the ship, the achievements and the bot walk the rows.
//
// The run's and the ship's fields of each colour keep their game names (PauseMenu.RedBullet,
// PauseMenu.Red_1, Player's RedBullet template ...). They are declared here, beside the rows
// that point at them, and PauseMenu and Player take them in as base classes, so they are those
// classes' fields while this table needs neither class. A further colour is a row, its fields
// below, its pictures and its scene data.

#include "art/Palette.h"
#include "engine/core/TemplateRef.h"
#include "services/GamesServiceIds.h"
#include "state/GameSaveLoad.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// PauseMenu's fields of each colour: the shop's selection, levels and prices, and the kill
// tallies that the run reports to the achievements in batches.
struct RunColourFields {
    // Bullet selection and upgrade levels (process-wide; levels are set to 0 at every run start).
    // At most one colour is selected.
    static inline bool RedBullet = false;
    static inline int32_t RedBulletLevel = 0;
    static inline bool BlueBullet = false;
    static inline int32_t BlueBulletLevel = 0;
    static inline bool GreenBullet = false;
    static inline int32_t GreenBulletLevel = 0;
    static inline bool YellowBullet = false;
    static inline int32_t YellowBulletLevel = 0;

    // Kill counters (process-wide, set to 0 at every run start): every kill adds 1 to the five
    // counters of its enemy kind.
    static inline int32_t Red_1 = 0, Red_4 = 0, Red_5 = 0, Red_6 = 0, Red_7 = 0;
    static inline int32_t Blue_1 = 0, Blue_4 = 0, Blue_5 = 0, Blue_6 = 0, Blue_7 = 0;
    static inline int32_t Green_1 = 0, Green_4 = 0, Green_5 = 0, Green_6 = 0, Green_7 = 0;
    static inline int32_t Yellow_1 = 0, Yellow_4 = 0, Yellow_5 = 0, Yellow_6 = 0, Yellow_7 = 0;

    // The shop: the price of each colour's next level.
    int32_t RedBulletPrice = 0;
    int32_t BlueBulletPrice = 0;
    int32_t GreenBulletPrice = 0;
    int32_t YellowBulletPrice = 0;

    // Achievement batches: kills of each counter that a flush left unreported.
    int32_t T_Red_4 = 0, T_Blue_4 = 0, T_Green_4 = 0, T_Yellow_4 = 0;
    int32_t T_Red_5 = 0, T_Blue_5 = 0, T_Green_5 = 0, T_Yellow_5 = 0;
    int32_t T_Red_6 = 0, T_Blue_6 = 0, T_Green_6 = 0, T_Yellow_6 = 0;
    int32_t T_Red_7 = 0, T_Blue_7 = 0, T_Green_7 = 0, T_Yellow_7 = 0;
};

// Player's field of each colour: the bullet template the ship fires while it is selected.
struct ShipColourFields {
    engine::TemplateRef RedBullet;    // BulletRed
    engine::TemplateRef BlueBullet;   // BulletBlue
    engine::TemplateRef GreenBullet;  // BulletGreen
    engine::TemplateRef YellowBullet; // BulletYellow
};

struct Colour {
    // The enemy kind of the colour. When an enemy is created its health is level x
    // healthPerLevel; it flies at baseSpeed plus the level.
    struct Enemy {
        int32_t startingHealth = 0; // the health field before the creation replaces it
        int32_t healthPerLevel = 0; // K: the starting health is level x K
        float baseSpeed = 0;        // the speed before the level is added
        float barWidth = 1;         // the health bar's width at full health
        float greenBelow = 0.3f;    // health fraction below which the bar turns green
        bool shakesOnDeath = false; // the kill shakes the camera
    };
    // The tallies a kill adds to, and what the run reports them to.
    struct Tallies {
        int64_t* lifetimeKills = nullptr; // the registry's lifetime kill counter of the kind
        // Counters _1, _4, _5, _6 and _7 of the kind, in that order.
        std::array<int32_t*, 5> kills{};
        // The kills of counters _4 to _7 that a flush left unreported.
        std::array<int32_t RunColourFields::*, 4> unreported{};
        // Blast 1,000, 5,000, 10,000, 50,000, 100,000, 200,000 and 300,000 of the kind.
        std::array<const char*, 7> achievements{};
    };

    const char* name;         // the stem of the colour's registry fields ("Red": RedBullet ...)
    const char* enemyClass;   // the enemy kind it hurts, by class name
    const char* bulletClass;  // its bullet, by class name
    const char* selectButton; // the shop's button and PauseMenu's operation that select it
    Enemy enemy;

    int32_t damagePerLevel; // a bullet hurts by (level + 1) x this
    int highestTint;        // its bullet picks a tint from 0 to this; -1: it has none
    float spread;           // the ship fires it up to this far above or below the fire point

    int32_t basePrice; // the price at level L is basePrice x (L + 1)
    bool* selected;    // the colour is the one the ship fires
    int32_t* level;    // its upgrade level in this run
    int32_t RunColourFields::*price;
    engine::TemplateRef ShipColourFields::*shipBullet;

    Tallies tallies;

    const char* enemyPicture;  // the enemy's picture, by name
    const char* bulletPicture; // the bullet's picture, by name
    // How it is painted: its colour in the standard and the colour-blind palette, and its mark.
    const PaintedColour* paint;
};

// Indexes of the rows, for the classes that carry a colour's game name.
inline constexpr size_t kRed = 0, kBlue = 1, kGreen = 2, kYellow = 3;

inline constexpr std::array<Colour, 4> kColours = {{
    {
        .name = "Red",
        .enemyClass = "Enemy1",
        .bulletClass = "BulletRed",
        .selectButton = "RedBulletOn",
        // The red ball: the weakest kind; its death does not shake the camera.
        .enemy = {.startingHealth = 20, .healthPerLevel = 200, .baseSpeed = 100},
        .damagePerLevel = 10,
        .highestTint = 2,
        .spread = 0.15f,
        .basePrice = 40,
        .selected = &RunColourFields::RedBullet,
        .level = &RunColourFields::RedBulletLevel,
        .price = &RunColourFields::RedBulletPrice,
        .shipBullet = &ShipColourFields::RedBullet,
        .tallies = {&GameSaveLoad::RedBallsL,
                    {&RunColourFields::Red_1, &RunColourFields::Red_4, &RunColourFields::Red_5,
                     &RunColourFields::Red_6, &RunColourFields::Red_7},
                    {&RunColourFields::T_Red_4, &RunColourFields::T_Red_5,
                     &RunColourFields::T_Red_6, &RunColourFields::T_Red_7},
                    {GamesServiceIds::achievement_blast_1000_red_balls,
                     GamesServiceIds::achievement_blast_5000_red_balls,
                     GamesServiceIds::achievement_blast_10000_red_balls,
                     GamesServiceIds::achievement_blast_50000_red_balls,
                     GamesServiceIds::achievement_blast_100000_red_balls,
                     GamesServiceIds::achievement_blast_200000_red_balls,
                     GamesServiceIds::achievement_blast_300000_red_balls}},
        .enemyPicture = "enemy_ball",
        .bulletPicture = "bullet_red",
        .paint = &kPaintedColours[0],
    },
    {
        .name = "Blue",
        .enemyClass = "Enemy2",
        .bulletClass = "BulletBlue",
        .selectButton = "BlueBulletOn",
        // The blue square; its death does not shake the camera.
        .enemy = {.startingHealth = 50, .healthPerLevel = 500, .baseSpeed = 99},
        .damagePerLevel = 25,
        .highestTint = 2,
        .spread = 0.2f,
        .basePrice = 100,
        .selected = &RunColourFields::BlueBullet,
        .level = &RunColourFields::BlueBulletLevel,
        .price = &RunColourFields::BlueBulletPrice,
        .shipBullet = &ShipColourFields::BlueBullet,
        .tallies = {&GameSaveLoad::BlueSquaresL,
                    {&RunColourFields::Blue_1, &RunColourFields::Blue_4, &RunColourFields::Blue_5,
                     &RunColourFields::Blue_6, &RunColourFields::Blue_7},
                    {&RunColourFields::T_Blue_4, &RunColourFields::T_Blue_5,
                     &RunColourFields::T_Blue_6, &RunColourFields::T_Blue_7},
                    {GamesServiceIds::achievement_blast_1000_blue_squares,
                     GamesServiceIds::achievement_blast_5000_blue_squares,
                     GamesServiceIds::achievement_blast_10000_blue_squares,
                     GamesServiceIds::achievement_blast_50000_blue_squares,
                     GamesServiceIds::achievement_blast_100000_blue_squares,
                     GamesServiceIds::achievement_blast_200000_blue_squares,
                     GamesServiceIds::achievement_blast_300000_blue_squares}},
        .enemyPicture = "enemy_square",
        .bulletPicture = "bullet_blue",
        .paint = &kPaintedColours[1],
    },
    {
        .name = "Green",
        .enemyClass = "Enemy3",
        .bulletClass = "BulletGreen",
        .selectButton = "GreenBulletOn",
        // The green triangle: its health bar is half as wide as the small kinds' and its death
        // shakes the camera.
        .enemy = {.startingHealth = 100,
                  .healthPerLevel = 1000,
                  .baseSpeed = 99,
                  .barWidth = 0.5f,
                  .shakesOnDeath = true},
        .damagePerLevel = 50,
        .highestTint = -1,
        .spread = 0.2f,
        .basePrice = 200,
        .selected = &RunColourFields::GreenBullet,
        .level = &RunColourFields::GreenBulletLevel,
        .price = &RunColourFields::GreenBulletPrice,
        .shipBullet = &ShipColourFields::GreenBullet,
        .tallies = {&GameSaveLoad::GreenTrianglesL,
                    {&RunColourFields::Green_1, &RunColourFields::Green_4,
                     &RunColourFields::Green_5, &RunColourFields::Green_6,
                     &RunColourFields::Green_7},
                    {&RunColourFields::T_Green_4, &RunColourFields::T_Green_5,
                     &RunColourFields::T_Green_6, &RunColourFields::T_Green_7},
                    {GamesServiceIds::achievement_blast_1000_green_triangles,
                     GamesServiceIds::achievement_blast_5000_green_triangles,
                     GamesServiceIds::achievement_blast_10000_green_triangles,
                     GamesServiceIds::achievement_blast_50000_green_triangles,
                     GamesServiceIds::achievement_blast_100000_green_triangles,
                     GamesServiceIds::achievement_blast_200000_green_triangles,
                     GamesServiceIds::achievement_blast_300000_green_triangles}},
        .enemyPicture = "enemy_triangle",
        .bulletPicture = "bullet_green",
        .paint = &kPaintedColours[2],
    },
    {
        .name = "Yellow",
        .enemyClass = "Enemy4",
        .bulletClass = "BulletYellow",
        .selectButton = "YellowBulletOn",
        // The yellow rectangle: the toughest kind; its health bar is half width, turns green
        // later than the others' and its death shakes the camera.
        .enemy = {.startingHealth = 200,
                  .healthPerLevel = 2000,
                  .baseSpeed = 99,
                  .barWidth = 0.5f,
                  .greenBelow = 0.2f,
                  .shakesOnDeath = true},
        .damagePerLevel = 100,
        .highestTint = 1,
        .spread = 0.2f,
        .basePrice = 400,
        .selected = &RunColourFields::YellowBullet,
        .level = &RunColourFields::YellowBulletLevel,
        .price = &RunColourFields::YellowBulletPrice,
        .shipBullet = &ShipColourFields::YellowBullet,
        .tallies = {&GameSaveLoad::YellowRectanglesL,
                    {&RunColourFields::Yellow_1, &RunColourFields::Yellow_4,
                     &RunColourFields::Yellow_5, &RunColourFields::Yellow_6,
                     &RunColourFields::Yellow_7},
                    {&RunColourFields::T_Yellow_4, &RunColourFields::T_Yellow_5,
                     &RunColourFields::T_Yellow_6, &RunColourFields::T_Yellow_7},
                    {GamesServiceIds::achievement_blast_1000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_5000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_10000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_50000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_100000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_200000_yellow_rectangles,
                     GamesServiceIds::achievement_blast_300000_yellow_rectangles}},
        .enemyPicture = "enemy_rectangle",
        .bulletPicture = "bullet_yellow",
        .paint = &kPaintedColours[3],
    },
}};

// The suffixes of each colour's five kill counters, in the order of Tallies::kills.
inline constexpr std::array<const char*, 5> kKillCounterSuffixes = {"_1", "_4", "_5", "_6", "_7"};

// Calls `f` with std::integral_constant<size_t, I> for every row I, in table order: for the
// families made once per row.
template <class F> constexpr void ForEachColour(F&& f) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<size_t, I>{}), ...);
    }
    (std::make_index_sequence<kColours.size()>{});
}

// The colours' table against the game it describes: each row's fields are the registry's fields
// of its name and no other row's, and its classes are registered under its names (the play
// scene's side of each row is checked with the scene, in Level01SceneTest).

#include "gameplay/Colours.h"
#include "enemies/ColourEnemy.h"
#include "engine/core/ClassRegistry.h"
#include "gameplay/ColourBullet.h"
#include "gameplay/PauseMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// Checks a table of colours against the class registry by comparing addresses, not values, so two
// fields that merely hold equal values are not taken for one. This helper turns a registry name
// into a typed pointer and gives null both for an unknown name and for a field of another type, so
// either mistake shows up as a mismatch with the row. The first test ties names, rows and fields
// together; the second builds each row's classes by name and checks their real types.
template <class T> T* StaticOf(const std::string& name) {
    const engine::StaticField* field = engine::ClassRegistry::Instance().FindStatic(name);
    if (!field) {
        return nullptr;
    }
    T* const* value = std::get_if<T*>(&field->field);
    return value ? *value : nullptr;
}

TEST(ColoursTest, EachRowOwnsTheRegistryFieldsOfItsNameAndNoOtherRowsFields) {
    // The game's names of a few fields of each colour lead to the same field in the registry
    // and in the row of that colour.
    struct Named {
        size_t row;
        const char* registryName;
        const void* field;
    };
    // These pairs are written by hand, apart from the table: the later loop only compares the
    // registry with the rows, and this list ties both to the actual members of PauseMenu.
    for (const Named& n : std::vector<Named>{
             {kRed, "PauseMenu.RedBullet", &PauseMenu::RedBullet},
             {kRed, "PauseMenu.Red_7", &PauseMenu::Red_7},
             {kBlue, "PauseMenu.BlueBulletLevel", &PauseMenu::BlueBulletLevel},
             {kBlue, "PauseMenu.Blue_1", &PauseMenu::Blue_1},
             {kGreen, "PauseMenu.GreenBullet", &PauseMenu::GreenBullet},
             {kGreen, "PauseMenu.Green_5", &PauseMenu::Green_5},
             {kYellow, "PauseMenu.YellowBulletLevel", &PauseMenu::YellowBulletLevel},
             {kYellow, "PauseMenu.Yellow_4", &PauseMenu::Yellow_4},
         }) {
        SCOPED_TRACE(n.registryName);
        const engine::StaticField* field =
            engine::ClassRegistry::Instance().FindStatic(n.registryName);
        ASSERT_NE(field, nullptr);
        // The registry keeps pointers of several types in one variant, so each is brought down to
        // a plain address before the comparison.
        std::visit([&](auto* p) { EXPECT_EQ(static_cast<const void*>(p), n.field); }, field->field);
        const Colour& colour = kColours[n.row];
        std::vector<const void*> rowStatics = {colour.selected, colour.level};
        rowStatics.insert(rowStatics.end(), colour.tallies.kills.begin(),
                          colour.tallies.kills.end());
        EXPECT_NE(std::find(rowStatics.begin(), rowStatics.end(), n.field), rowStatics.end());
    }

    // Shared by all rows: an insert that reports the entry as already present means that something
    // is listed twice.
    std::set<const void*> seen;
    for (const Colour& colour : kColours) {
        SCOPED_TRACE(colour.name);
        const std::string stem = std::string("PauseMenu.") + colour.name;
        EXPECT_EQ(StaticOf<bool>(stem + "Bullet"), colour.selected);
        EXPECT_EQ(StaticOf<int32_t>(stem + "BulletLevel"), colour.level);
        // Suffixes and kill counters are paired by position, so the two lists must keep the same
        // order; the name for index k is the colour's name followed by suffix k.
        for (size_t k = 0; k < kKillCounterSuffixes.size(); ++k) {
            EXPECT_EQ(StaticOf<int32_t>(stem + kKillCounterSuffixes[k]), colour.tallies.kills[k]);
        }
        // This counter is not looked up by a registry name here, so only its presence is checked,
        // and below that no other entry shares it.
        EXPECT_NE(colour.tallies.lifetimeKills, nullptr);

        std::vector<const void*> owned = {colour.selected, colour.level,
                                          colour.tallies.lifetimeKills};
        owned.insert(owned.end(), colour.tallies.kills.begin(), colour.tallies.kills.end());
        // The price and the unreported counts are held in the table as pointers to members, which
        // give an address only together with an object; the ship's bullet field below works the
        // same way.
        RunColourFields run;
        owned.push_back(&(run.*colour.price));
        for (auto unreported : colour.tallies.unreported) {
            owned.push_back(&(run.*unreported));
        }
        ShipColourFields ship;
        owned.push_back(&(ship.*colour.shipBullet));
        for (const void* field : owned) {
            EXPECT_TRUE(seen.insert(field).second) << "a field shared with another row";
        }
        for (const char* id : colour.tallies.achievements) {
            EXPECT_TRUE(seen.insert(id).second) << id << " shared with another row";
        }
    }
}

TEST(ColoursTest, EachRowsClassesAreRegisteredUnderItsNames) {
    const auto& registry = engine::ClassRegistry::Instance();
    ForEachColour([&](auto row) {
        // The index travels in the type of the argument, which makes it a compile-time constant
        // that can be used as the template argument below.
        constexpr size_t C = decltype(row)::value;
        SCOPED_TRACE(kColours[C].name);
        auto enemy = registry.Make(kColours[C].enemyClass);
        auto bullet = registry.Make(kColours[C].bulletClass);
        // The cast gives null for a name the registry cannot build as well as for an object of
        // another class, so one check covers both.
        EXPECT_NE(dynamic_cast<ColourEnemy<C>*>(enemy.get()), nullptr);
        EXPECT_NE(dynamic_cast<ColourBullet<C>*>(bullet.get()), nullptr);
        EXPECT_NE(registry.FindMethod("PauseMenu", kColours[C].selectButton), nullptr);
    });
    // Two names spelled out by hand, so that the check does not rest on the table alone.
    EXPECT_STREQ(Enemy1::StaticTypeName(), "Enemy1");
    EXPECT_STREQ(BulletYellow::StaticTypeName(), "BulletYellow");
}

} // namespace

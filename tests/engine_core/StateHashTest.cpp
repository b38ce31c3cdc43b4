// The state hash is kept in every replay (a checkpoint a second and the final one), so its value
// for a given state is part of the replay format: a replay recorded before a change of the code
// must still verify after it. A small world with every kind of field, handles naming entities by
// plain and by other names included, pins the value.

#include "engine/core/StateHash.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Hashed : public Behaviour {
    CHROMA_COMPONENT(Hashed)
public:
    bool flag = true;
    int32_t count = -3;
    int64_t big = 1LL << 40;
    float real = -0.0f;
    double precise = 0.1;
    std::string text = "ab";
    std::optional<std::string> maybe;
    Color color{0.5f, 0.25f, 1, 1};
    Vec2 point{1, 2};
    Vec3 place{3, 4, 5};
    std::vector<int32_t> list{1, 2, 3};
    EntityRef plain;
    EntityRef quoted;
    EntityRef slashed;
    EntityRef accented;
    EntityRef nameless;
    EntityRef empty;
    Ref<Hashed> other;
    TemplateRef templ{"Bullet"};
    TemplateRef noTemplate;

    void Fields(FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("big", big);
        v("real", real);
        v("precise", precise);
        v("text", text);
        v("maybe", maybe);
        v("color", color);
        v("point", point);
        v("place", place);
        v("list", list);
        v("plain", plain);
        v("quoted", quoted);
        v("slashed", slashed);
        v("accented", accented);
        v("nameless", nameless);
        v("empty", empty);
        v("other", other);
        v("templ", templ);
        v("noTemplate", noTemplate);
    }
};

TEST(StateHashTest, AStateHashesAsItAlwaysHas) {
    World world(SceneLoader::Files());
    Entity& ship = world.CreateEntity("Ship");
    ship.SetPosition({1.5f, -2, 0});
    ship.SetRotation(30);
    Entity& quoted = world.CreateEntity("Say \"hi\"");
    Entity& slashed = world.CreateEntity("Back\\slash");
    Entity& accented = world.CreateEntity("Vaisseau\xc3\xa9\n");
    Entity& nameless = world.CreateEntity("");
    nameless.SetActive(false);
    auto* hashed = ship.Add<Hashed>();
    auto* second = quoted.Add<Hashed>();
    hashed->plain = EntityRef(ship.id());
    hashed->quoted = EntityRef(quoted.id());
    hashed->slashed = EntityRef(slashed.id());
    hashed->accented = EntityRef(accented.id());
    hashed->nameless = EntityRef(nameless.id());
    hashed->other = second;
    second->maybe = "set";
    second->other = hashed;
    EXPECT_EQ(StateHash::Hex(StateHash::Of(world)), "c2391893b1f44235");
}

} // namespace

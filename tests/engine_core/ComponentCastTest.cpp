// The remembered cast gives what dynamic_cast gives, also when more classes ask than its table
// has places, and for a class whose wanted part sits away from its start.

#include "engine/core/ComponentCast.h"
#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// A second base, so that in the classes that have it the cast moves the pointer.
class Marked {
public:
    virtual ~Marked() = default;
    int mark = 0;
};

template <int N> class Plain : public Component {
public:
    const char* TypeName() const override { return "Plain"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Plain>(*this); }
};

template <int N> class WithMark : public Component, public Marked {
public:
    const char* TypeName() const override { return "WithMark"; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<WithMark>(*this); }
};

template <int... N>
std::vector<std::unique_ptr<Component>> MakeAll(std::integer_sequence<int, N...>) {
    std::vector<std::unique_ptr<Component>> all;
    (all.push_back(std::make_unique<Plain<N>>()), ...);
    (all.push_back(std::make_unique<WithMark<N>>()), ...);
    return all;
}

TEST(ComponentCastTest, CastsAsDynamicCastDoesForManyClassesInTurn) {
    // 120 classes, well over the table's places, asked round after round.
    const auto all = MakeAll(std::make_integer_sequence<int, 60>());
    for (int round = 0; round < 3; ++round) {
        for (const auto& component : all) {
            Marked* expected = dynamic_cast<Marked*>(component.get());
            EXPECT_EQ(ComponentCast<Marked>(component.get()), expected);
            EXPECT_EQ(ComponentCast<WithMark<7>>(component.get()),
                      dynamic_cast<WithMark<7>*>(component.get()));
        }
    }
    EXPECT_EQ(ComponentCast<Marked>(static_cast<Component*>(nullptr)), nullptr);
}

} // namespace

#include "engine/ads/HouseAdverts.h"

#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

using engine::AdCard;
using engine::HouseAdverts;

namespace {

// The colour at the middle of the card's stage, as 0xRRGGBB.
uint32_t StageColour(int feature) {
    auto canvas = engine::Canvas::Offscreen(480, 270);
    canvas->Clear(engine::Color::Black());
    AdCard::DrawCard(*canvas, engine::AdCardView{"video", 1, 30, true, 5, feature});
    const uint32_t p = canvas->Capture().At(240, 150);
    return (p & 0xff) << 16 | (p & 0xff00) | (p >> 16 & 0xff);
}

} // namespace

// The registered adverts (here those of TestAdverts.cpp) take turns in the order they
// registered, and the card shows the one it is given, clamped to those there are.
TEST(HouseAdverts, AdvertsTakeTurnsInTheOrderTheyRegistered) {
    ASSERT_EQ(HouseAdverts::Count(), 2);
    EXPECT_EQ(HouseAdverts::At(0)->name, "Red");
    EXPECT_EQ(HouseAdverts::At(1)->name, "Blue");
    EXPECT_EQ(HouseAdverts::At(7)->name, "Blue");
    EXPECT_EQ(HouseAdverts::At(-1)->name, "Red");
    EXPECT_EQ(HouseAdverts::InTurn(0), 0);
    EXPECT_EQ(HouseAdverts::InTurn(3), 1);
    EXPECT_EQ(HouseAdverts::App().name, "Test App");

    EXPECT_EQ(StageColour(0), 0xff0000u);
    EXPECT_EQ(StageColour(1), 0x0000ffu);
    EXPECT_EQ(StageColour(5), 0x0000ffu);
}

// An advert registered again under its name keeps its turn and takes the new content.
TEST(HouseAdverts, RegisteringANameAgainReplacesItInPlace) {
    const engine::HouseAdvert red = *HouseAdverts::At(0);
    HouseAdverts::Register({"Red", "Still red", "Another line", red.scene});
    EXPECT_EQ(HouseAdverts::Count(), 2);
    EXPECT_EQ(HouseAdverts::At(0)->headline, "Still red");
    HouseAdverts::Register(red);
    EXPECT_EQ(HouseAdverts::At(0)->headline, "All red");
}

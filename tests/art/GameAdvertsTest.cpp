// The game's house adverts as the local advertising service shows them: all four, in turn, with
// every picture they draw among the game's pictures and a scene that fills the card's stage.

#include "engine/ads/AdCard.h"
#include "engine/ads/HouseAdverts.h"
#include "engine/base/Log.h"
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

using engine::AdCard;
using engine::AdCardView;
using engine::HouseAdverts;

TEST(GameAdverts, FourFeaturesTakeTurnsForTheGame) {
    ASSERT_EQ(HouseAdverts::Count(), 4);
    const char* headlines[] = {"Power up your bullets", "Match the colour", "One more life",
                               "Meet the fleet"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HouseAdverts::At(i)->headline, headlines[i]);
        EXPECT_FALSE(HouseAdverts::At(i)->tagline.empty());
        EXPECT_EQ(HouseAdverts::InTurn(i + 4), i);
    }
    EXPECT_EQ(HouseAdverts::App().name, "Chroma Strike");
}

// Each advert's card and banner, early, midway and at the end: nothing they draw is missing
// from the game's pictures, and the scene covers the stage above the app's strip.
TEST(GameAdverts, EveryCardAndBannerDrawsWithTheGamesPictures) {
    engine::Log::SetEcho(false);
    engine::Log::Take();
    auto canvas = engine::Canvas::Offscreen(960, 540);
    ASSERT_NE(canvas, nullptr);
    const engine::Color clear = engine::Color::Hex(0xff00ff);
    for (int feature = 0; feature < HouseAdverts::Count(); ++feature) {
        for (double t : {0.5, 7.0, 30.0}) {
            SCOPED_TRACE(std::to_string(feature) + " at " + std::to_string(t));
            canvas->Clear(clear);
            AdCard::DrawCard(*canvas, AdCardView{"video", t, 30, true, 5, feature});
            const engine::Image card = canvas->Capture();
            int lit = 0;
            for (int y = 150; y < 380; y += 4) {
                for (int x = 200; x < 760; x += 4) {
                    const uint32_t p = card.At(x, y);
                    lit += (p & 0xff) + ((p >> 8) & 0xff) + ((p >> 16) & 0xff) > 150 ? 1 : 0;
                }
            }
            EXPECT_GT(lit, 100) << "the scene shows over the dark backdrop";
            AdCard::DrawBanner(*canvas, engine::BannerPosition::BottomCenter, feature, t);
        }
    }
    for (const auto& line : engine::Log::Take())
        EXPECT_EQ(line.text.find("picture not found"), std::string::npos) << line.text;
    engine::Log::SetEcho(true);
}

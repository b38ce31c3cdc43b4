#pragma once
// The bullet shop of the pause menu: one colour selected at a time, each colour with an upgrade
// level bought with the run's coins at its base price x (level + 1), and the coin video whose
// reward follows the lowest price. The run controller keeps the shop's fields and buttons (the
// markers, the upgrade button, the price and level labels, the prices) and hands itself and the
// game's colour rows to these steps, in table order; a row names its colour's selection flag,
// level, price field and base price.

#include "engine/core/Button.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class ShopRules {
public:
    // The text last made for a number shown on a label, kept by its number: the same prices,
    // levels and totals are shown tick after tick, and only a new number is formatted again.
    struct NumberText {
        bool made = false;
        int64_t value = 0;
        std::string text;

        template <class Format> const std::string& Of(int64_t number, Format format) {
            if (!made || value != number) {
                text = format(number);
                value = number;
                made = true;
            }
            return text;
        }
    };
    static std::string Grouped(int64_t number) { return engine::NumberFormat::Thousands(number); }
    static std::string Plain(int64_t number) { return std::to_string(number); }

    // A colour above this level is maxed out.
    static constexpr int32_t kTopBuyableLevel = 998;
    // The coin video gives at least this many coins.
    static constexpr int32_t kCoinAdReward = 500;

    // Selects the colour of row `chosen`: its flag and marker on, the others off.
    template <class Menu, class Rows>
    static void Select(Menu& menu, const Rows& colours, size_t chosen) {
        for (size_t c = 0; c < colours.size(); ++c) {
            *colours[c].selected = c == chosen;
        }
        for (size_t c = 0; c < menu.ButtonsTop.size() && c < colours.size(); ++c) {
            SetActive(menu.ButtonsTop[c], c == chosen);
        }
        PlaySound(menu.world(), "BulletSelect");
    }

    // Buys the selected colour's next level. The button's state stands for the checks: it is
    // only enabled while the purse covers the price and the colour is below the cap.
    template <class Menu, class Rows>
    static void UpgradeBulletLevel(Menu& menu, const Rows& colours) {
        if (const auto* colour = Selected(colours)) {
            const int32_t price = menu.*colour->price;
            GameSaveLoad::CValue = Wrapping::Subtract(GameSaveLoad::CValue, price);
            Wrapping::Increase(*colour->level, 1);
            Wrapping::Increase(GameSaveLoad::LifeTimeCoinsL, price);
            Wrapping::Increase(menu.UpgradePurchases, price);
            Wrapping::Increase(menu.PurchaseUpgrades, price);
        }
        Wrapping::Increase(GameSaveLoad::TotalUpgrades, 1);
        PlaySound(menu.world(), "BulletUpgrade");
    }

    // Opens or closes the shop panel.
    template <class Menu> static void BulletAnimation(Menu& menu) {
        if (auto* anim = menu.BulletAnim.Get()) {
            anim->SetTrigger("BulletAnim");
        }
        PlaySound(menu.world(), "Button");
    }

    // Asks the advertising controller for the coin video; without one nothing happens.
    static void ShowCoinAd();

    // The coin video's reward: the lowest price, and never less than kCoinAdReward.
    template <class Menu> static void GiveCoinforAd(Menu& menu) {
        PlaySound(menu.world(), "Purchase");
        Wrapping::Increase(GameSaveLoad::CValue, std::max(menu.LowestPrice, kCoinAdReward));
    }

    // The lowest of the prices, shown as the coin video's reward.
    template <class Menu, class Rows>
    static void UpdateLowestPrice(Menu& menu, const Rows& colours) {
        menu.LowestPrice = std::numeric_limits<int32_t>::max();
        for (const auto& colour : colours) {
            menu.LowestPrice = std::min(menu.LowestPrice, menu.*colour.price);
        }
        Show(menu.LowestPriceText,
             menu.shownLowestPrice_.Of(std::max(menu.LowestPrice, kCoinAdReward), Grouped));
    }

    // The selected colour (the later ones cleared), its price, the upgrade button and the
    // level labels.
    template <class Menu, class Rows> static void RefreshShop(Menu& menu, const Rows& colours) {
        if (const auto* colour = Selected(colours)) {
            for (const auto* later = colour + 1; later != colours.end(); ++later) {
                *later->selected = false;
            }
            const int32_t level = *colour->level;
            auto* button = menu.BulletUpgradeButton.Get();
            if (level > kTopBuyableLevel) {
                if (button) {
                    button->interactable = false;
                }
                Show(menu.BulletPrice, "Maxxed");
            } else {
                // The label shows the price stored on the previous refresh, so a colour just
                // selected shows its old price for one tick.
                Show(menu.BulletPrice, menu.shownBulletPrice_.Of(menu.*colour->price, Grouped));
                const int64_t price = int64_t{colour->basePrice} * (int64_t{level} + 1);
                menu.*colour->price = static_cast<int32_t>(price);
                if (button) {
                    button->interactable = GameSaveLoad::CValue >= price;
                }
            }
        }
        for (size_t c = 0; c < menu.BulletLevels.size() && c < colours.size() &&
                           c < menu.shownBulletLevels_.size();
             ++c) {
            Show(menu.BulletLevels[c], menu.shownBulletLevels_[c].Of(*colours[c].level, Plain));
        }
    }

private:
    // The selected colour (the first whose flag is set), or nullptr.
    template <class Rows> static auto Selected(const Rows& colours) -> decltype(&colours[0]) {
        for (const auto& colour : colours) {
            if (*colour.selected) {
                return &colour;
            }
        }
        return nullptr;
    }

    // Puts a text on a label, leaving it alone when it already shows it.
    static void Show(const engine::Ref<engine::Label>& label, const std::string& text);
    static void SetActive(const engine::EntityRef& ref, bool active);
    static void PlaySound(engine::World& world, const std::string& name);
};

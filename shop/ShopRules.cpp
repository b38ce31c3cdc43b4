#include "shop/ShopRules.h"
#include "engine/core/Entity.h"

#include "ads/AdController.h"
#include "feedback/AudioManager.h"

void ShopRules::ShowCoinAd() {
    // The advertising controller is kept across scenes, one per process; it shows the coin
    // video and pays the reward on a finished view.
    if (AdController* controller = AdController::instance.Get()) {
        controller->LevelCoinAd();
    }
}

void ShopRules::Show(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (auto* l = label.Get(); l && l->text != text) {
        l->text = text;
    }
}

void ShopRules::SetActive(const engine::EntityRef& ref, bool active) {
    if (engine::Entity* e = ref.Get()) {
        e->SetActive(active);
    }
}

void ShopRules::PlaySound(engine::World& world, const std::string& name) {
    AudioManager::PlayIn(world, name);
}

#include "gameplay/Player.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Player, [](engine::ClassInfo<Player>& c) {
    c.Method("MoveEnabled", &Player::MoveEnabled);
    c.Method("MoveDisabled", &Player::MoveDisabled);
    c.Static("CannotDie", Player::CannotDie);
})

void Player::Created() {}

void Player::FirstTick() {}

void Player::FixedTick(float) {}

void Player::Tick(float) {}

void Player::TriggerContact(engine::Entity&) {}

void Player::Shoot() {}

void Player::MoveEnabled() {
    PlayerMoveEnabled = true;
    tou = 1;
}

void Player::MoveDisabled() {
    PlayerMoveEnabled = false;
    tou = 0;
}

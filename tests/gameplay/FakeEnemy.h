#pragma once
// A stand-in for the four enemy kinds in the gameplay tests: it answers to the kind's class
// name ("Enemy1" .. "Enemy4"), takes hits the way an enemy does and counts its deaths.

#include "engine/core/Behaviour.h"
#include "gameplay/EnemyTarget.h"

#include <cstdint>
#include <memory>
#include <string>

class FakeEnemy : public engine::Behaviour, public EnemyTarget {
public:
    explicit FakeEnemy(std::string kind) : kind_(std::move(kind)) {}

    const char* TypeName() const override { return kind_.c_str(); }
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<FakeEnemy>(*this);
    }

    int32_t health = 100;
    float ColorTimer = 0;
    int deaths = 0;
    int rams = 0;

    void TakeDamage(int32_t damage) override {
        ColorTimer = 1;
        health -= damage;
        if (health <= 0) {
            Die();
        }
    }
    void Die() override { ++deaths; }
    void Rammed() override { rams += FirstRam() ? 1 : 0; }

private:
    std::string kind_;
};

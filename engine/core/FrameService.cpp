/*
 * Keeps one process-wide table of client pointers it does not own, indexed by Slot and null until
 * Install fills an entry.
 */
#include "engine/core/FrameService.h"

#include <array>
#include <cstddef>

namespace engine {

namespace {
std::array<FrameService*, std::size(FrameService::kSlots)>& Slots() {
    static std::array<FrameService*, std::size(FrameService::kSlots)> slots{};
    return slots;
}
} // namespace

FrameService::~FrameService() {
    for (FrameService*& slot : Slots()) {
        // Compared first, since a later Install may have put another client here.
        if (slot == this) slot = nullptr;
    }
}

FrameService* FrameService::Installed(Slot slot) {
    return Slots()[static_cast<size_t>(slot)];
}

void FrameService::Install(Slot slot, FrameService* service) {
    Slots()[static_cast<size_t>(slot)] = service;
}

} // namespace engine

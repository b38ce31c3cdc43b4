/*
 * Builds clips from registered recipes, each through a shared future that guards one
 * heap-allocated slot. An entry without a valid future has not been started; Start gives it one,
 * either deferred, so the first waiter runs the recipe itself, or on a new thread. The lock covers
 * the entries, while the future covers the samples: read them only after Find returns or IsMade
 * says true.
 */
#include "engine/audio/Synth.h"

#include <chrono>

namespace engine {

namespace {

// In the order the sounds registered. Filled before main, read after.
std::vector<std::pair<std::string, Synth::Recipe>>& Recipes() {
    // Built on the first call, so registrations from static constructors in other source files
    // work whatever order those run in.
    static std::vector<std::pair<std::string, Synth::Recipe>> recipes;
    return recipes;
}

} // namespace

void Synth::Register(const std::string& name, Recipe make) {
    for (auto& [known, recipe] : Recipes()) {
        if (known == name) {
            recipe = make;
            return;
        }
    }
    Recipes().emplace_back(name, make);
}

const Synth& Synth::Builtin() {
    static const Synth synth(44100, true);
    return synth;
}

void Synth::Prepare() {
    const Synth& synth = Builtin();
    std::lock_guard<std::mutex> hold(synth.m_lock);
    for (Entry& entry : synth.m_clips) {
        if (!entry.made.valid()) synth.Start(entry, std::launch::async);
    }
}

Synth::Synth(int sampleRate) : Synth(sampleRate, false) {}

Synth::Synth(int sampleRate, bool lazy) : m_rate(sampleRate > 0 ? sampleRate : 44100) {
    for (const auto& [name, make] : Recipes()) {
        m_clips.push_back({name, make, std::make_unique<Clip>(), {}});
        if (!lazy) Start(m_clips.back(), std::launch::deferred);
    }
}

void Synth::Start(Entry& entry, std::launch how) const {
    // The task holds the slot's address and not the entry's, because entries move when the
    // constructor's push_back grows the vector.
    Clip* slot = entry.clip.get();
    Recipe make = entry.make;
    const int rate = m_rate;
    entry.made = std::async(how, [slot, make, rate] { *slot = make(rate); }).share();
}

const Clip* Synth::Find(const std::string& name) const {
    std::shared_future<void> made;
    const Clip* clip = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (Entry& entry : m_clips) {
            if (entry.name != name) continue;
            if (!entry.made.valid()) Start(entry, std::launch::deferred);
            // A copy of the shared future lets the wait happen without the lock. When two callers
            // wait on one deferred clip, one runs the recipe and the other blocks until it is
            // done.
            made = entry.made;
            clip = entry.clip.get();
            break;
        }
    }
    // Made (or waited for) outside the lock, so other clips can be asked for meanwhile.
    if (made.valid()) made.wait();
    return clip;
}

const Clip* Synth::Lookup(const std::string& name, bool make) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (Entry& entry : m_clips) {
        if (entry.name != name) continue;
        if (make && !entry.made.valid()) Start(entry, std::launch::async);
        return entry.clip.get();
    }
    return nullptr;
}

bool Synth::IsMade(const Clip* clip) const {
    std::shared_future<void> made;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const Entry& entry : m_clips) {
            if (entry.clip.get() == clip) made = entry.made;
        }
    }
    // A deferred making (a clip only Find has asked for) reads as not made until Find runs it.
    return made.valid() && made.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::vector<std::string> Synth::Names() const {
    std::vector<std::string> names;
    names.reserve(m_clips.size());
    for (const auto& entry : m_clips)
        names.push_back(entry.name);
    return names;
}

} // namespace engine

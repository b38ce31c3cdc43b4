/*
 * Checks and samples the tracks of a clip and puts its contents in time order. A track's property
 * name becomes a kind, the kind gives the range of values a key may hold, and ValueCount settles
 * how many are used or why the track cannot play. Sample relies on both that count and sorted
 * keys, so SortByTime and a successful ValueCount have to come first.
 */
#include "engine/core/AnimationClip.h"

#include <algorithm>
#include <string_view>

namespace engine {

AnimationClip::Property AnimationClip::Track::Kind() const {
    // Asked for every track on every tick: the length leaves one or two names to compare with.
    const auto is = [this](std::string_view name) { return std::string_view(property) == name; };
    switch (property.size()) {
    case 5:
        return is("scale") ? Property::Scale : is("color") ? Property::Color : Property::Unknown;
    case 6:
        return is("active") ? Property::Active : Property::Unknown;
    case 8:
        return is("position")   ? Property::Position
               : is("rotation") ? Property::Rotation
                                : Property::Unknown;
    default:
        return Property::Unknown;
    }
}

int AnimationClip::Track::MinimumValues(Property kind) {
    switch (kind) {
    case Property::Position:
        return 2;
    case Property::Color:
        return 3;
    case Property::Scale:
    case Property::Rotation:
    case Property::Active:
        return 1;
    case Property::Unknown:
        break;
    }
    return 0;
}

int AnimationClip::Track::MaximumValues(Property kind) {
    switch (kind) {
    case Property::Position:
        return 3;
    case Property::Scale:
        return 2;
    case Property::Color:
        return 4;
    case Property::Rotation:
    case Property::Active:
        return 1;
    case Property::Unknown:
        break;
    }
    return 0;
}

Result<int> AnimationClip::Track::ValueCount(Property kind) const {
    const auto fail = [](std::string why) -> Result<int> { return Error{"", "", std::move(why)}; };
    if (kind == Property::Unknown) {
        return fail("unknown property \"" + property + "\"");
    }
    if (keys.empty()) {
        return fail("no keys");
    }
    // Sample reads the same number of values from whichever keys it meets, so the shortest key
    // sets the count. Position keys of three and two values give 2, which leaves z alone; colour
    // keys of five values are capped at 4.
    size_t shortest = keys.front().value.size();
    for (const Key& key : keys) {
        shortest = std::min(shortest, key.value.size());
    }
    if (static_cast<int>(shortest) < MinimumValues(kind)) {
        return fail("a " + property + " key needs at least " + std::to_string(MinimumValues(kind)) +
                    " values");
    }
    return std::min(static_cast<int>(shortest), MaximumValues(kind));
}

void AnimationClip::Track::Sample(float time, float* out, int count, Property kind) const {
    // The first key after `time`; the one before it is the segment's start.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& key) { return t < key.t; });
    // No blending is needed before the first key, from the last key on, or for active, which
    // steps. The key list must not be empty here.
    if (after == keys.begin() || after == keys.end() || kind == Property::Active) {
        const Key& held = after == keys.begin() ? keys.front() : *(after - 1);
        std::copy_n(held.value.begin(), count, out);
        return;
    }
    const Key& from = *(after - 1);
    const Key& to = *after;
    const float span = to.t - from.t;
    // With keys at 0 and 0.1 holding 0 and 0.2, time 0.05 gives f = 0.5 and a value of 0.1. Where
    // two keys share a time, the one listed later is the segment's start from that time on, which
    // makes a jump.
    const float f = span > 0 ? (time - from.t) / span : 1;
    for (int i = 0; i < count; ++i) {
        out[i] = from.value[i] + (to.value[i] - from.value[i]) * f;
    }
}

MethodArg AnimationClip::Event::Argument() const {
    return ArgumentFromData(intArg, floatArg, textArg);
}

void AnimationClip::SortByTime() {
    for (Track& track : tracks) {
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const Key& a, const Key& b) { return a.t < b.t; });
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
}

} // namespace engine

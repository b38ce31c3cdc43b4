#pragma once
// A short animation as scene data: a length in seconds, whether it loops, tracks that move,
// scale, turn, tint or show and hide the animator's entity or its descendants, and events that
// call a named method of the animator's entity's behaviours at given times. The clip also says
// what starts it: a trigger, or a Boolean parameter of the animator taking a value. The
// Animator plays clips; this record only holds them and samples their tracks.
//
//     {"name": "Shake", "length": 0.3, "loop": false, "trigger": "Shake",
//      "tracks": [{"target": "", "property": "position",
//                  "keys": [{"t": 0, "value": [0, 0]}, {"t": 0.1, "value": [0.2, -0.1]},
//                           {"t": 0.3, "value": [0, 0]}]}],
//      "events": [{"t": 0.3, "method": "ShakeDone"}]}
//
//     {"name": "Explode", "length": 1.2, "whenBool": "expl", "boolValue": true,
//      "tracks": [{"target": "Hull/Glow", "property": "color",
//                  "keys": [{"t": 0, "value": [1, 1, 1, 1]}, {"t": 1, "value": [1, 0.3, 0, 0]}]},
//                 {"target": "Hull", "property": "active",
//                  "keys": [{"t": 0, "value": [1]}, {"t": 0.9, "value": [0]}]}],
//      "events": [{"t": 0.5, "method": "DestroyPart", "int": 1},
//                 {"t": 1.2, "method": "DestroyObject"}]}
//
// Tracks: `target` is a path of child names below the animator's entity ("" is the entity
// itself, "Wing/Tip" the child Tip of its child Wing). `property` and the key values it takes:
//   position  [x, y] or [x, y, z]   local position; with two values z stays as it is
//   scale     [sx, sy] or [s]       local scale; one value scales both axes
//   rotation  [degrees]             local rotation about z; 0 to 360 turns a full circle
//   color     [r, g, b] or [r, g, b, a]  through the target's first colour-showing component;
//                                   with three values alpha stays as it is
//   active    [0] or [1]            the target's active flag, held from key to key
// Values are linearly interpolated between keys (active steps), held before the first key and
// after the last. Keys are put in time order when the clip starts.
//
// Events: `t` seconds, `method` (a method registered by the entity's behaviours), and an
// optional argument: `int`, `float` or `text`. Give at most one; a non-empty text wins, then a
// non-zero real, then a non-zero integer, and an argument of 0 is the same as none (a numeric
// method reads 0 either way). Events after the clip's length fire at its end.

#include "engine/base/Result.h"
#include "engine/core/Fields.h"
#include "engine/core/MethodArg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AnimationClip {
    enum class Property { Position, Scale, Rotation, Color, Active, Unknown };

    struct Key {
        float t = 0;
        std::vector<float> value;

        void Fields(FieldVisitor& v) {
            v("t", t);
            v("value", value);
        }
    };

    struct Track {
        std::string target;
        std::string property;
        std::vector<Key> keys;

        void Fields(FieldVisitor& v) {
            v("target", target);
            v("property", property);
            v("keys", keys);
        }

        Property Kind() const;
        // How many values each key must give at least (one for scale), and at most.
        static int MinimumValues(Property kind);
        static int MaximumValues(Property kind);
        // The number of values this track sets: its shortest key's, capped by the property;
        // an error saying why when the track cannot be played (no keys, a key short of values,
        // an unknown property).
        Result<int> ValueCount() const { return ValueCount(Kind()); }
        Result<int> ValueCount(Property kind) const; // with Kind() worked out already
        // The track's values at time t into `out` (ValueCount() of them). Keys must be sorted.
        void Sample(float time, float* out, int count) const { Sample(time, out, count, Kind()); }
        void Sample(float time, float* out, int count, Property kind) const;
    };

    struct Event {
        float t = 0;
        std::string method;
        int32_t intArg = 0;
        float floatArg = 0;
        std::string textArg;

        void Fields(FieldVisitor& v) {
            v("t", t);
            v("method", method);
            v("int", intArg);
            v("float", floatArg);
            v("text", textArg);
        }
        MethodArg Argument() const;
    };

    std::string name;
    float length = 1;
    bool loop = false;
    // What starts the clip: a trigger of this name, and/or the Boolean parameter `whenBool`
    // changing to `boolValue`. Either may be empty.
    std::string trigger;
    std::string whenBool;
    bool boolValue = true;
    // A final clip (an explosion that ends with its entity) is not cut short: while it is the
    // current clip, triggers and Boolean changes wait instead of starting other clips.
    bool finalClip = false;
    std::vector<Track> tracks;
    std::vector<Event> events;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("trigger", trigger);
        v("whenBool", whenBool);
        v("boolValue", boolValue);
        v("final", finalClip);
        v("tracks", tracks);
        v("events", events);
    }

    // Puts every track's keys and the events in time order (stable, so equal times keep their
    // listed order).
    void SortByTime();
};

} // namespace engine

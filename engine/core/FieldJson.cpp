/*
 * Converts component fields to and from JSON. FieldPtr is a variant of pointers, and the type
 * pointed to picks the branch at compile time in both directions. Read checks kind and range and
 * converts before it assigns, so a failed read leaves the field as it was. References are uneven:
 * Write gives an entity's name, while Read takes only null for them.
 */
#include "engine/core/FieldJson.h"

#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/TemplateRef.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

using nlohmann::json;

// The helpers know only the reason, so the first two texts of the Error stay empty.
Outcome Fail(std::string reason) {
    return Error{"", "", std::move(reason)};
}

// Int must be signed: the range check for floats takes its upper bound from the negated lowest
// value, which would be 0 for an unsigned type.
template <class Int> Outcome ReadInteger(const json& value, Int& out) {
    if (value.is_number_integer()) {
        // The library counts unsigned numbers as integers too, so they are handled first: read as
        // int64_t, a value above 2^63 - 1 would turn negative. For int32_t, 3000000000 is refused
        // here against 2147483647.
        if (value.is_number_unsigned()) {
            const auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
                return Fail("out of range");
            }
            out = static_cast<Int>(v);
            return Done{};
        }
        const auto v = value.get<int64_t>();
        if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
            return Fail("out of range");
        }
        out = static_cast<Int>(v);
        return Done{};
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Lets 3.0 through and stops 3.5. NaN stops here too, as it never equals itself; infinity
        // passes and falls to the range check.
        if (std::floor(v) != v) {
            return Fail("expected a whole number");
        }
        // The lowest value is a power of two and exact as a double; the highest is not (2^63
        // - 1 rounds up to 2^63), so the bound above is the exclusive -lowest.
        const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
        // For int32_t, 2147483647.0 passes and 2147483648.0 does not. The check must precede the
        // cast, which is undefined for a value that doesn't fit.
        if (!(v >= lowest && v < -lowest)) {
            return Fail("out of range");
        }
        out = static_cast<Int>(v);
        return Done{};
    }
    return Fail("expected a whole number");
}

// A number that fits the field: a double beyond a float's range does not convert.
template <class Real> Outcome ReadReal(const json& value, Real& out) {
    if (!value.is_number()) {
        return Fail("expected a number");
    }
    const double v = value.get<double>();
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with values such as 1e39 for a float.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<Real>::max()))) {
        return Fail("out of range");
    }
    out = static_cast<Real>(v);
    return Done{};
}

// The caller's array must have room for `most` values. Elements the JSON leaves out keep what the
// caller put there, and a failure midway leaves the earlier ones written, so callers pass a
// temporary array.
Outcome ReadFloats(const json& value, float* out, size_t least, size_t most) {
    if (!value.is_array() || value.size() < least || value.size() > most) {
        return Fail("expected an array of " + std::to_string(least) + " to " +
                    std::to_string(most) + " numbers");
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            return Fail("expected numbers in the array");
        }
        if (Outcome read = ReadReal(value[i], out[i]); !read) {
            return read;
        }
    }
    return Done{};
}

// Returns -1 for anything but a hexadecimal digit, which can't be mistaken for a digit's value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

Outcome ReadColor(const json& value, Color& out) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
        // Alpha starts at 1, so a colour without its last pair is opaque.
        float parts[4] = {1, 1, 1, 1};
        // Each step reads the pair after position i. "#ff8000" gives 255, 128 and 0, so 1, about
        // 0.502 and 0; the loop ends at i = 6 for seven characters, while nine allow one more pair
        // for alpha.
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) {
                return Fail("bad hexadecimal digit in the colour");
            }
            parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return Done{};
    }
    // The array form takes the numbers as they are, without scaling by 255 or clamping to 0..1.
    float parts[4] = {1, 1, 1, 1};
    if (Outcome read = ReadFloats(value, parts, 3, 4); !read) {
        return read;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return Done{};
}

// Empty both for an entity that is gone and for one without a name, so Write gives null for
// either.
std::string EntityName(EntityId id) {
    EntityRef ref(id);
    Entity* e = ref.Get();
    return e ? e->name : std::string();
}

} // namespace

json FieldJson::Write(const FieldPtr& field) {
    return std::visit(
        [](auto* p) -> json {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Color>) {
                return json::array({p->r, p->g, p->b, p->a});
            } else if constexpr (std::is_same_v<T, Vec2>) {
                return json::array({p->x, p->y});
            } else if constexpr (std::is_same_v<T, Vec3>) {
                return json::array({p->x, p->y, p->z});
            } else if constexpr (std::is_same_v<T, EntityRef>) {
                const std::string name = EntityName(p->id());
                return name.empty() ? json(nullptr) : json(name);
            } else if constexpr (std::is_same_v<T, ComponentRefBase>) {
                // GetComponent goes first because it also checks the serial: the id alone could
                // name an entity of the present world in a slot that an earlier world used.
                const std::string name = p->GetComponent() ? EntityName(p->entityId()) : "";
                return name.empty() ? json(nullptr) : json(name);
            } else if constexpr (std::is_same_v<T, TemplateRef>) {
                return p->Empty() ? json(nullptr) : json(p->name());
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // JSON has no notation for infinity or NaN.
                return std::isfinite(*p) ? json(*p) : json(nullptr);
            } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                // An unset text becomes null and an empty one "", so the two stay distinct.
                return p->has_value() ? json(**p) : json(nullptr);
            } else {
                return json(*p);
            }
        },
        field);
}

Outcome FieldJson::Read(const FieldPtr& field, const json& value) {
    return std::visit(
        [&](auto* p) -> Outcome {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (!value.is_boolean()) {
                    return Fail("expected true or false");
                }
                *p = value.get<bool>();
                return Done{};
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                T v{};
                if (Outcome read = ReadInteger(value, v); !read) {
                    return read;
                }
                *p = v;
                return Done{};
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                T v{};
                if (Outcome read = ReadReal(value, v); !read) {
                    return read;
                }
                *p = v;
                return Done{};
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!value.is_string()) {
                    return Fail("expected a text");
                }
                *p = value.get<std::string>();
                return Done{};
            } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                // Null clears the text, whereas "" sets it to an empty one.
                if (value.is_null()) {
                    p->reset();
                    return Done{};
                }
                if (!value.is_string()) {
                    return Fail("expected a text or null");
                }
                *p = value.get<std::string>();
                return Done{};
            } else if constexpr (std::is_same_v<T, Color>) {
                Color c;
                if (Outcome read = ReadColor(value, c); !read) {
                    return read;
                }
                *p = c;
                return Done{};
            } else if constexpr (std::is_same_v<T, Vec2>) {
                float v[2] = {0, 0};
                if (Outcome read = ReadFloats(value, v, 2, 2); !read) {
                    return read;
                }
                *p = {v[0], v[1]};
                return Done{};
            } else if constexpr (std::is_same_v<T, Vec3>) {
                float v[3] = {0, 0, 0};
                // Two numbers are enough: [3, 4] reads as (3, 4, 0).
                if (Outcome read = ReadFloats(value, v, 2, 3); !read) {
                    return read;
                }
                *p = {v[0], v[1], v[2]};
                return Done{};
            } else if constexpr (std::is_same_v<T, TemplateRef>) {
                if (value.is_null()) {
                    *p = TemplateRef();
                    return Done{};
                }
                if (!value.is_string()) {
                    return Fail("expected a template name");
                }
                *p = TemplateRef(value.get<std::string>());
                return Done{};
            } else {
                // EntityRef and ComponentRefBase end up here. A type added to FieldPtr without a
                // branch of its own would too, and would compile only if it has Reset().
                if (!value.is_null()) {
                    return Fail("a reference is set by entity name in scene data");
                }
                p->Reset();
                return Done{};
            }
        },
        field);
}

} // namespace engine

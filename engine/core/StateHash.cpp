/*
 * Feeds the world's state, value by value, into one running byte hash and mixes the result at the
 * end. StateHash::Of walks the live entities and passes the hasher to each behaviour's Fields,
 * which calls back into Visit, VisitRecord and VisitArray. Everything lands in the same running
 * value, so the order of entities, components and fields is part of the result. Field names are
 * not hashed: renaming a field keeps the hash, while reordering fields changes it.
 */
#include "engine/core/StateHash.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/FieldJson.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

namespace {

// FNV-1a over the bytes, finished with a strong mix so nearby states land far apart.
class Hasher final : public FieldVisitor {
public:
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
        }
    }
    // Every integer goes in as eight bytes in the machine's own byte order, so hashes compare only
    // between machines of the same endianness.
    void Integer(uint64_t v) { Bytes(&v, sizeof v); }
    void Real(double v) {
        if (v == 0) {
            v = 0; // -0 hashes as 0
        }
        // NaN has many bit patterns; one fixed pattern stands for them all, so two runs that both
        // reach NaN still agree.
        Integer(std::isnan(v) ? 0x7ff8000000000000ULL : std::bit_cast<uint64_t>(v));
    }
    void Text(const std::string& s) {
        // The length goes first so that neighbouring texts can't run together: "ab" then "c"
        // differs from "a" then "bc".
        Integer(s.size());
        Bytes(s.data(), s.size());
    }
    // Handles and templates hash as the text of their JSON value: the name they read as, in
    // quotes, or null. A name of plain printable ASCII is its own JSON text between the
    // quotes, so only other names are written out through JSON.
    void Handle(const std::string* name, const FieldPtr& field) {
        if (!name) {
            Text("null");
            return;
        }
        const bool plain = std::all_of(name->begin(), name->end(), [](char c) {
            return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
        });
        // Quotes, backslashes, control characters and non-ASCII bytes may be escaped in JSON, so
        // the writer decides their form.
        if (!plain) {
            Text(FieldJson::Write(field).dump());
            return;
        }
        // Must feed the same bytes as Text would for the quoted name, without building a string:
        // Ship gives the length 6, then "Ship" with its quotes.
        Integer(name->size() + 2);
        Bytes("\"", 1);
        Bytes(name->data(), name->size());
        Bytes("\"", 1);
    }
    // The name an entity handle reads as; none for an empty handle or a nameless entity.
    static const std::string* Named(const Entity* e) {
        return e && !e->name.empty() ? &e->name : nullptr;
    }

    // Works on a copy of the running value, so finishing does not disturb it.
    uint64_t Finish() const {
        uint64_t z = hash_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    void Visit(const char*, FieldPtr field) override {
        // The variant's index marks the type, so a false bool and a zero integer hash apart.
        // Reordering the alternatives of FieldPtr changes the hashes.
        Integer(field.index());
        std::visit(
            [this, &field](auto* value) {
                using T = std::remove_pointer_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    Integer(*value ? 1 : 0);
                } else if constexpr (std::is_integral_v<T>) {
                    // Negative values are sign-extended, so -1 hashes alike from any signed width.
                    Integer(static_cast<uint64_t>(*value));
                } else if constexpr (std::is_floating_point_v<T>) {
                    Real(*value);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    Text(*value);
                } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                    // The flag tells a missing text from one that is present but empty.
                    Integer(value->has_value() ? 1 : 0);
                    Text(value->value_or(""));
                } else if constexpr (std::is_same_v<T, Color>) {
                    for (float c : {value->r, value->g, value->b, value->a})
                        Real(c);
                } else if constexpr (std::is_same_v<T, Vec2>) {
                    Real(value->x);
                    Real(value->y);
                } else if constexpr (std::is_same_v<T, Vec3>) {
                    Real(value->x);
                    Real(value->y);
                    Real(value->z);
                } else if constexpr (std::is_same_v<T, EntityRef>) {
                    Handle(Named(EntityRef(value->id()).Get()), field);
                } else if constexpr (std::is_same_v<T, ComponentRefBase>) {
                    // The component must resolve first; if it doesn't, the handle hashes as null
                    // even when its entity still has a name.
                    Handle(value->GetComponent() ? Named(EntityRef(value->entityId()).Get())
                                                 : nullptr,
                           field);
                } else {
                    // A new field type stops the build here until it gets a branch of its own.
                    static_assert(std::is_same_v<T, TemplateRef>);
                    Handle(value->Empty() ? nullptr : &value->name(), field);
                }
            },
            field);
    }
    void VisitRecord(const char*, const std::function<void(FieldVisitor&)>& fields) override {
        fields(*this);
    }
    void VisitArray(const char*, ArrayAccess& array) override {
        // The count keeps arrays of different lengths apart even when the values after them would
        // line up.
        Integer(array.Size());
        for (size_t i = 0; i < array.Size(); ++i) {
            array.VisitElement(i, *this);
        }
    }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};

} // namespace

std::string StateHash::Hex(uint64_t hash) {
    // Sixteen digits and the terminating zero; the format pads with zeros, so 255 gives fourteen
    // zeros and then ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

uint64_t StateHash::Of(const World& world) {
    Hasher hasher;
    world.ForEachLive([&hasher](Entity& e) {
        hasher.Text(e.name);
        hasher.Integer(e.activeSelf() ? 1 : 0);
        const Vec3 position = e.LocalPosition();
        hasher.Real(position.x);
        hasher.Real(position.y);
        hasher.Real(position.z);
        hasher.Real(e.LocalRotation());
        if (const Body* body = e.Get<Body>()) {
            const Vec2 velocity = body->Velocity();
            hasher.Real(velocity.x);
            hasher.Real(velocity.y);
        }
        // Only behaviours are hashed here, each led by its type name, so swapping two of different
        // types shows even if their fields hold equal values.
        for (const auto& component : e.Components()) {
            if (component->AsBehaviour()) {
                hasher.Text(component->TypeName());
                component->Fields(hasher);
            }
        }
    });
    return hasher.Finish();
}

} // namespace engine

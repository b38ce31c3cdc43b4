#pragma once
// The one declaration of a class's fields. A component lists its fields once, in
// `Fields(FieldVisitor&)`, and that list serves every use: loading from scene data, remapping
// references when a template is copied, and dumping values for the state line.
//
//     void Fields(engine::FieldVisitor& v) override {
//         v("moveSpeed", moveSpeed);
//         v("bulletPrefab", bulletPrefab);
//         v("sounds", sounds);          // a vector of plain records with their own Fields
//     }

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class EntityRef;
class ComponentRefBase;
class TemplateRef;

// A pointer to one field of a supported scalar type.
// An optional text reads and writes null for none.
using FieldPtr = std::variant<bool*, int32_t*, int64_t*, float*, double*, std::string*,
                              std::optional<std::string>*, Color*, Vec2*, Vec3*, EntityRef*,
                              ComponentRefBase*, TemplateRef*>;

// Element access for a vector field, so visitors can size it and walk its elements.
class ArrayAccess {
public:
    virtual ~ArrayAccess() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t size) = 0;
    virtual void VisitElement(size_t index, class FieldVisitor& visitor) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // A scalar field.
    virtual void Visit(const char* name, FieldPtr field) = 0;
    // A plain record with its own fields; `fields` walks them with the visitor it is given.
    virtual void VisitRecord(const char* name,
                             const std::function<void(FieldVisitor&)>& fields) = 0;
    // A vector of scalars or records.
    virtual void VisitArray(const char* name, ArrayAccess& array) = 0;

    template <class T> void operator()(const char* name, T& value);
};

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};

template <class T> class VectorAccess final : public ArrayAccess {
public:
    explicit VectorAccess(std::vector<T>& items) : items_(items) {}
    size_t Size() const override { return items_.size(); }
    void Resize(size_t size) override { items_.resize(size); }
    void VisitElement(size_t index, FieldVisitor& visitor) override { visitor("", items_[index]); }

private:
    std::vector<T>& items_;
};

} // namespace detail

template <class T> void FieldVisitor::operator()(const char* name, T& value) {
    if constexpr (detail::IsVector<T>::value) {
        detail::VectorAccess<typename T::value_type> access(value);
        VisitArray(name, access);
    } else if constexpr (std::is_base_of_v<ComponentRefBase, T>) {
        Visit(name, FieldPtr(static_cast<ComponentRefBase*>(&value)));
    } else if constexpr (detail::HasFields<T>) {
        VisitRecord(name, [&value](FieldVisitor& visitor) { value.Fields(visitor); });
    } else {
        Visit(name, FieldPtr(&value));
    }
}

} // namespace engine

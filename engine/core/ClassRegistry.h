#pragma once
// The name-keyed factory of components and behaviours, with what each class lets the world
// reach by name: its methods (for delayed calls, buttons and animation events) and its
// process-wide fields (for the state line and the script's "set"). Each class registers once,
// in its own source file:
//
//     CHROMA_REGISTER(GameSaveLoad, [](engine::ClassInfo<GameSaveLoad>& c) {
//         c.Method("LoadData", &GameSaveLoad::LoadData);
//         c.Static("scoreValue", GameSaveLoad::scoreValue);
//     })

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MethodArg.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using MethodFn = std::function<void(Component&, const MethodArg&)>;

struct ClassEntry {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::map<std::string, MethodFn, std::less<>> methods;
};

struct StaticField {
    std::string name; // "Class.field"
    FieldPtr field;
    std::string initial; // the value when the program started, as JSON text, for ResetStatics
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    ClassEntry& Add(std::string name, std::function<std::unique_ptr<Component>()> make);
    const ClassEntry* Find(std::string_view name) const;
    // Every registered class name, in name order.
    std::vector<std::string> ClassNames() const;
    std::unique_ptr<Component> Make(std::string_view name) const;
    const MethodFn* FindMethod(std::string_view className, std::string_view method) const;

    void AddStatic(std::string qualifiedName, FieldPtr field);
    const std::vector<StaticField>& Statics() const { return statics_; }
    const StaticField* FindStatic(std::string_view qualifiedName) const;
    // Puts every process-wide field back to its value at start-up (test fixtures).
    void ResetStatics();

private:
    std::map<std::string, ClassEntry, std::less<>> classes_;
    std::vector<StaticField> statics_;
};

namespace detail {
template <class V> V ArgAs(const MethodArg& arg) {
    if constexpr (std::is_same_v<V, std::string>) {
        if (auto* text = std::get_if<std::string>(&arg)) {
            return *text;
        }
        if (auto* number = std::get_if<int>(&arg)) {
            return std::to_string(*number);
        }
        if (auto* real = std::get_if<float>(&arg)) {
            return std::to_string(*real);
        }
        return {};
    } else {
        if (auto* number = std::get_if<int>(&arg)) {
            return static_cast<V>(*number);
        }
        if (auto* real = std::get_if<float>(&arg)) {
            return static_cast<V>(*real);
        }
        return V{};
    }
}
} // namespace detail

template <class T> class ClassInfo {
public:
    explicit ClassInfo(ClassEntry& entry) : entry_(entry) {}

    void Method(const std::string& name, void (T::*method)()) {
        entry_.methods[name] = [method](Component& c, const MethodArg&) {
            (static_cast<T&>(c).*method)();
        };
    }
    template <class V> void Method(const std::string& name, void (T::*method)(V)) {
        using Plain = std::remove_cvref_t<V>;
        entry_.methods[name] = [method](Component& c, const MethodArg& arg) {
            (static_cast<T&>(c).*method)(detail::ArgAs<Plain>(arg));
        };
    }
    template <class V> void Static(const std::string& name, V& value) {
        ClassRegistry::Instance().AddStatic(entry_.name + "." + name, FieldPtr(&value));
    }

private:
    ClassEntry& entry_;
};

template <class T> struct Registration {
    explicit Registration(std::function<void(ClassInfo<T>&)> describe = {}) {
        ClassEntry& entry =
            ClassRegistry::Instance().Add(T::StaticTypeName(), []() -> std::unique_ptr<Component> {
                return std::make_unique<T>();
            });
        if (describe) {
            ClassInfo<T> info(entry);
            describe(info);
        }
    }
};

#define CHROMA_REGISTER(Class, ...)                                                                \
    static const ::engine::Registration<Class> chroma_registration_##Class{__VA_ARGS__};

} // namespace engine

#pragma once
// An entity's tag: a text label ("Player", "Enemy", ...) that reads and compares like a string.
// Every change goes through assignment, so the world's index of entities by tag stays exact
// and tag lookups never need to walk every entity.

#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class Entity;

class EntityTag {
public:
    EntityTag(const EntityTag&) = delete;
    // Takes the other tag's text; the entity stays this tag's own.
    EntityTag& operator=(const EntityTag& other) { return *this = other.value_; }
    EntityTag& operator=(std::string tag);
    EntityTag& operator=(const char* tag) { return *this = std::string(tag ? tag : ""); }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool empty() const { return value_.empty(); }
    void clear() { *this = std::string(); }

    friend bool operator==(const EntityTag& a, std::string_view b) { return a.value_ == b; }
    friend bool operator==(const EntityTag& a, const EntityTag& b) { return a.value_ == b.value_; }

private:
    friend class Entity;
    explicit EntityTag(Entity& owner) : owner_(owner) {}

    Entity& owner_;
    std::string value_;
};

std::ostream& operator<<(std::ostream& out, const EntityTag& tag);

} // namespace engine

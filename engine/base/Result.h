#pragma once
// Result: what every step that can fail hands back, a reader of outside input (a script, a
// scene, a save file, a service answer, the command line) as well as a write, a move or a
// check: the value, or an Error saying which file, where in it and why. The file goes in the
// file field and never into the reason, so Message() names it once, in front. Readers may throw
// inside; nothing they throw leaves them, so callers test the result instead of catching, and
// cannot use a value that was never read (reading the value of an error is a logic fault and
// throws std::bad_variant_access).

#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string file;   // the file or source the input came from; may be empty
    std::string place;  // where in it: a line number, a byte offset, a key; may be empty
    std::string reason; // what is wrong, for a person

    // "file:place: reason", leaving out the parts that are empty.
    std::string Message() const {
        std::string message;
        if (!file.empty()) message += file + ":";
        if (!place.empty()) message += place + ":";
        if (!message.empty()) message += " ";
        return message + reason;
    }
    bool operator==(const Error&) const = default;
};

template <class T> class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The value, or the fallback when there is none.
    template <class U> T value_or(U&& fallback) const& {
        return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// A step that gives nothing back but may fail.
struct Done {
    bool operator==(const Done&) const = default;
};
using Outcome = Result<Done>;

} // namespace engine

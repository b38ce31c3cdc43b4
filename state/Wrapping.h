#pragma once
// Counter arithmetic that wraps around on overflow, as the registry's counters do. Signed
// overflow is undefined in C++, so the sum is taken in the unsigned type of the same width and
// converted back (two's complement since C++20).

#include <cstdint>
#include <type_traits>

class Wrapping {
public:
    template <class T>
    requires std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>
    static constexpr T Add(T a, T b) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
    }
    template <class T>
    requires std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>
    static constexpr T Subtract(T a, T b) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
    }
    // Adds in place and returns the new value: Wrapping::Increase(GameSaveLoad::Gem, 1).
    template <class T, class V>
    requires(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) &&
        std::is_integral_v<V> static constexpr T Increase(T& counter, V amount) {
        counter = Add(counter, static_cast<T>(amount));
        return counter;
    }
};

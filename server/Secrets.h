#pragma once
// Passwords, session tokens and ids, on libsodium. A password is kept only as its Argon2id hash
// string; a session token is 256 random bits handed to the client once and kept only as its
// SHA-256, so a copy of the database signs nobody in; token hashes are compared in constant time.

#include <string>
#include <string_view>

namespace games {

class Secrets {
public:
    // Starts libsodium; false when it cannot (no entropy source).
    static bool Start();

    static std::string HashPassword(std::string_view password);
    static bool PasswordMatches(std::string_view password, const std::string& hash);

    // A fresh token as 64 lowercase hex digits.
    static std::string NewToken();
    // The raw 32-byte SHA-256 of a token's text.
    static std::string TokenHash(std::string_view token);
    static bool SameHash(const std::string& a, const std::string& b);

    // A fresh run id (32 hex digits) and a run seed (31 bits, as the game's --seed takes it).
    static std::string NewRunId();
    static long long NewSeed();

    static std::string Hex(std::string_view bytes);
};

} // namespace games

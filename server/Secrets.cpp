/*
 * Wraps the libsodium calls for hashing, random bytes and comparison in static functions that keep
 * no state. Start has to succeed before the others are used. New tokens and run ids are random
 * bytes passed through Hex, and TokenHash works on that hex text, not on the bytes behind it.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace games {

bool Secrets::Start() {
    return sodium_init() >= 0;
}

std::string Secrets::HashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    // The result string carries the salt and the cost settings, so hashes made earlier still
    // verify if these limits change.
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return hash;
}

bool Secrets::PasswordMatches(std::string_view password, const std::string& hash) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Secrets::Hex(std::string_view bytes) {
    // Two digits per byte and a closing zero: 32 bytes need 65 characters, of which 64 are
    // returned.
    std::vector<char> text(bytes.size() * 2 + 1);
    sodium_bin2hex(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    return std::string(text.data(), bytes.size() * 2);
}

std::string Secrets::NewToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string Secrets::TokenHash(std::string_view token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    // The explicit length matters, since a digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool Secrets::SameHash(const std::string& a, const std::string& b) {
    // sodium_memcmp reads a.size() bytes of both, so the lengths must be equal first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Secrets::NewRunId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

long long Secrets::NewSeed() {
    // Clearing the top bit of 32 leaves 0 to 2147483647.
    return static_cast<long long>(randombytes_random() & 0x7FFFFFFFu);
}

} // namespace games

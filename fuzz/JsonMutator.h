#pragma once
// Structure-aware mutation for the fuzz targets whose input is JSON: instead of flipping bytes,
// which mostly breaks the syntax and never gets past the parser, it changes one value of a
// document that parses: a number to one at the edge of what the game's fields hold, a value to
// another type or to a copy of another value of the same document, a key dropped or renamed, a
// node wrapped one level deeper. libFuzzer's own byte mutations still run on the rest.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>

class JsonMutator {
public:
    // Changes one node of the document, chosen at random.
    static void Mutate(nlohmann::json& document, std::mt19937& random);

    // The libFuzzer custom mutator body: parses data[0, size) as one document, mutates it and
    // writes it back if it fits in maxSize; otherwise (or when it does not parse) leaves the
    // work to libFuzzer's own mutations. Returns the new size.
    static size_t MutateBytes(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
};

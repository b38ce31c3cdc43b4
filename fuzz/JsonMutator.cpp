/*
 * Mutates JSON input for a fuzzer while keeping it parseable. MutateBytes parses the bytes, has
 * Mutate change one node picked from the list Collect builds, and writes the text back. When the
 * structured path is not taken, does not parse or gives too long a text, libFuzzer's own mutator
 * gets the untouched input. All choices come from one generator seeded by the caller.
 */
#include "JsonMutator.h"

#include "engine/base/JsonText.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using nlohmann::json;

// Every node of the document, parents before children.
void Collect(json& node, std::vector<json*>& out) {
    // An explicit stack: a fuzzed document may be deep.
    std::vector<json*> pending{&node};
    // The cap bounds the work on a huge document; nodes beyond it cannot be picked. The root is
    // taken first, so the list is never empty.
    while (!pending.empty() && out.size() < 4096) {
        json* n = pending.back();
        pending.pop_back();
        out.push_back(n);
        if (n->is_structured()) {
            for (auto& child : *n) {
                pending.push_back(&child);
            }
        }
    }
}

json EdgeNumber(std::mt19937& random) {
    static const std::vector<json> edges = {
        0,
        -1,
        1,
        2147483647,
        2147483648.0,
        -2147483648LL,
        -2147483649LL,
        9223372036854775807LL,
        json::parse("9223372036854775808"),
        json::parse("18446744073709551615"),
        9.2233720368547758e18,
        -9.2233720368547758e18,
        3.4028234663852886e38,
        3.5e38,
        -3.5e38,
        1e300,
        -1e300,
        1.7976931348623157e308,
        1e-30,
        1e-300,
        4.9e-324,
        -0.0,
        0.5,
        0.001,
        0.1,
        1e30,
    };
    return edges[random() % edges.size()];
}

} // namespace

void JsonMutator::Mutate(json& document, std::mt19937& random) {
    std::vector<json*> nodes;
    Collect(document, nodes);
    // One change per call: it can free nodes that other pointers in the list still refer to.
    json& node = *nodes[random() % nodes.size()];
    switch (random() % 9) {
    case 0:
    case 1:
        node = EdgeNumber(random);
        break;
    case 2: {
        // A copy of another node: names, types and shapes that exist elsewhere in the file.
        const json copy = *nodes[random() % nodes.size()];
        node = copy;
        break;
    }
    case 3: {
        static const json others[] = {nullptr, true, false, "", "x", json::array(), json::object()};
        node = others[random() % std::size(others)];
        break;
    }
    case 4:
        // A node of the wrong type or an empty one stays as it is, here and in the cases below
        // that test for it.
        if (node.is_object() && !node.empty()) {
            auto it = node.begin();
            std::advance(it, random() % node.size());
            node.erase(it);
        }
        break;
    case 5:
        if (node.is_object() && !node.empty()) {
            auto it = node.begin();
            std::advance(it, random() % node.size());
            json value = *it;
            // Key and value are copied out before the erase invalidates the iterator. "speed"
            // becomes "spee" and an empty key becomes "x"; if the new name is already there, its
            // value is overwritten.
            const std::string key = it.key();
            node.erase(it);
            node[key.empty() ? "x" : key.substr(0, key.size() - 1)] = std::move(value);
        }
        break;
    case 6:
        if (node.is_array() && !node.empty()) {
            const json copy = node[random() % node.size()];
            node.push_back(copy);
        }
        break;
    case 7:
        // 5 becomes [5] or {"children": [5]}.
        node =
            random() % 2 ? json::array({node}) : json::object({{"children", json::array({node})}});
        break;
    default:
        if (node.is_string()) {
            std::string text = node.get<std::string>();
            if (!text.empty()) {
                // Gives a character from 'A' to 'z'. Inside a multi-byte character this breaks the
                // UTF-8, which the dump in MutateBytes replaces.
                text[random() % text.size()] = static_cast<char>('A' + random() % 58);
            }
            node = text;
        } else if (node.is_number()) {
            // The result is a double even for an integer: 5 becomes -5.0 or 5e10. 1e300 times 1e10
            // overflows to infinity, which is dumped as null.
            node = node.get<double>() * (random() % 2 ? -1.0 : 1e10);
        }
        break;
    }
}

size_t JsonMutator::MutateBytes(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::mt19937 random(seed);
    if (random() % 4 != 0) {
        // Bounded in depth, so writing it back cannot recurse too deep.
        auto parsed = engine::JsonText::Parse({reinterpret_cast<const char*>(data), size});
        if (parsed) {
            json& document = *parsed;
            Mutate(document, random);
            // Invalid UTF-8 cannot come out of a parsed document, but a dump never throws here.
            const std::string text = document.dump(-1, ' ', false, json::error_handler_t::replace);
            // Nothing has been written to data yet, so a text that is too long can still fall
            // through with the input intact.
            if (text.size() <= maxSize) {
                std::memcpy(data, text.data(), text.size());
                return text.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// Feeds arbitrary text to the headless runner's script parser. A script may be refused with an
// error; a crash, a sanitizer report, an exception escaping or a hang is a finding. A script
// that parses must write back line by line to the same commands. The mutator changes values
// of one line at a time in lines that parse (JsonMutator).

#include "JsonMutator.h"

#include "engine/platform/Script.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto script = engine::Script::Parse(text, "fuzz.jsonl");
    if (!script) {
        if (script.error().Message().empty()) __builtin_trap();
        return 0;
    }
    std::string again;
    for (const engine::ScriptCommand& command : script->Commands()) {
        again += engine::Script::Line(command) + "\n";
    }
    const auto reread = engine::Script::Parse(again, "again.jsonl");
    if (!reread || reread->Commands().size() != script->Commands().size()) __builtin_trap();
    for (size_t i = 0; i < script->Commands().size(); ++i) {
        engine::ScriptCommand expected = script->Commands()[i];
        expected.line = static_cast<int>(i) + 1;
        if (!(reread->Commands()[i] == expected)) __builtin_trap();
    }
    return 0;
}

// Mutates one line of the script as a JSON document, or leaves it to libFuzzer.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    std::vector<std::string> lines;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (lines.empty()) {
        return JsonMutator::MutateBytes(data, size, maxSize, seed);
    }
    std::mt19937 random(seed);
    std::string& line = lines[random() % lines.size()];
    std::vector<uint8_t> bytes(line.begin(), line.end());
    bytes.resize(std::max<size_t>(bytes.size() * 2, 64));
    bytes.resize(JsonMutator::MutateBytes(bytes.data(), line.size(), bytes.size(), random()));
    line.assign(bytes.begin(), bytes.end());
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\n";
    }
    if (text.size() > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

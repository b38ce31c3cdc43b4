// Feeds arbitrary bytes to the save file reader. Any input may be refused with SaveFileError;
// anything else escaping, a sanitizer report, or a hang is a finding. Whatever does load must be
// a record that the writer writes and the reader reads back unchanged, with a name of valid UTF-8.

#include "state/SaveFileError.h"
#include "state/SaveFileReader.h"
#include "state/SaveFileWriter.h"
#include "state/Utf8Text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<PlayerData> record;
    try {
        record = SaveFileReader::Read({data, size});
    } catch (const SaveFileError&) {
        return 0;
    }
    if (!record) return 0;
    if (record->playername && !Utf8Text::IsValid(*record->playername)) __builtin_trap();
    std::optional<PlayerData> again = SaveFileReader::Read(SaveFileWriter::Write(*record));
    if (!again || !(*again == *record)) __builtin_trap();
    return 0;
}

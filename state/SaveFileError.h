#pragma once
// SaveFileError is what the save file's reader and writer throw: a file that does not parse as a
// save, a record that cannot be written, or a write that failed on disk. The message is one line
// that says what went wrong and, for a bad file, at which byte.

#include <stdexcept>

class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

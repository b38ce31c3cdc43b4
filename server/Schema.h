#pragma once
// The database schema as a list of numbered steps. Migrate applies the steps a database lacks,
// each in a transaction of its own that also records its number, under an advisory lock, so
// several servers starting at once against one database apply every step exactly once.

#include "server/Database.h"

namespace games {

class Schema {
public:
    // The number of the newest step.
    static int Latest();
    // Applies the missing steps; returns the version the database is at afterwards.
    static int Migrate(const Database& database);
};

} // namespace games

#pragma once
// The store's tables and the ordered migrations that build them. Version n is reached by
// running migrations 1..n in order, each in its own transaction; schema_version records the
// last one run.

#include "app/store/Sqlite.h"

namespace quavera::store {

inline constexpr int currentSchemaVersion = 7;

// 0 for a file with no tables at all; -1 for tables that are not a Quavera store.
int schemaVersion(Database& db);
// Runs the migrations after the file's version, up to target.
void migrateTo(Database& db, int target);

} // namespace quavera::store

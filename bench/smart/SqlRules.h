#pragma once
// The peer: smart playlists as other players evaluate theirs, each rule list one SQL query
// over a table of the songs in SQLite. Values go in as bound parameters.

#include "app/smart/SmartRules.h"
#include "app/store/Sqlite.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quavera::bench {

// A bound value: a number, or a text when isText.
struct SqlValue {
    SqlValue(std::int64_t n) : number(n) {}
    SqlValue(std::string t) : text(std::move(t)), isText(true) {}
    std::int64_t number = 0;
    std::string text;
    bool isText = false;
};

struct SqlQuery {
    std::string sql;
    std::vector<SqlValue> values;
};

// SELECT idx FROM songs ... for the rules, limit and checked songs; "Playlist is" reads the
// members table. Dates resolve against nowUnix.
SqlQuery sqlFor(const smart::SmartRules& rules, std::int64_t nowUnix);

// The songs table and the members table, empty.
void createTables(store::Database& db);

std::vector<std::int64_t> run(store::Database& db, const SqlQuery& query);

} // namespace quavera::bench

/*
 * Turns a smart playlist's rules into one SQLite query and runs it. sqlFor has Builder walk the
 * rule tree and write a condition, then wraps that in a SELECT with the checked test, order and
 * limit. Each placeholder is written in the same order as its value is stored, because run binds
 * values purely by position. The queries read the tables that createTables makes, so column names
 * must agree between the two.
 */
#include "SqlRules.h"

#include "app/smart/RulePrinter.h"
#include "app/smart/SmartFields.h"

namespace quavera::bench {
namespace {

using namespace smart;

// Null means the field has no column here. Playlist rules do not ask, since plain() answers them
// from the members table. A new field needs a case here and a column of the same name in
// createTables.
const char* column(std::uint32_t f) {
    switch (f) {
    case field::name:
        return "name";
    case field::album:
        return "album";
    case field::artist:
        return "artist";
    case field::genre:
        return "genre";
    case field::kind:
        return "kind";
    case field::comments:
        return "comments";
    case field::composer:
        return "composer";
    case field::albumArtist:
        return "album_artist";
    case field::bitRate:
        return "bit_rate";
    case field::sampleRate:
        return "sample_rate";
    case field::year:
        return "year";
    case field::trackNumber:
        return "track_number";
    case field::discNumber:
        return "disc_number";
    case field::size:
        return "size";
    case field::time:
        return "time";
    case field::rating:
        return "rating";
    case field::plays:
        return "plays";
    case field::skips:
        return "skips";
    case field::bpm:
        return "bpm";
    case field::dateAdded:
        return "date_added";
    case field::lastPlayed:
        return "last_played";
    case field::dateModified:
        return "date_modified";
    case field::lastSkipped:
        return "last_skipped";
    case field::checked:
        return "checked";
    case field::compilation:
        return "compilation";
    case field::purchased:
        return "purchased";
    case field::podcast:
        return "podcast";
    case field::mediaKind:
        return "media_kind";
    default:
        return nullptr;
    }
}

// Numbers are value plus offset. A date is either the marker Operand::now, which becomes the
// caller's time plus the offset, or a fixed date, shifted by macEpochOffset to the Unix seconds of
// the table. With date -2 and units 86400 the offset is -172800, two days back.
std::int64_t operand(const Operand& o, bool date, std::int64_t now) {
    const auto offset = o.date * static_cast<std::int64_t>(o.units);
    if (!date) {
        return static_cast<std::int64_t>(o.value) + offset;
    }
    if (o.value == Operand::now) {
        return now + offset;
    }
    return static_cast<std::int64_t>(o.value) + offset - macEpochOffset;
}

// Escapes the LIKE wildcards so they match themselves: 50%_a becomes 50\%\_a. The backslash needs
// escaping too, and the result only works with the ESCAPE clause that plain() writes.
std::string likeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

class Builder {
public:
    // A Builder serves one query, as text and values are only ever appended. list() and rule()
    // call each other to follow nested groups.
    explicit Builder(std::int64_t now) : now_(now) {}
    SqlQuery query;

    void list(const RuleList& rules) {
        // All of no rules is true and any of no rules is false; writing empty parentheses instead
        // would not be valid SQL.
        if (rules.rules.empty()) {
            query.sql += rules.conjunction == Conjunction::All ? "1" : "0";
            return;
        }
        // The parentheses keep nested AND and OR apart, and make the checked test that sqlFor
        // appends apply to the whole list: ((a) OR (b)) AND checked = 1.
        query.sql += "(";
        for (std::size_t i = 0; i < rules.rules.size(); ++i) {
            if (i) {
                query.sql += rules.conjunction == Conjunction::All ? " AND " : " OR ";
            }
            rule(rules.rules[i]);
        }
        query.sql += ")";
    }

private:
    void rule(const Rule& r) {
        if (r.isGroup()) {
            list(r.group.front());
            return;
        }
        // The negation wraps the whole positive test, so plain() needs to write only the positive
        // form.
        query.sql += action::isNegated(r.action) ? "NOT (" : "(";
        plain(r);
        query.sql += ")";
    }

    void bind(SqlValue v) { query.values.push_back(std::move(v)); }

    void plain(const Rule& r) {
        const ValueKind kind = fieldInfo(r.field)->kind;
        const std::uint32_t op = action::operatorOf(r.action);
        // The named playlist's songs must already be in members, or the rule finds none. The id is
        // cast to signed because SQLite integers are signed 64-bit; the rows must be stored with
        // the same cast.
        if (kind == ValueKind::Playlist) {
            query.sql += "idx IN (SELECT idx FROM members WHERE pid = ?)";
            bind(static_cast<std::int64_t>(r.from.value));
            return;
        }
        const std::string col = column(r.field);
        if (kind == ValueKind::Text) {
            const std::string text = utf8(r.text);
            if (op == action::is) {
                query.sql += "lower(" + col + ") = lower(?)";
                bind(text);
                return;
            }
            query.sql += col + " LIKE ? ESCAPE '\\'";
            const std::string like = likeText(text);
            // The wildcards are added after escaping, so they keep their meaning: contains 50%
            // binds %50\%%. An operator other than contains and startsWith is taken as ends with.
            bind(op == action::contains     ? "%" + like + "%"
                 : op == action::startsWith ? like + "%"
                                            : "%" + like);
            return;
        }
        const bool date = kind == ValueKind::Date;
        const std::int64_t from = operand(r.from, date, now_);
        const std::int64_t to = operand(r.to, date, now_);
        // Makes the test false instead of NULL for a missing value, so that NOT turns it into
        // true. Without it, a song never played would drop out of a negated last-played rule.
        query.sql += col + " IS NOT NULL AND ";
        switch (op) {
        case action::is:
            // A date matches the 86,400 seconds that begin at from, with the end excluded. The
            // value appears twice in the text and is therefore bound twice.
            query.sql += date ? col + " >= ? AND " + col + " < ? + 86400" : col + " = ?";
            bind(from);
            if (date) {
                bind(from);
            }
            return;
        case action::greaterThan:
        case action::lessThan:
            query.sql += col + (op == action::greaterThan ? " > ?" : " < ?");
            bind(from);
            return;
        case action::inRange:
            query.sql += col + " BETWEEN ? AND ?";
            // BETWEEN matches nothing when its first bound is the larger, so a range given as 10
            // to 5 is bound as 5 to 10.
            bind(std::min(from, to));
            bind(std::max(from, to));
            return;
        case action::inTheLast:
            query.sql += col + " >= ?";
            bind(from);
            return;
        default: // bitAnd
            // One shared bit is enough: a column value of 4 passes against 6, but 1 does not.
            query.sql += "(" + col + " & ?) != 0";
            bind(from);
        }
    }

    std::int64_t now_;
};

// reversed turns only the play count and the two date orders; names and ratings have a fixed
// direction. The default is a random order, so a limited query may select other songs each time.
std::string orderBy(const SmartInfo& info) {
    const char* way = info.reversed ? " ASC" : " DESC";
    switch (info.selectedBy) {
    case selectedBy::name:
        return "lower(name)";
    case selectedBy::album:
        return "lower(album)";
    case selectedBy::artist:
        return "lower(artist)";
    case selectedBy::genre:
        return "lower(genre)";
    case selectedBy::highestRating:
        return "rating DESC";
    case selectedBy::lowestRating:
        return "rating ASC";
    case selectedBy::mostOftenPlayed:
        return std::string("plays") + way;
    case selectedBy::recentlyPlayed:
        return std::string("last_played") + way;
    case selectedBy::recentlyAdded:
        return std::string("date_added") + way;
    default:
        return "random()";
    }
}

} // namespace

SqlQuery sqlFor(const SmartRules& rules, std::int64_t nowUnix) {
    Builder where(nowUnix);
    if (rules.info.rulesEnabled) {
        where.list(rules.criteria);
    } else {
        where.query.sql = "1";
    }
    // The checked test adds no placeholder, so the stored values still line up.
    SqlQuery q = std::move(where.query);
    if (rules.info.matchOnlyChecked) {
        q.sql += " AND checked = 1";
    }
    if (!rules.info.limitEnabled) {
        q.sql = "SELECT idx FROM songs WHERE " + q.sql;
        return q;
    }
    const std::string order = orderBy(rules.info);
    const std::int64_t n = rules.info.limitValue;
    switch (rules.info.limitUnit) {
    case LimitUnit::Items:
        q.sql = "SELECT idx FROM songs WHERE " + q.sql + " ORDER BY " + order + " LIMIT ?";
        // LIMIT holds the last placeholder of the text, so its value goes last.
        q.values.push_back(n);
        return q;
    default: {
        const bool bytes =
            rules.info.limitUnit == LimitUnit::MB || rules.info.limitUnit == LimitUnit::GB;
        // Converts the limit to the column's unit: 30 minutes are 1,800,000 ms, 100 MB are
        // 104,857,600 bytes. The last arm handles GB.
        const std::int64_t allowed = rules.info.limitUnit == LimitUnit::Minutes ? n * 60000
                                     : rules.info.limitUnit == LimitUnit::Hours ? n * 3600000
                                     : rules.info.limitUnit == LimitUnit::MB    ? n << 20
                                                                                : n << 30;
        // Sums size or time along the order and keeps songs while the running total fits: 5, 4 and
        // 3 under a limit of 9 total 5, 9 and 12, so two stay. ROWS matters, as the default frame
        // would give tied songs one shared total. The condition filters before the sum, so other
        // songs use up no room.
        q.sql = std::string("SELECT idx FROM (SELECT idx, SUM(") + (bytes ? "size" : "time") +
                ") OVER (ORDER BY " + order +
                " ROWS UNBOUNDED PRECEDING) AS total FROM songs WHERE " + q.sql +
                ") WHERE total <= ?";
        q.values.push_back(allowed);
        return q;
    }
    }
}

void createTables(store::Database& db) {
    db.exec("CREATE TABLE songs (idx INTEGER PRIMARY KEY, name TEXT, album TEXT, artist TEXT,"
            " genre TEXT, kind TEXT, comments TEXT, composer TEXT, album_artist TEXT,"
            " bit_rate INTEGER, sample_rate INTEGER, year INTEGER, track_number INTEGER,"
            " disc_number INTEGER, size INTEGER, time INTEGER, rating INTEGER, plays INTEGER,"
            " skips INTEGER, bpm INTEGER, date_added INTEGER, last_played INTEGER,"
            " date_modified INTEGER, last_skipped INTEGER, checked INTEGER,"
            " compilation INTEGER, purchased INTEGER, podcast INTEGER, media_kind INTEGER)");
    // The key allows a song once per playlist, so inserts that may repeat a pair must ignore
    // conflicts.
    db.exec("CREATE TABLE members (pid INTEGER, idx INTEGER, PRIMARY KEY (pid, idx))");
}

// SQLite counts parameters from 1, hence i + 1. A statement without result rows, such as an
// INSERT, still runs through step() and returns an empty list.
std::vector<std::int64_t> run(store::Database& db, const SqlQuery& query) {
    store::Statement statement(db, query.sql);
    for (std::size_t i = 0; i < query.values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const SqlValue& v = query.values[i];
        if (v.isText) {
            statement.bind(index, v.text);
        } else {
            statement.bind(index, v.number);
        }
    }
    std::vector<std::int64_t> rows;
    while (statement.step()) {
        rows.push_back(statement.integer(0));
    }
    return rows;
}

} // namespace quavera::bench

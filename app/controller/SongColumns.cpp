// The song table's columns a user shows or hides from the header's menu: those of the
// window layout and those read from the library file's own keys.
#include "app/controller/Controller.h"
#include "app/controller/PropertyVariant.h"
#include "app/ui/MyTableView.h"

#include <QDateTime>
#include <QLocale>

namespace quavera {

namespace {

struct OptionalColumn {
    const char* key;
    const char* title;
    int width;
    std::function<QString(const QVariant&)> formatter;
};

double numberIn(const QVariant& v) {
    return numberOf(propertyFromVariant(v)).real();
}

// Zero is "not given" for these numbers: no year 0, no disc 0.
QString wholeNumber(const QVariant& v) {
    const double n = numberIn(v);
    return n == 0 ? QString() : QLocale().toString(static_cast<qlonglong>(n));
}

// Years are written without a thousands separator.
QString year(const QVariant& v) {
    const double n = numberIn(v);
    return n == 0 ? QString() : QString::number(static_cast<qlonglong>(n));
}

QString withUnit(const QVariant& v, const char* unit) {
    const QString n = wholeNumber(v);
    return n.isEmpty() ? n : n + QLatin1Char(' ') + QLatin1String(unit);
}

// Dates in the user's own way of writing them.
QString localDate(const QVariant& v) {
    const double seconds = numberIn(v);
    if (seconds == 0)
        return {};
    const QDateTime at = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds)).toLocalTime();
    return QLocale().toString(at, QLocale::ShortFormat);
}

std::vector<OptionalColumn> fileColumns() {
    return {
        {"Genre", "Genre", 100, {}},
        {"Year", "Year", 50, year},
        {"Track Number", "Track", 50, wholeNumber},
        {"Disc Number", "Disc", 44, wholeNumber},
        {"Composer", "Composer", 120, {}},
        {"Album Artist", "Album Artist", 120, {}},
        {"Kind", "Kind", 120, {}},
        {"Bit Rate", "Bit Rate", 70, [](const QVariant& v) { return withUnit(v, "kbps"); }},
        {"Sample Rate", "Sample Rate", 80, [](const QVariant& v) { return withUnit(v, "Hz"); }},
        {"Play Count", "Plays", 44, wholeNumber},
        {"Play Date UTC", "Last Played", 120, localDate},
        {"Date Added", "Date Added", 120, localDate},
        {"Comments", "Comments", 150, {}},
    };
}

} // namespace

void Controller::addOptionalColumns() {
    for (const char* shown : {"artist", "album", "time", "size", "rating", "fpath"})
        if (auto column = mainList->tableColumnWithIdentifier(QString::fromLatin1(shown)))
            optionalColumns_.push_back(column);
    for (const OptionalColumn& c : fileColumns()) {
        auto column = std::make_shared<TableColumn>();
        column->identifier = QString::fromLatin1(c.key);
        column->title = QString::fromLatin1(c.title);
        column->width = c.width;
        column->formatter = c.formatter;
        optionalColumns_.push_back(std::move(column));
    }
}

} // namespace quavera

/*
 * Translates browser fields and pane choices to short texts and back, with nullopt for a text that
 * stands for neither.
 */
#include "app/browse/BrowseNames.h"

#include <array>
#include <utility>

namespace quavera {

namespace {
const std::array<std::pair<BrowseField, const char*>, 5> kNames{{
    {BrowseField::Genre, "genre"},
    {BrowseField::Grouping, "grouping"},
    {BrowseField::Composer, "composer"},
    {BrowseField::Artist, "artist"},
    {BrowseField::Album, "album"},
}};
} // namespace

QString fieldName(BrowseField field) {
    for (const auto& [f, name] : kNames) {
        if (f == field) {
            return QString::fromLatin1(name);
        }
    }
    // A field missing from kNames gives a null string, which fieldNamed does not find either.
    return {};
}

std::optional<BrowseField> fieldNamed(const QString& name) {
    for (const auto& [f, n] : kNames) {
        if (name == QLatin1String(n)) {
            return f;
        }
    }
    return std::nullopt;
}

QString choiceText(const PaneValue& value) {
    switch (value.kind) {
    case PaneValue::Kind::Compilations:
        return QStringLiteral("c");
    case PaneValue::Kind::Unknown:
        return QStringLiteral("u");
    case PaneValue::Kind::Text:
        break;
    }
    // The prefix keeps texts apart from the two special kinds: a genre called "c" is written "tc",
    // not "c".
    return QStringLiteral("t") + QString::fromStdString(value.text);
}

std::optional<PaneValue> choiceFromText(const QString& text) {
    if (text == QLatin1String("c")) {
        return PaneValue{PaneValue::Kind::Compilations, {}};
    }
    if (text == QLatin1String("u")) {
        return PaneValue{PaneValue::Kind::Unknown, {}};
    }
    // A bare "t" is refused: an empty text is not a Text choice, as paneValueOf reports it as
    // Unknown.
    if (text.startsWith(QLatin1Char('t')) && text.size() > 1) {
        return PaneValue{PaneValue::Kind::Text, text.mid(1).toStdString()};
    }
    return std::nullopt;
}

} // namespace quavera

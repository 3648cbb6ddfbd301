/*
 * Maps each piece of view state to a settings key, with most getters reading the settings anew on
 * every call. Sorts are the exception: they are loaded into a map at construction, answered from
 * it, and written back as a whole array when one changes. Window geometry is kept under a key per
 * scale factor, with a fallback to other factors. Getters turn missing values into an empty value,
 * a default or nullopt, so a first run needs no special path.
 */
#include "app/controller/ViewState.h"

#include "platform/core/Defaults.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace quavera {

namespace {
// These strings are the stored format: renaming one orphans what users already have under it.
const QString kShownWindow = QStringLiteral("QuaveraShownWindow");
const QString kMainWindowGeometry = QStringLiteral("QuaveraMainWindowGeometry");
const QString kMiniPlayerGeometry = QStringLiteral("QuaveraMiniPlayerGeometry");
const QString kSongTableColumns = QStringLiteral("QuaveraSongTableColumns");
const QString kSongTableFont = QStringLiteral("QuaveraSongTableFont");
const QString kTexturedBackground = QStringLiteral("QuaveraTexturedBackground");
const QString kVolume = QStringLiteral("QuaveraVolume");
const QString kSelectedSource = QStringLiteral("QuaveraSelectedSource");
const QString kSourceSorts = QStringLiteral("QuaveraSourceSorts");
// This and the next two name fields inside one entry of the sorts array, not keys of their own.
const QString kSource = QStringLiteral("source");
const QString kColumn = QStringLiteral("column");
const QString kAscending = QStringLiteral("ascending");
// The one sort kept before each source kept its own: the selected source's.
const QString kSortColumn = QStringLiteral("QuaveraSortColumn");
const QString kSortAscending = QStringLiteral("QuaveraSortAscending");
const QString kColumnBrowserShown = QStringLiteral("QuaveraColumnBrowserShown");
const QString kColumnBrowserPanes = QStringLiteral("QuaveraColumnBrowserPanes");
// A prefix: the field name is appended, so "genre" is kept under
// "QuaveraColumnBrowserChoices/genre".
const QString kColumnBrowserChoices = QStringLiteral("QuaveraColumnBrowserChoices/");
const QString kAlbumsShown = QStringLiteral("QuaveraAlbumsShown");
const QString kAlbumCoverSide = QStringLiteral("QuaveraAlbumCoverSide");
const QString kMiniPlayer = QStringLiteral("mini");
const QString kMainWindow = QStringLiteral("main");
// The factors a desktop offers, nearest first after the one asked for.
constexpr double kScaleFactors[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
} // namespace

// A factor of zero or less, or NaN, counts as 1.0, so geometry keys are always built from a
// positive number. Construction may also write: readSorts moves an old single sort over and
// removes its keys.
ViewState::ViewState(Defaults& defaults, double scaleFactor)
    : defaults_(defaults), scaleFactor_(scaleFactor > 0 ? scaleFactor : 1.0) {
    readSorts();
}

ViewState::Window ViewState::shownWindow() const {
    // Any value other than "mini", including none at all, means the main window.
    return defaults_.objectForKey(kShownWindow).toString() == kMiniPlayer ? Window::MiniPlayer
                                                                          : Window::Main;
}

void ViewState::setShownWindow(Window window) {
    defaults_.setObjectForKey(window == Window::MiniPlayer ? kMiniPlayer : kMainWindow,
                              kShownWindow);
}

QString ViewState::geometryKey(Window window, double scaleFactor) const {
    const QString base = window == Window::Main ? kMainWindowGeometry : kMiniPlayerGeometry;
    // The usual factor keeps the key geometry was kept under before factors had their own.
    if (scaleFactor == 1.0)
        return base;
    // The factor becomes a whole percentage: 1.25 gives "@125". Rounding keeps floating-point
    // noise out of the key, so 1.1 times 100 still gives "@110".
    return base + QStringLiteral("@") + QString::number(std::lround(scaleFactor * 100));
}

QByteArray ViewState::geometry(Window window) const {
    // Validity is tested rather than emptiness, so an empty geometry kept for this factor still
    // counts and stops the search.
    const QVariant own = defaults_.objectForKey(geometryKey(window, scaleFactor_));
    if (own.isValid())
        return own.toByteArray();
    // A first run at this factor starts from what another one kept; the window system fits it
    // to the screen.
    for (const double factor : kScaleFactors) {
        // The list is walked from 1.0 upwards and the first hit wins: at 2.0, with geometry kept
        // for 1.0 and 1.5, the one for 1.0 is returned. It is not copied to this factor's key;
        // that happens when setGeometry is next called.
        const QVariant other = defaults_.objectForKey(geometryKey(window, factor));
        if (other.isValid())
            return other.toByteArray();
    }
    return {};
}

void ViewState::setGeometry(Window window, const QByteArray& geometry) {
    defaults_.setObjectForKey(geometry, geometryKey(window, scaleFactor_));
}

QStringList ViewState::songTableColumns() const {
    return defaults_.objectForKey(kSongTableColumns).toStringList();
}

void ViewState::setSongTableColumns(const QStringList& layout) {
    defaults_.setObjectForKey(layout, kSongTableColumns);
}

QString ViewState::songTableFont() const {
    return defaults_.objectForKey(kSongTableFont).toString();
}

void ViewState::setSongTableFont(const QString& font) {
    // Removing the key makes the getter return an empty string again, which stands for the
    // desktop's font.
    if (font.isEmpty())
        defaults_.removeObjectForKey(kSongTableFont);
    else
        defaults_.setObjectForKey(font, kSongTableFont);
}

bool ViewState::texturedBackground() const {
    return defaults_.boolForKey(kTexturedBackground);
}

void ViewState::setTexturedBackground(bool textured) {
    defaults_.setObjectForKey(textured, kTexturedBackground);
}

std::optional<float> ViewState::volume() const {
    bool isNumber = false;
    const double level = defaults_.objectForKey(kVolume).toDouble(&isNumber);
    // A missing value fails the conversion and gives nullopt, so "never set" is not mistaken for
    // silence. NaN has to be caught here because clamp would let it through; a finite 1.7 becomes
    // 1.0.
    if (!isNumber || !std::isfinite(level))
        return std::nullopt;
    return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

void ViewState::setVolume(float level) {
    defaults_.setObjectForKey(static_cast<double>(level), kVolume);
}

std::optional<std::uint64_t> ViewState::selectedSource() const {
    bool isNumber = false;
    // Read as base 16 to match setSelectedSource: 255 is kept as "ff". As text, the full unsigned
    // 64-bit range survives. A missing key gives an empty string, which fails to parse and returns
    // nullopt.
    const std::uint64_t id =
        defaults_.objectForKey(kSelectedSource).toString().toULongLong(&isNumber, 16);
    return isNumber ? std::optional<std::uint64_t>(id) : std::nullopt;
}

void ViewState::setSelectedSource(std::optional<std::uint64_t> persistentID) {
    if (persistentID)
        defaults_.setObjectForKey(QString::number(*persistentID, 16), kSelectedSource);
    else
        defaults_.removeObjectForKey(kSelectedSource);
}

std::optional<SortDescriptor> ViewState::sortOf(std::uint64_t persistentID) const {
    const auto kept = sorts_.find(persistentID);
    return kept != sorts_.end() ? std::optional<SortDescriptor>(kept->second) : std::nullopt;
}

void ViewState::setSortOf(std::uint64_t persistentID, const SortDescriptor& sort) {
    // Zero and an empty key are refused here just as readSorts skips them, so the map holds only
    // entries that survive a restart. An unchanged sort returns early and spares rewriting the
    // whole array.
    if (persistentID == 0 || sort.key.empty() || sortOf(persistentID) == sort)
        return;
    sorts_[persistentID] = sort;
    writeSorts();
}

void ViewState::readSorts() {
    QSettings& settings = defaults_.settings();
    const int count = settings.beginReadArray(kSourceSorts);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        bool isNumber = false;
        const std::uint64_t id = settings.value(kSource).toString().toULongLong(&isNumber, 16);
        const std::string column = settings.value(kColumn).toString().toStdString();
        // Damaged entries are skipped one by one without losing the rest. A missing direction
        // means ascending, and if an id occurs twice the later entry wins.
        if (isNumber && id != 0 && !column.empty())
            sorts_[id] = {column, settings.value(kAscending, true).toBool()};
    }
    // Until the array is closed, QSettings resolves keys inside it, so this must come before the
    // top-level keys are used.
    settings.endArray();
    const QString legacy = defaults_.objectForKey(kSortColumn).toString();
    const std::optional<std::uint64_t> selected = selectedSource();
    // The old sort goes to the selected source only if that has none of its own. An old "artist"
    // with no direction kept becomes artist ascending. setSortOf writes the array at once, before
    // the old keys are removed below.
    if (!legacy.isEmpty() && selected && !sorts_.contains(*selected)) {
        const QVariant ascending = defaults_.objectForKey(kSortAscending);
        setSortOf(*selected, {legacy.toStdString(), !ascending.isValid() || ascending.toBool()});
    }
    // Removed even when the old sort was not taken over, so it cannot turn up later on a source
    // selected by then.
    defaults_.removeObjectForKey(kSortColumn);
    defaults_.removeObjectForKey(kSortAscending);
}

void ViewState::writeSorts() {
    QSettings& settings = defaults_.settings();
    // Clears the previous array first, so no entries from an earlier, longer one remain behind the
    // new ones.
    settings.remove(kSourceSorts);
    settings.beginWriteArray(kSourceSorts, static_cast<int>(sorts_.size()));
    int i = 0;
    for (const auto& [id, sort] : sorts_) {
        settings.setArrayIndex(i++);
        // Base 16 again, as readSorts parses it; the two must change together.
        settings.setValue(kSource, QString::number(id, 16));
        settings.setValue(kColumn, QString::fromStdString(sort.key));
        settings.setValue(kAscending, sort.ascending);
    }
    settings.endArray();
    defaults_.keep();
}

bool ViewState::columnBrowserShown() const {
    return defaults_.boolForKey(kColumnBrowserShown);
}

void ViewState::setColumnBrowserShown(bool shown) {
    defaults_.setObjectForKey(shown, kColumnBrowserShown);
}

QStringList ViewState::columnBrowserPanes() const {
    // A missing key and a kept empty list both read as an empty list.
    return defaults_.objectForKey(kColumnBrowserPanes).toStringList();
}

void ViewState::setColumnBrowserPanes(const QStringList& fields) {
    defaults_.setObjectForKey(fields, kColumnBrowserPanes);
}

QStringList ViewState::columnBrowserChoices(const QString& field) const {
    return defaults_.objectForKey(kColumnBrowserChoices + field).toStringList();
}

void ViewState::setColumnBrowserChoices(const QString& field, const QStringList& choices) {
    defaults_.setObjectForKey(choices, kColumnBrowserChoices + field);
}

bool ViewState::albumsShown() const {
    return defaults_.boolForKey(kAlbumsShown);
}

void ViewState::setAlbumsShown(bool shown) {
    defaults_.setObjectForKey(shown, kAlbumsShown);
}

int ViewState::albumCoverSide() const {
    // A missing or non-numeric value comes out as 0. Unlike the volume, the side is not clamped
    // here.
    return defaults_.objectForKey(kAlbumCoverSide).toInt();
}

void ViewState::setAlbumCoverSide(int side) {
    defaults_.setObjectForKey(side, kAlbumCoverSide);
}

} // namespace quavera

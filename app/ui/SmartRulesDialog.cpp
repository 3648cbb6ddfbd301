/*
 * Shows a smart playlist's rules as rows of controls that write each edit straight into the
 * dialog's own draft_, from which the rows are then built again. The constructor lays out the
 * fixed parts, then rebuildRules() walks the draft through addGroup(), makeRow() and
 * addValueEditors(), giving one row per rule and one frame per nested group. A rule is addressed
 * by its path of indexes from the top-level group, and the controls capture that path, so adding,
 * removing or reshaping a rule here is followed by a full rebuild. Object names made of a role and
 * a path carry the keyboard focus from the old rows to the new ones.
 */
#include "app/ui/SmartRulesDialog.h"

#include "app/smart/RulePrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <utility>

namespace quavera {

using namespace smart;

namespace {

// Pairs a stored value with the text of its entry in a combo box. The boxes filled from these
// tables carry the id as item data, so entries can be reordered without changing what a choice
// writes to the draft.
struct Titled {
    std::uint32_t id;
    const char* title;
};

// The fields offered, in the order the editor lists them.
constexpr Titled fieldTitles[] = {
    {field::album, QT_TRANSLATE_NOOP("SmartRulesDialog", "Album")},
    {field::albumArtist, QT_TRANSLATE_NOOP("SmartRulesDialog", "Album Artist")},
    {field::artist, QT_TRANSLATE_NOOP("SmartRulesDialog", "Artist")},
    {field::bitRate, QT_TRANSLATE_NOOP("SmartRulesDialog", "Bit Rate")},
    {field::bpm, QT_TRANSLATE_NOOP("SmartRulesDialog", "BPM")},
    {field::checked, QT_TRANSLATE_NOOP("SmartRulesDialog", "Checked")},
    {field::comments, QT_TRANSLATE_NOOP("SmartRulesDialog", "Comments")},
    {field::compilation, QT_TRANSLATE_NOOP("SmartRulesDialog", "Compilation")},
    {field::composer, QT_TRANSLATE_NOOP("SmartRulesDialog", "Composer")},
    {field::dateAdded, QT_TRANSLATE_NOOP("SmartRulesDialog", "Date Added")},
    {field::dateModified, QT_TRANSLATE_NOOP("SmartRulesDialog", "Date Modified")},
    {field::discNumber, QT_TRANSLATE_NOOP("SmartRulesDialog", "Disc Number")},
    {field::genre, QT_TRANSLATE_NOOP("SmartRulesDialog", "Genre")},
    {field::grouping, QT_TRANSLATE_NOOP("SmartRulesDialog", "Grouping")},
    {field::kind, QT_TRANSLATE_NOOP("SmartRulesDialog", "Kind")},
    {field::lastPlayed, QT_TRANSLATE_NOOP("SmartRulesDialog", "Last Played")},
    {field::lastSkipped, QT_TRANSLATE_NOOP("SmartRulesDialog", "Last Skipped")},
    {field::mediaKind, QT_TRANSLATE_NOOP("SmartRulesDialog", "Media Kind")},
    {field::name, QT_TRANSLATE_NOOP("SmartRulesDialog", "Name")},
    {field::playlist, QT_TRANSLATE_NOOP("SmartRulesDialog", "Playlist")},
    {field::plays, QT_TRANSLATE_NOOP("SmartRulesDialog", "Plays")},
    {field::podcast, QT_TRANSLATE_NOOP("SmartRulesDialog", "Podcast")},
    {field::purchased, QT_TRANSLATE_NOOP("SmartRulesDialog", "Purchased")},
    {field::rating, QT_TRANSLATE_NOOP("SmartRulesDialog", "Rating")},
    {field::sampleRate, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sample Rate")},
    {field::size, QT_TRANSLATE_NOOP("SmartRulesDialog", "Size (bytes)")},
    {field::skips, QT_TRANSLATE_NOOP("SmartRulesDialog", "Skips")},
    {field::sortAlbum, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Album")},
    {field::sortAlbumArtist, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Album Artist")},
    {field::sortArtist, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Artist")},
    {field::sortComposer, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Composer")},
    {field::sortName, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Name")},
    {field::sortShow, QT_TRANSLATE_NOOP("SmartRulesDialog", "Sort Show")},
    {field::time, QT_TRANSLATE_NOOP("SmartRulesDialog", "Time (ms)")},
    {field::trackNumber, QT_TRANSLATE_NOOP("SmartRulesDialog", "Track Number")},
    {field::year, QT_TRANSLATE_NOOP("SmartRulesDialog", "Year")},
};

// The first entry is also the fallback: addChoice() writes music into a rule whose value matches
// none of these.
constexpr Titled mediaKindTitles[] = {
    {mediaKind::music, QT_TRANSLATE_NOOP("SmartRulesDialog", "Music")},
    {mediaKind::movie, QT_TRANSLATE_NOOP("SmartRulesDialog", "Movie")},
    {mediaKind::podcast, QT_TRANSLATE_NOOP("SmartRulesDialog", "Podcast")},
    {mediaKind::audiobook, QT_TRANSLATE_NOOP("SmartRulesDialog", "Audiobook")},
    {mediaKind::musicVideo, QT_TRANSLATE_NOOP("SmartRulesDialog", "Music Video")},
    {mediaKind::tvShow, QT_TRANSLATE_NOOP("SmartRulesDialog", "TV Show")},
};

constexpr Titled lastUnitTitles[] = {
    {units::day, QT_TRANSLATE_NOOP("SmartRulesDialog", "days")},
    {units::week, QT_TRANSLATE_NOOP("SmartRulesDialog", "weeks")},
    {units::month, QT_TRANSLATE_NOOP("SmartRulesDialog", "months")},
};

// The ids are LimitUnit values cast to plain numbers to fit Titled; makeLimitRow() casts the
// chosen one back.
constexpr Titled limitUnitTitles[] = {
    {static_cast<std::uint32_t>(LimitUnit::Items), QT_TRANSLATE_NOOP("SmartRulesDialog", "songs")},
    {static_cast<std::uint32_t>(LimitUnit::Minutes),
     QT_TRANSLATE_NOOP("SmartRulesDialog", "minutes")},
    {static_cast<std::uint32_t>(LimitUnit::Hours), QT_TRANSLATE_NOOP("SmartRulesDialog", "hours")},
    {static_cast<std::uint32_t>(LimitUnit::MB), QT_TRANSLATE_NOOP("SmartRulesDialog", "MB")},
    {static_cast<std::uint32_t>(LimitUnit::GB), QT_TRANSLATE_NOOP("SmartRulesDialog", "GB")},
};

// What a limit keeps first; the second of a pair is iTunes' "reversed" byte.
struct Order {
    std::uint32_t by;
    bool reversed;
    const char* title;
};
// The handler in makeLimitRow() uses the box's index directly as an index into this array, so the
// box must get one item per entry, in this order. Index 9, for one, is "most often played" and
// index 10 its reverse, with the same `by` and only the flag changed.
constexpr Order orders[] = {
    {selectedBy::random, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "random")},
    {selectedBy::name, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "name")},
    {selectedBy::album, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "album")},
    {selectedBy::artist, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "artist")},
    {selectedBy::genre, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "genre")},
    {selectedBy::highestRating, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "highest rating")},
    {selectedBy::lowestRating, false, QT_TRANSLATE_NOOP("SmartRulesDialog", "lowest rating")},
    {selectedBy::recentlyPlayed, false,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "most recently played")},
    {selectedBy::recentlyPlayed, true,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "least recently played")},
    {selectedBy::mostOftenPlayed, false,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "most often played")},
    {selectedBy::mostOftenPlayed, true,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "least often played")},
    {selectedBy::recentlyAdded, false,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "most recently added")},
    {selectedBy::recentlyAdded, true,
     QT_TRANSLATE_NOOP("SmartRulesDialog", "least recently added")},
};

// The kind matters for two operators only: GreaterThan on a date reads "is after" and LessThan "is
// before". The switch has no default, and a value outside its cases gives an empty string.
QString operatorTitle(Operator op, ValueKind kind) {
    const bool dates = kind == ValueKind::Date;
    switch (op) {
    case Operator::Is:
        return SmartRulesDialog::tr("is");
    case Operator::IsNot:
        return SmartRulesDialog::tr("is not");
    case Operator::Contains:
        return SmartRulesDialog::tr("contains");
    case Operator::DoesNotContain:
        return SmartRulesDialog::tr("does not contain");
    case Operator::StartsWith:
        return SmartRulesDialog::tr("starts with");
    case Operator::EndsWith:
        return SmartRulesDialog::tr("ends with");
    case Operator::GreaterThan:
        return dates ? SmartRulesDialog::tr("is after") : SmartRulesDialog::tr("is greater than");
    case Operator::LessThan:
        return dates ? SmartRulesDialog::tr("is before") : SmartRulesDialog::tr("is less than");
    case Operator::InRange:
        return SmartRulesDialog::tr("is in the range");
    case Operator::InTheLast:
        return SmartRulesDialog::tr("is in the last");
    case Operator::NotInTheLast:
        return SmartRulesDialog::tr("is not in the last");
    case Operator::IsTrue:
        return SmartRulesDialog::tr("is true");
    case Operator::IsFalse:
        return SmartRulesDialog::tr("is false");
    }
    return {};
}

// Indexes count from 0 but are shown from 1: the path {1, 0}, the first rule in a group that
// stands second, becomes "2.1". The same text goes into object names, so a change of format must
// keep different paths apart.
QString pathText(const SmartRulesDraft::Path& path) {
    QStringList parts;
    for (const std::size_t i : path)
        parts << QString::number(i + 1);
    return parts.join(QLatin1Char('.'));
}

// A field that fieldInfo() does not know is treated as a number, so a row can still pick operators
// and an editor for it.
ValueKind kindOf(std::uint32_t f) {
    const FieldInfo* info = fieldInfo(f);
    return info ? info->kind : ValueKind::Number;
}

// Days are kept as their midnight in UTC seconds, naming the date wherever the user is.
QDate dateOf(std::int64_t unixMidnight) {
    return QDateTime::fromSecsSinceEpoch(unixMidnight, Qt::UTC).date();
}
// The inverse of dateOf(): 1970-01-02 gives 86400, and 86400 gives that day back. Both must use
// UTC, since mixing in local time could move the day by one for users elsewhere.
std::int64_t midnightOf(QDate date) {
    return QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

// Index 0 means all and index 1 means any; the handlers connected to these boxes test for 1, so
// the order of the two items is fixed.
QComboBox* conjunctionBox(Conjunction now) {
    auto* box = new QComboBox;
    box->addItem(SmartRulesDialog::tr("all"));
    box->addItem(SmartRulesDialog::tr("any"));
    box->setCurrentIndex(now == Conjunction::Any ? 1 : 0);
    return box;
}

} // namespace

// Takes the draft by value and moves it in, so edits land in the dialog's copy. The buttons only
// end the dialog with accept() or reject(); neither undoes anything in draft_, so the dialog's
// result is what tells kept rules from discarded ones.
SmartRulesDialog::SmartRulesDialog(SmartRulesDraft draft, const QString& name,
                                   std::vector<PlaylistChoice> playlists, QWidget* parent)
    : QDialog(parent), draft_(std::move(draft)), playlists_(std::move(playlists)) {
    setWindowTitle(tr("Smart Playlist"));
    setAccessibleName(tr("Smart playlist rules"));
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(tr("&Name:"));
    nameField_ = new QLineEdit(name);
    nameField_->setObjectName(QStringLiteral("name"));
    nameField_->setAccessibleName(tr("Playlist name"));
    nameLabel->setBuddy(nameField_);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(nameField_, 1);
    layout->addLayout(nameRow);

    auto* matchRow = new QHBoxLayout;
    auto* match = new QCheckBox(tr("&Match"));
    match->setAccessibleName(tr("Match the rules"));
    match->setChecked(draft_.rules().info.rulesEnabled);
    // The empty path names the top-level group, which has no frame of its own and is steered by
    // this row instead.
    QComboBox* conjunction = conjunctionBox(draft_.group({}).conjunction);
    conjunction->setAccessibleName(tr("Match all or any of the rules"));
    matchRow->addWidget(match);
    matchRow->addWidget(conjunction);
    matchRow->addWidget(new QLabel(tr("of the following rules:")));
    matchRow->addStretch();
    layout->addLayout(matchRow);
    // Switching the rules off greys the rows but leaves the rules in the draft, so switching them
    // on again brings them back as they were.
    connect(match, &QCheckBox::toggled, this, [this](bool on) {
        draft_.info().rulesEnabled = on;
        rulesHolder_->setEnabled(on);
    });
    connect(conjunction, &QComboBox::currentIndexChanged, this, [this](int i) {
        draft_.setConjunction({}, i == 1 ? Conjunction::Any : Conjunction::All);
    });

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    rulesHolder_ = new QWidget;
    rulesLayout_ = new QVBoxLayout(rulesHolder_);
    rulesLayout_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(rulesHolder_);
    layout->addWidget(scroll, 1);
    // The box was set before its signal was connected, so the handler has not run and the first
    // state has to be applied by hand.
    rulesHolder_->setEnabled(match->isChecked());

    layout->addWidget(makeLimitRow());
    layout->addWidget(makeOptionsRow());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Keep the rules"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Discard the changes"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Needs rulesHolder_ and rulesLayout_, so it comes after the scroll area is set up. Rows added
    // to a disabled holder are disabled with it.
    rebuildRules();
    nameField_->selectAll();
    nameField_->setFocus();
    resize(760, 420);
}

// Spaces at the ends are dropped, so "  Mix " gives "Mix"; a name that is empty or only spaces
// gives the default title. The result is therefore not blank.
QString SmartRulesDialog::name() const {
    const QString typed = nameField_->text().trimmed();
    return typed.isEmpty() ? tr("untitled smart playlist") : typed;
}

// Fills every control from the draft before connecting its signal, so building the row writes
// nothing back. From then on each change goes into draft_.info() at once.
QWidget* SmartRulesDialog::makeLimitRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const SmartInfo& info = draft_.rules().info;
    limit_ = new QCheckBox(tr("&Limit to"));
    limit_->setAccessibleName(tr("Limit the playlist"));
    limit_->setChecked(info.limitEnabled);
    limitValue_ = new QSpinBox;
    limitValue_->setRange(1, INT_MAX);
    // The limit is cut to INT_MAX before the cast because a spin box holds an int: 3000000000
    // shows as 2147483647, where a bare cast would turn it negative.
    limitValue_->setValue(static_cast<int>(std::min<std::uint32_t>(info.limitValue, INT_MAX)));
    limitValue_->setAccessibleName(tr("Limit"));
    limitUnit_ = new QComboBox;
    limitUnit_->setAccessibleName(tr("Limit unit"));
    for (const Titled& unit : limitUnitTitles) {
        limitUnit_->addItem(tr(unit.title), unit.id);
        if (unit.id == static_cast<std::uint32_t>(info.limitUnit))
            limitUnit_->setCurrentIndex(limitUnit_->count() - 1);
    }
    selectedBy_ = new QComboBox;
    selectedBy_->setAccessibleName(tr("Selected by"));
    for (const Order& order : orders) {
        selectedBy_->addItem(tr(order.title));
        // Both parts must match, because the most and least recent variants share the same `by`
        // and differ in the flag alone.
        if (order.by == info.selectedBy && order.reversed == info.reversed)
            selectedBy_->setCurrentIndex(selectedBy_->count() - 1);
    }
    layout->addWidget(limit_);
    layout->addWidget(limitValue_);
    layout->addWidget(limitUnit_);
    layout->addWidget(new QLabel(tr("selected by")));
    layout->addWidget(selectedBy_);
    layout->addStretch();
    connect(limit_, &QCheckBox::toggled, this, [this](bool on) {
        draft_.info().limitEnabled = on;
        updateLimitControls();
    });
    connect(limitValue_, &QSpinBox::valueChanged, this,
            [this](int v) { draft_.info().limitValue = static_cast<std::uint32_t>(v); });
    connect(limitUnit_, &QComboBox::currentIndexChanged, this, [this](int i) {
        draft_.info().limitUnit = static_cast<LimitUnit>(limitUnit_->itemData(i).toUInt());
    });
    connect(selectedBy_, &QComboBox::currentIndexChanged, this, [this](int i) {
        draft_.info().selectedBy = orders[i].by;
        draft_.info().reversed = orders[i].reversed;
    });
    updateLimitControls();
    return row;
}

// Reads the check box, so it must run after all four controls exist: once at the end of
// makeLimitRow() and again on each toggle. The greyed controls keep their values, and so does the
// draft.
void SmartRulesDialog::updateLimitControls() {
    for (QWidget* w : {static_cast<QWidget*>(limitValue_), static_cast<QWidget*>(limitUnit_),
                       static_cast<QWidget*>(selectedBy_)})
        w->setEnabled(limit_->isChecked());
}

QWidget* SmartRulesDialog::makeOptionsRow() {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* checked = new QCheckBox(tr("Match only &checked songs"));
    checked->setAccessibleName(tr("Match only checked songs"));
    checked->setChecked(draft_.rules().info.matchOnlyChecked);
    auto* live = new QCheckBox(tr("Li&ve updating"));
    live->setAccessibleName(tr("Live updating"));
    live->setChecked(draft_.rules().info.liveUpdating);
    layout->addWidget(checked);
    layout->addWidget(live);
    connect(checked, &QCheckBox::toggled, this,
            [this](bool on) { draft_.info().matchOnlyChecked = on; });
    connect(live, &QCheckBox::toggled, this, [this](bool on) { draft_.info().liveUpdating = on; });
    return row;
}

// Gives a control the name "role:path", such as "field:2.1", by which rebuildRules(), addAfter()
// and remove() find it again in freshly built rows. A role may appear only once per rule for that
// search to be exact, which is why the upper bound of a range is "to" and not a second "value".
void SmartRulesDialog::place(QWidget* control, const QString& role, const Path& path,
                             const QString& accessible) {
    control->setObjectName(role + QLatin1Char(':') + pathText(path));
    control->setAccessibleName(accessible);
}

// Throws away all rows and builds them again from the draft, the one source of what is shown.
// Whoever changes the draft's structure must call this afterwards, since the old rows hold paths
// that may now point at other rules.
void SmartRulesDialog::rebuildRules() {
    // The name is taken before the old rows are hidden, because hiding a focused widget moves the
    // focus away.
    if (QWidget* focused = focusWidget(); focused && rulesHolder_->isAncestorOf(focused))
        focusAfterRebuild_ = focused->objectName();
    // The old rows go later: one of them may be the control whose signal brought us here.
    if (rows_) {
        rulesLayout_->removeWidget(rows_);
        rows_->hide();
        rows_->setParent(nullptr);
        rows_->deleteLater();
    }
    auto* holder = new QWidget;
    rows_ = holder;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    addGroup(layout, {}, 0);
    layout->addStretch();
    rulesLayout_->addWidget(holder);
    if (!focusAfterRebuild_.isEmpty()) {
        // The search starts at the new holder, so it cannot meet an old control of the same name.
        // It matches by position: after a removal the name may belong to the rule that moved up.
        // If nothing has the name, the focus is left alone.
        if (auto* again = holder->findChild<QWidget*>(focusAfterRebuild_))
            again->setFocus();
        focusAfterRebuild_.clear();
    }
}

// Walks the draft depth first. A plain rule becomes a row in `into`; a nested group becomes a
// frame with its own head, and the method calls itself to fill that frame. For the group {1}, the
// rules inside get the paths {1, 0}, {1, 1} and so on, shown as 2.1 and 2.2.
void SmartRulesDialog::addGroup(QVBoxLayout* into, const Path& group, int depth) {
    const RuleList& list = draft_.group(group);
    for (std::size_t i = 0; i < list.rules.size(); ++i) {
        Path path = group;
        path.push_back(i);
        if (!list.rules[i].isGroup()) {
            into->addWidget(makeRow(path));
            continue;
        }
        auto* frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAccessibleName(tr("Group %1").arg(pathText(path)));
        auto* layout = new QVBoxLayout(frame);
        auto* head = new QHBoxLayout;
        QComboBox* conjunction = conjunctionBox(draft_.group(path).conjunction);
        place(conjunction, QStringLiteral("conjunction"), path,
              tr("Group %1: match all or any").arg(pathText(path)));
        // The path is captured by value because the local one ends with this pass of the loop,
        // while the slot lives as long as the box. No rebuild is needed, as the choice changes
        // neither paths nor editors.
        connect(conjunction, &QComboBox::currentIndexChanged, this, [this, path](int c) {
            draft_.setConjunction(path, c == 1 ? Conjunction::Any : Conjunction::All);
        });
        auto* removeGroup = new QPushButton(QStringLiteral("\u2212"));
        place(removeGroup, QStringLiteral("removeGroup"), path,
              tr("Remove group %1").arg(pathText(path)));
        connect(removeGroup, &QPushButton::clicked, this, [this, path] { remove(path); });
        head->addWidget(new QLabel(tr("Match")));
        head->addWidget(conjunction);
        head->addWidget(new QLabel(tr("of the following rules:")));
        head->addStretch();
        head->addWidget(removeGroup);
        layout->addLayout(head);
        addGroup(layout, path, depth + 1);
        into->addWidget(frame);
    }
}

// Builds the row for one rule; `path` must name a rule, not a group. If the draft can give the
// rule as a form, it gets field, operator and value editors, otherwise a read-only text. Both
// kinds end with the same three buttons.
QWidget* SmartRulesDialog::makeRow(const Path& path) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString n = pathText(path);
    const auto form = draft_.form(path);
    if (form) {
        auto* fieldBox = new QComboBox;
        place(fieldBox, QStringLiteral("field"), path, tr("Rule %1 field").arg(n));
        for (const Titled& f : fieldTitles) {
            fieldBox->addItem(tr(f.title), f.id);
            if (f.id == form->field)
                fieldBox->setCurrentIndex(fieldBox->count() - 1);
        }
        // Connected after the box is filled. Adding the first item and choosing the current one
        // both change the index, and with the slot in place that would rewrite the rule and start
        // a rebuild in the middle of this one. The rebuild in the slot is needed because the field
        // decides which operators and editors the row has.
        connect(fieldBox, &QComboBox::currentIndexChanged, this, [this, path, fieldBox](int i) {
            draft_.setField(path, fieldBox->itemData(i).toUInt());
            rebuildRules();
        });
        layout->addWidget(fieldBox);
        auto* opBox = new QComboBox;
        place(opBox, QStringLiteral("operator"), path, tr("Rule %1 operator").arg(n));
        const ValueKind kind = kindOf(form->field);
        const auto& ops = operatorsFor(kind);
        for (std::size_t i = 0; i < ops.size(); ++i) {
            opBox->addItem(operatorTitle(ops[i], kind));
            if (ops[i] == form->op)
                opBox->setCurrentIndex(static_cast<int>(i));
        }
        // The index is a position in operatorsFor(kind), so the box must list those operators in
        // the same order with none left out. The captured kind stays right because a change of
        // field replaces the whole row. The changed form is a copy: reshape() still needs the old
        // operator from the draft.
        connect(opBox, &QComboBox::currentIndexChanged, this, [this, path, kind](int i) {
            RuleForm changed = *draft_.form(path);
            changed.op = operatorsFor(kind)[static_cast<std::size_t>(i)];
            reshape(path, changed);
        });
        layout->addWidget(opBox);
        addValueEditors(row, path, *form);
    } else {
        // A rule iTunes made that the editor has no form for: shown, kept, removable.
        auto* label = new QLabel(
            tr("%1 (kept as iTunes wrote it)")
                .arg(QString::fromStdString(printRule(std::as_const(draft_).rule(path)))));
        // A label takes no focus by default; with this the Tab key can reach the text of a rule
        // that has no editors.
        label->setFocusPolicy(Qt::TabFocus);
        place(label, QStringLiteral("kept"), path, tr("Rule %1").arg(n));
        layout->addWidget(label, 1);
    }
    layout->addStretch();
    auto* removeRule = new QPushButton(QStringLiteral("\u2212"));
    place(removeRule, QStringLiteral("remove"), path, tr("Remove rule %1").arg(n));
    removeRule->setToolTip(tr("Remove this rule"));
    auto* addRule = new QPushButton(QStringLiteral("+"));
    place(addRule, QStringLiteral("add"), path, tr("Add a rule after rule %1").arg(n));
    addRule->setToolTip(tr("Add a rule"));
    auto* addGroupButton = new QPushButton(QStringLiteral("+\u2026"));
    place(addGroupButton, QStringLiteral("addGroup"), path,
          tr("Add a group of rules after rule %1").arg(n));
    addGroupButton->setToolTip(tr("Add a group of rules"));
    connect(removeRule, &QPushButton::clicked, this, [this, path] { remove(path); });
    connect(addRule, &QPushButton::clicked, this, [this, path] { addAfter(path, false); });
    connect(addGroupButton, &QPushButton::clicked, this, [this, path] { addAfter(path, true); });
    layout->addWidget(removeRule);
    layout->addWidget(addRule);
    layout->addWidget(addGroupButton);
    return row;
}

// Adds the editors that suit the field's kind and the operator to the end of the row, so makeRow()
// must call it before adding the stretch and the buttons. The row's layout must be a QHBoxLayout,
// as the cast is unchecked, and the draft must have a form for `path`.
void SmartRulesDialog::addValueEditors(QWidget* row, const Path& path, const RuleForm& form) {
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    const QString n = pathText(path);
    const ValueKind kind = kindOf(form.field);
    const bool range = form.op == Operator::InRange;
    // Each editor writes its part of the form back at once.
    const auto update = [this, path](auto change) {
        // Reads the form from the draft again instead of using the one the row was built with.
        // Otherwise, after setting the lower bound to 5, an edit of the upper bound would put the
        // old lower bound back.
        RuleForm now = *draft_.form(path);
        change(now);
        setForm(path, now);
    };
    const auto addNumber = [&](std::int64_t value, bool isTo, int min, int max) {
        auto* spin = new QSpinBox;
        spin->setRange(min, max);
        // Clamped while still 64 bits wide, so a value such as 5000000000 shows as the maximum
        // instead of being cut to an unrelated int.
        spin->setValue(static_cast<int>(std::clamp<std::int64_t>(value, min, max)));
        place(spin, isTo ? QStringLiteral("to") : QStringLiteral("value"), path,
              isTo ? tr("Rule %1 upper value").arg(n) : tr("Rule %1 value").arg(n));
        connect(spin, &QSpinBox::valueChanged, this, [update, isTo](int v) {
            update([&](RuleForm& f) { (isTo ? f.to : f.from) = v; });
        });
        layout->addWidget(spin);
    };
    // The items run from 0 to 5 stars in order, so the index is itself the rating that is stored:
    // index 3 shows three stars and writes 3. A value of 7 would be shown as 5.
    const auto addStars = [&](std::int64_t value, bool isTo) {
        auto* stars = new QComboBox;
        place(stars, isTo ? QStringLiteral("to") : QStringLiteral("value"), path,
              isTo ? tr("Rule %1 upper rating").arg(n) : tr("Rule %1 rating").arg(n));
        for (int s = 0; s <= 5; ++s)
            stars->addItem(s == 0 ? tr("no stars") : QString(s, QChar(0x2605)), s);
        stars->setCurrentIndex(static_cast<int>(std::clamp<std::int64_t>(value, 0, 5)));
        connect(stars, &QComboBox::currentIndexChanged, this, [update, isTo](int s) {
            update([&](RuleForm& f) { (isTo ? f.to : f.from) = s; });
        });
        layout->addWidget(stars);
    };
    // Zero stands for a day not chosen yet, as reshape() leaves it, and is shown as today.
    const auto addDate = [&](std::int64_t value, bool isTo) {
        auto* date = new QDateEdit(value == 0 ? QDate::currentDate() : dateOf(value));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        place(date, isTo ? QStringLiteral("to") : QStringLiteral("value"), path,
              isTo ? tr("Rule %1 last day").arg(n) : tr("Rule %1 day").arg(n));
        // No signal comes for a date the user leaves alone, so today's date is written to the
        // draft here; without this the row would show today while the rule still held 0.
        if (value == 0)
            update([&](RuleForm& f) { (isTo ? f.to : f.from) = midnightOf(date->date()); });
        connect(date, &QDateEdit::dateChanged, this, [update, isTo](QDate d) {
            update([&](RuleForm& f) { (isTo ? f.to : f.from) = midnightOf(d); });
        });
        layout->addWidget(date);
    };
    // The caller must fill the box first, with ids stored as qulonglong, since the value is looked
    // up in that type. An id above the signed 64-bit range is negative in the form and comes back
    // whole through the cast.
    const auto addChoice = [&](QComboBox* box, std::int64_t current) {
        place(box, QStringLiteral("value"), path, tr("Rule %1 value").arg(n));
        const int found = box->findData(QVariant::fromValue<qulonglong>(current));
        // A value that matches no entry leaves the box on its first one, so that entry is written
        // to the draft to make the two agree. An empty box writes nothing.
        if (found >= 0)
            box->setCurrentIndex(found);
        else if (box->count() > 0)
            update([&](RuleForm& f) {
                f.from = static_cast<std::int64_t>(box->itemData(0).toULongLong());
            });
        connect(box, &QComboBox::currentIndexChanged, this, [update, box](int i) {
            update([&](RuleForm& f) {
                f.from = static_cast<std::int64_t>(box->itemData(i).toULongLong());
            });
        });
        layout->addWidget(box);
    };
    const auto addTo = [&] { layout->addWidget(new QLabel(tr("to"))); };

    switch (kind) {
    case ValueKind::Text: {
        auto* text = new QLineEdit(QString::fromStdU16String(form.text));
        place(text, QStringLiteral("value"), path, tr("Rule %1 text").arg(n));
        connect(text, &QLineEdit::textEdited, this, [update](const QString& t) {
            update([&](RuleForm& f) { f.text = t.toStdU16String(); });
        });
        layout->addWidget(text, 1);
        break;
    }
    case ValueKind::Number:
        addNumber(form.from, false, 0, INT_MAX);
        if (range) {
            addTo();
            addNumber(form.to, true, 0, INT_MAX);
        }
        break;
    case ValueKind::Rating:
        addStars(form.from, false);
        if (range) {
            addTo();
            addStars(form.to, true);
        }
        break;
    case ValueKind::Date:
        // Here `from` is a count and not a day: "in the last 2 weeks" is from = 2 with lastUnits =
        // units::week. The count starts at 1, and the early break keeps the date editors below out
        // of the row.
        if (form.op == Operator::InTheLast || form.op == Operator::NotInTheLast) {
            addNumber(form.from, false, 1, 100000);
            auto* unit = new QComboBox;
            place(unit, QStringLiteral("unit"), path, tr("Rule %1 period").arg(n));
            for (const Titled& u : lastUnitTitles) {
                unit->addItem(tr(u.title), u.id);
                if (u.id == form.lastUnits)
                    unit->setCurrentIndex(unit->count() - 1);
            }
            connect(unit, &QComboBox::currentIndexChanged, this, [update, unit](int i) {
                update([&](RuleForm& f) { f.lastUnits = unit->itemData(i).toULongLong(); });
            });
            layout->addWidget(unit);
            break;
        }
        addDate(form.from, false);
        if (range) {
            addTo();
            addDate(form.to, true);
        }
        break;
    case ValueKind::Playlist: {
        auto* box = new QComboBox;
        for (const PlaylistChoice& p : playlists_)
            box->addItem(p.name, QVariant::fromValue<qulonglong>(p.persistentID));
        addChoice(box, form.from);
        break;
    }
    case ValueKind::MediaKind: {
        auto* box = new QComboBox;
        for (const Titled& k : mediaKindTitles)
            box->addItem(tr(k.title), QVariant::fromValue<qulonglong>(k.id));
        addChoice(box, form.from);
        break;
    }
    case ValueKind::Boolean:
        break; // the operator says it all
    }
}

// An operator of another shape ("in the last" after "is before") starts its values afresh.
void SmartRulesDialog::reshape(const Path& path, const RuleForm& form) {
    // The draft must be read before setForm() replaces the rule, as it is the last place that
    // holds the old operator.
    const auto was = draft_.form(path);
    const auto last = [](Operator op) {
        return op == Operator::InTheLast || op == Operator::NotInTheLast;
    };
    RuleForm next = form;
    // Only a move between a period and a calendar day resets the values; "is before" to "is after"
    // keeps the date. Going from "in the last 2 weeks" to "is before", the 2 would otherwise be
    // read as two seconds past the start of 1970.
    if (was && last(was->op) != last(form.op)) {
        RuleForm fresh = defaultForm(form.field);
        fresh.op = form.op;
        // The zeros make addDate() put today into the row in the rebuild below. For a period, the
        // values of defaultForm() stand.
        if (!last(form.op))
            fresh.from = fresh.to = 0;
        next = fresh;
    }
    setForm(path, next);
    rebuildRules();
}

void SmartRulesDialog::addAfter(const Path& path, bool group) {
    const Path added = group ? draft_.addGroupAfter(path) : draft_.addRuleAfter(path);
    focusAfterRebuild_.clear();
    rebuildRules();
    // The new rule's path comes from the draft, and its field box exists only since the rebuild.
    // If no row has that name, the focus stays where rebuildRules() put it.
    if (auto* field = rows_->findChild<QWidget*>(QStringLiteral("field:") + pathText(added)))
        field->setFocus();
}

// Used for rules and for whole groups. The draft may refuse by returning false, and then the rows
// stay as they are, still matching it.
void SmartRulesDialog::remove(const Path& path) {
    if (!draft_.remove(path))
        return;
    // `path` refers to the copy held by the clicked button's slot. It can still be read after this
    // call only because rebuildRules() puts off deleting the old rows.
    rebuildRules();
    // The focus goes to the rule before, or the first one.
    Path before = path;
    // Steps out of each group in which the removed item was first, then one back. Removing {2}
    // leads to {1}, "field:2"; removing {1, 0} drops the 0 and leads to {0}, "field:1"; removing
    // {0} leaves nothing and falls back to "1".
    while (!before.empty() && before.back() == 0)
        before.pop_back();
    if (!before.empty())
        --before.back();
    const QString target =
        QStringLiteral("field:") + (before.empty() ? QStringLiteral("1") : pathText(before));
    // A group or a rule kept as text has no field box, so the search can fail; the focus then
    // stays as the rebuild left it.
    if (auto* field = rows_->findChild<QWidget*>(target))
        field->setFocus();
}

} // namespace quavera

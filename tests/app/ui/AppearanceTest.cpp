/*
 * Starts the whole window set through the fixture and checks what the appearance commands do to
 * it: columns, table font, background texture, the two panels and the equalizer controls. Each
 * test calls start() before touching the controller, then acts through a menu item, a control or a
 * direct call and reads the result from the widgets. The preset test also reads the stored
 * settings and restarts, to see that the curve survives.
 */
#include "app/playback/SoundPreferences.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "app/ui/WindowSwitch.h"
#include "platform/widgets/ImageLookup.h"
#include "platform/widgets/Tag.h"
#include "tests/app/ui/WindowsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QSlider>
#include <QWindow>

namespace quavera::test {

using Appearance = WindowsFixture;

TEST_F(Appearance, ShowColumnTwiceHidesThenAddsTheColumnAtTheEnd) {
    start();
    struct Case {
        const char* name;
        // A pointer to member, since the controller does not exist when the table of cases could
        // be written down for good; it is resolved on the running controller in the loop.
        QAction* Outlets::*menuItem;
        const char* identifier;
    };
    const Case cases[] = {{"path", &Outlets::filenameMI, "fpath"},
                          {"rating", &Outlets::ratingMI, "rating"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* item = (*controller).*(c.menuItem);
        MyTableView* table = controller->mainList;
        const QString identifier = QString::fromLatin1(c.identifier);
        ASSERT_TRUE(item->isChecked());
        ASSERT_GE(table->tableModel()->columnIndex(identifier), 0);
        // Holding the pointer keeps the column alive while it is hidden. The identity check at the
        // end therefore cannot be fooled by a new object at the same address.
        const std::shared_ptr<TableColumn> shown = table->tableColumnWithIdentifier(identifier);

        item->trigger(); // the menu item, as the user chooses it
        EXPECT_FALSE(item->isChecked());
        EXPECT_LT(table->tableModel()->columnIndex(identifier), 0);

        // The first toggle came through the action's signal, this one is a direct call with the
        // action as sender. Both have to flip the check mark and the column together.
        controller->showColumn(item);
        EXPECT_TRUE(item->isChecked());
        const int last = table->tableModel()->columnCount() - 1;
        EXPECT_EQ(table->tableModel()->columnIndex(identifier), last);
        // A header can show sections in another order than the model's, so the place on screen is
        // checked as well as the index.
        EXPECT_EQ(table->horizontalHeader()->visualIndex(last), last);
        // The same column object is shown again, so nothing else is lost.
        EXPECT_EQ(table->tableColumnWithIdentifier(identifier), shown);
    }
}

TEST_F(Appearance, ShowColumnIgnoresOtherTags) {
    start();
    QAction other;
    // A tag that belongs to neither column item. Such a sender must change nothing, and neither
    // must a null one.
    setTag(&other, 2);
    const int columns = controller->mainList->tableModel()->columnCount();
    controller->showColumn(&other);
    controller->showColumn(nullptr);
    EXPECT_EQ(controller->mainList->tableModel()->columnCount(), columns);
    EXPECT_TRUE(controller->filenameMI->isChecked());
    EXPECT_TRUE(controller->ratingMI->isChecked());
}

TEST_F(Appearance, ChangeFontReachesTheSongTableOnly) {
    start();
    MyTableView* songs = controller->mainList;
    const QFont sourceFont = controller->sourceList->cellFont();
    const int rowHeight = songs->verticalHeader()->defaultSectionSize();

    // From the font panel.
    const QFont panelChoice(QStringLiteral("DejaVu Sans Mono"), 17);
    // Only one answer is queued. The first opening of the panel uses it up, and the next one finds
    // none and counts as cancelled.
    dialogs.fontAnswers.push_back(panelChoice);
    controller->menu.changeFont->trigger();
    EXPECT_EQ(dialogs.fontPanels, 1);
    EXPECT_EQ(songs->cellFont(), panelChoice);

    // Cancelling the panel changes nothing.
    controller->menu.changeFont->trigger();
    EXPECT_EQ(songs->cellFont(), panelChoice);

    // From a font.
    const QFont font(QStringLiteral("DejaVu Serif"), 9);
    controller->changeFont(font);
    EXPECT_EQ(songs->cellFont(), font);

    // Any other sender: nothing.
    controller->changeFont(controller->menu.changeFont);
    EXPECT_EQ(songs->cellFont(), font);

    EXPECT_EQ(controller->sourceList->cellFont(), sourceFont);
    // Rows follow the font: taller for 17 points, back to the usual height for 9.
    EXPECT_EQ(controller->sourceList->verticalHeader()->defaultSectionSize(), rowHeight);
    // The font is now 9 points, yet the rows are not lower than at the start: the usual height is
    // also the least.
    EXPECT_EQ(songs->verticalHeader()->defaultSectionSize(), rowHeight);
    controller->changeFont(panelChoice);
    EXPECT_GE(songs->verticalHeader()->defaultSectionSize(), QFontMetrics(panelChoice).height());
    // The check above could hold with unchanged rows if the usual height already had room for the
    // font; this one proves that they grew.
    EXPECT_GT(songs->verticalHeader()->defaultSectionSize(), rowHeight);
}

TEST_F(Appearance, SetTextureTogglesTheTiledBackground) {
    start();
    MyWindow* window = controller->mainWindow;
    const QBrush normal = window->palette().brush(QPalette::Window);
    ASSERT_TRUE(normal.texture().isNull());
    const QSize tile = imageNamed(QString::fromLatin1(images::backgroundImage)).size();
    // A missing image would have an empty size, as does the texture of a plain brush, and the size
    // comparison below would then prove nothing.
    ASSERT_FALSE(tile.isEmpty());

    // The second round shows that switching off restores a state from which the texture can be
    // switched on again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        controller->menu.setTexture->trigger(); // on at the first use
        EXPECT_TRUE(window->hasTexture());
        EXPECT_EQ(window->palette().brush(QPalette::Window).texture().size(), tile);
        // Lightness runs from 0 to 255, so this asks for a colour in the lighter half.
        EXPECT_GT(window->palette().color(QPalette::Window).lightness(), 128); // the tile's own
        EXPECT_TRUE(window->autoFillBackground());

        controller->setTexture(controller->menu.setTexture); // and off at the next
        EXPECT_FALSE(window->hasTexture());
        EXPECT_TRUE(window->palette().brush(QPalette::Window).texture().isNull());
        EXPECT_EQ(window->palette().color(QPalette::Window), normal.color());
        EXPECT_FALSE(window->autoFillBackground());
    }
}

TEST_F(Appearance, PreferencesAndEqualizerComeToTheFront) {
    start();
    // Put in the corner first, so that the centring on opening is a visible move.
    controller->prefsWindow->move(0, 0);
    controller->menu.showPrefs->trigger();
    QWidget* prefs = controller->prefsWindow;
    EXPECT_TRUE(prefs->isVisible());
    const QPoint screenCentre = prefs->screen()->availableGeometry().center();
    // The Manhattan length adds both distances: 5 across and 3 down make 8 and still pass. The
    // slack leaves room for rounding and the window frame.
    EXPECT_LE((prefs->frameGeometry().center() - screenCentre).manhattanLength(), 8);

    controller->equalizer->move(0, 0);
    controller->menu.showEqualizer->trigger();
    QWidget* equalizer = controller->equalizer;
    EXPECT_TRUE(equalizer->isVisible());
    // The window manager keeps a tool window above the window it belongs to.
    ASSERT_NE(equalizer->windowHandle(), nullptr);
    EXPECT_EQ(equalizer->windowHandle()->transientParent(), controller->mainWindow->windowHandle());
    EXPECT_LE((equalizer->frameGeometry().center() - screenCentre).manhattanLength(), 8);
}

namespace {
// A Qt message handler is a plain function pointer and can capture nothing, so the messages are
// gathered in a variable outside the test.
QStringList logged;
void recordMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtInfoMsg)
        logged.append(message);
}
} // namespace

TEST_F(Appearance, EqualizerControlsOnlyLogTheirTag) {
    start();
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // A slider reports a change only when its value differs from the one before, so both calls
    // must really move their band.
    controller->e125->setValue(5);
    controller->e16K->setValue(-3);
    // Setting the index from code does not send activated, which stands for a choice by the user;
    // it is therefore emitted by hand.
    Q_EMIT controller->eCombo->activated(2);
    // Restored before the expectation, so that messages from here on go to the usual handler
    // again.
    qInstallMessageHandler(previous);
    // One entry per control in the order touched: 2 from e125, 9 from e16K, 10 from eCombo.
    EXPECT_EQ(logged, (QStringList{"2", "9", "10"}));
}

// The preset menu names the curve the bands show, in the presets' half-decibel steps, also
// after a restart; a curve of the user's own is "Manual".
TEST_F(Appearance, EqualizerPresetMenuNamesTheCurveShown) {
    start();
    const int acoustic = controller->eCombo->findText(QStringLiteral("Acoustic"));
    ASSERT_GE(acoustic, 0);
    ASSERT_FALSE(controller->eOn->isChecked());
    controller->eCombo->setCurrentIndex(acoustic);
    // The choice has two halves: the index moves the menu, the signal makes the controller apply
    // and store the curve.
    Q_EMIT controller->eCombo->activated(acoustic);
    EXPECT_EQ(loadEqualizerSettings(defaults->settings()).bandsDb,
              findEqualizerPreset("Acoustic")->bandsDb);
    EXPECT_TRUE(controller->eOn->isChecked()); // a chosen curve is heard
    EXPECT_TRUE(loadEqualizerSettings(defaults->settings()).enabled);
    restart();
    EXPECT_EQ(controller->eCombo->currentText(), QStringLiteral("Acoustic"));
    // The slider counts steps of half a decibel, so 1.5 dB is a value of 3. One step more makes 4,
    // or 2.0 dB, found below at index 4 of the stored bands. Multiples of a half are exact in
    // binary, so plain equality works.
    EXPECT_EQ(controller->e500->value() * kEqualizerStepDb, 1.5);
    controller->e500->setValue(controller->e500->value() + 1);
    EXPECT_EQ(controller->eCombo->currentText(), QStringLiteral("Manual"));
    EXPECT_EQ(loadEqualizerSettings(defaults->settings()).bandsDb[4], 2.0);
}

} // namespace quavera::test

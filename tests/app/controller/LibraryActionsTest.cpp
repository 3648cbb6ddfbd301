#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace quavera::test {

namespace {

std::string ratedTrack(int id, std::string_view name, std::string_view artist,
                       std::string_view location, int rating) {
    return track(id, name, artist, location) + kv("Rating", integer(rating)) +
           kv("Total Time", integer(65000));
}

} // namespace

class LibraryActions : public ControllerFixture {
protected:
    void launch() {
        launchWithLibrary(
            LibraryXml()
                .addTrack(
                    ratedTrack(1, "banana", "Zed", "file://localhost/music/Folder%20One/b.mp3", 60))
                .addTrack(
                    ratedTrack(2, "Apple", "alpha", "file://localhost/music/Other/a.flac", 100))
                .addTrack(ratedTrack(3, "cherry", "Beta", "file://localhost/music/Other/c.wav", 0))
                .addPlaylist(kv("Master", "<true/>") + playlist("Library", {1, 2, 3}))
                .addPlaylist(playlist("Mix", {3, 3, 1}))
                .str());
    }
    QStringList shownNames() const {
        QStringList names;
        for (const auto& song : controller->records())
            names << QString::fromStdString(song->properties().name);
        return names;
    }
    void clickHeader(const char* identifier) {
        const int column =
            controller->mainList->tableModel()->columnIndex(QLatin1String(identifier));
        Q_EMIT controller->mainList->horizontalHeader()->sectionClicked(column);
    }
    QString indicator(const char* identifier) const {
        return controller->mainList->tableModel()->indicatorImage(QLatin1String(identifier));
    }
};

TEST_F(LibraryActions, LaunchLoadsTheLibrarySelectsTheFirstRowAndShowsItByName) {
    launch();
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "banana", "cherry"}));
    EXPECT_EQ(indicator("name"), QStringLiteral("NSAscendingSortIndicator"));
    EXPECT_TRUE(controller->playButton->isEnabled());
    EXPECT_TRUE(controller->playButtonM->isEnabled());
    EXPECT_EQ(controller->mainList->numberOfRows(), 3);
}

TEST_F(LibraryActions, LoadingAnotherLibraryShowsItsSongsEvenWithTheFirstRowSelected) {
    launch();
    QFile other(dir.filePath(QStringLiteral("Other.xml")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray::fromStdString(
        LibraryXml()
            .addTrack(ratedTrack(7, "Durian", "Gamma", "file://localhost/music/d.mp3", 20))
            .addPlaylist(kv("Master", "<true/>") + playlist("Other Library", {7}))
            .str()));
    other.close();
    dialogs.openAnswers.push_back(QStringList{other.fileName()});
    controller->changeLabraryPath(nullptr);
    EXPECT_EQ(controller->sourceList->selectedRow(), 0);
    EXPECT_EQ(shownNames(), QStringList{"Durian"});
}

TEST_F(LibraryActions, AMissingLibraryGivesEmptyListsButEnabledButtons) {
    defaults->setObjectForKey(dir.filePath(QStringLiteral("none.xml")),
                              QStringLiteral("QuaveraLibraryPath"));
    start();
    NotificationCenter::defaultCenter().post(
        notifications::NSApplicationWillFinishLaunchingNotification);
    EXPECT_EQ(controller->sourceList->numberOfRows(), 0);
    EXPECT_EQ(controller->sourceList->selectedRow(), -1);
    EXPECT_TRUE(controller->playButton->isEnabled());
}

TEST_F(LibraryActions, PlaylistRowsShowTheirSongsAndSongSelectionNeverRebuilds) {
    launch();
    controller->sourceList->selectRow(1, false);
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "cherry", "banana"})); // its own order
    controller->search(nullptr); // whole library, library order
    controller->mainList->selectRow(1, false);
    EXPECT_EQ(shownNames(), (QStringList{"banana", "Apple", "cherry"}));
}

TEST_F(LibraryActions, CellsShowStarsFileNamesAndFormattedNumbers) {
    launch(); // Apple, banana, cherry
    const auto* model = controller->mainList->tableModel();
    const int rating = model->columnIndex(QStringLiteral("rating"));
    const int fpath = model->columnIndex(QStringLiteral("fpath"));
    const int time = model->columnIndex(QStringLiteral("time"));
    EXPECT_FALSE(model->index(0, rating).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_TRUE(model->index(2, rating).data(Qt::DecorationRole).value<QPixmap>().isNull());
    EXPECT_EQ(model->index(0, fpath).data().toString(), QStringLiteral("a.flac"));
    EXPECT_EQ(model->index(0, time).data().toString(), QStringLiteral("1:05"));
}

TEST_F(LibraryActions, HeaderClicksAlternateAndMoveTheIndicatorAndHighlight) {
    launch();
    clickHeader("artist");
    EXPECT_EQ(shownNames(), (QStringList{"cherry", "banana", "Apple"})); // Beta, Zed, alpha
    EXPECT_EQ(indicator("artist"), QStringLiteral("NSAscendingSortIndicator"));
    EXPECT_TRUE(indicator("name").isEmpty());
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(),
              QStringLiteral("artist"));
    clickHeader("artist");
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "banana", "cherry"}));
    EXPECT_EQ(indicator("artist"), QStringLiteral("NSDescendingSortIndicator"));
    clickHeader("rating");
    EXPECT_EQ(shownNames(), (QStringList{"Apple", "banana", "cherry"})); // 100, 60, 0
}

TEST_F(LibraryActions, HeaderClicksOnTheSourceListChangeNothing) {
    launch();
    const QStringList before = shownNames();
    Q_EMIT controller->sourceList->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(shownNames(), before);
    EXPECT_EQ(controller->mainList->tableModel()->highlightedTableColumn(), QStringLiteral("name"));
}

TEST_F(LibraryActions, SearchFieldSearchesTheWholeLibraryIncludingFolders) {
    launch();
    controller->sourceList->selectRow(1, false);
    controller->searchField->setText(QStringLiteral("folder one"));
    EXPECT_EQ(shownNames(), QStringList{"banana"});
    controller->searchField->setText(QString());
    EXPECT_EQ(shownNames(), (QStringList{"banana", "Apple", "cherry"}));
}

TEST_F(LibraryActions, EditingAPlaylistNameStoresItAtOnce) {
    launch();
    auto* model = controller->sourceList->tableModel();
    const int pname = model->columnIndex(QStringLiteral("pname"));
    ASSERT_TRUE(model->setData(model->index(1, pname), QStringLiteral("Renamed"), Qt::EditRole));
    EXPECT_EQ(controller->playLists()[1].properties().pname, "Renamed");
    EXPECT_EQ(model->index(1, pname).data().toString(), QStringLiteral("Renamed"));
}

} // namespace quavera::test

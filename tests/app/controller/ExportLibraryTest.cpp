// File › Export Library…: the library as shown, written where the user chooses, never over the
// library file itself.
#include "app/library/Library.h"
#include "app/ui/MyTableView.h"
#include "platform/core/NotificationNames.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/LibraryXml.h"

#include <QAction>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace quavera::test {

namespace {

// The names are out of alphabetical order on purpose: row 0 of the table sorted by name is Alpha,
// which is the second track in the file.
std::string threeSongs() {
    LibraryXml xml;
    xml.addRoot(kv("Library Persistent ID", str("0123456789ABCDEF")));
    const char* const names[] = {"Charlie", "Alpha", "Bravo"};
    for (int id = 1; id <= 3; ++id)
        xml.addTrack(track(id, names[id - 1]));
    xml.addPlaylist(masterPlaylist("Library", {1, 2, 3}));
    return xml.str();
}

// Sorted, so that a comparison does not depend on the order in which the tracks were written.
QStringList namesOf(const SongList& songs) {
    QStringList names;
    for (const auto& song : songs)
        names << QString::fromStdString(song->properties().name);
    names.sort();
    return names;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ExportLibrary : public ControllerFixture {};

TEST_F(ExportLibrary, WritesTheLibraryAsShownWhereTheUserChose) {
    launchWithLibrary(threeSongs());
    controller->mainList->selectRow(0, false); // Alpha, by name
    // The removal and the new list change the library in memory only, so the export has to write
    // the present state and not copy the file it was loaded from.
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    controller->add_list(nullptr);
    const QString out = dir.filePath(QStringLiteral("Exported.xml"));
    // Queued before the trigger, since the save panel asks for its answer while the trigger runs.
    dialogs.saveAnswers.push_back(out);

    controller->menu.exportLibrary->trigger();

    ASSERT_EQ(dialogs.savePanels.size(), 1u);
    EXPECT_EQ(dialogs.savePanels[0].allowedTypes, QStringList{QStringLiteral("xml")});
    EXPECT_TRUE(dialogs.alerts.size() == 1u) << "only the removal's confirmation";
    Library exported;
    ASSERT_EQ(exported.loadLibrary(out.toStdString()), LoadStatus::Loaded);
    EXPECT_EQ(namesOf(exported.fullArray()), (QStringList{"Bravo", "Charlie"}));
    // The library's own row and the list that add_list() made.
    ASSERT_EQ(exported.playLists().size(), 2u);
    EXPECT_EQ(exported.playLists()[1].properties().pname,
              controller->library().playLists()[1].properties().pname);
    EXPECT_EQ(exported.libraryPersistentID(), std::optional<std::string>("0123456789ABCDEF"));
}

// The target is a function because the library's path is known only once the fixture has its
// folder. It is a plain pointer, so the lambdas given for it cannot capture.
struct RefusedTarget {
    const char* name;
    // The path the user chooses, given the library file's.
    QString (*target)(const QString& library, const QString& folder);
};

class ExportOntoTheLibrary : public ExportLibrary,
                             public ::testing::WithParamInterface<RefusedTarget> {};

// A song is removed first so that the library in memory differs from its file. An export that went
// through would then show as changed bytes.
TEST_P(ExportOntoTheLibrary, IsRefusedWithAMessage) {
    launchWithLibrary(threeSongs());
    const QByteArray before = bytesOf(libraryPath());
    controller->mainList->selectRow(0, false);
    NotificationCenter::defaultCenter().post(notifications::RM_RECORD_FROM_LIST);
    dialogs.saveAnswers.push_back(GetParam().target(libraryPath(), dir.path()));

    controller->exportLibrary(nullptr);

    // The first alert confirms the removal, the second is the refusal.
    ASSERT_EQ(dialogs.alerts.size(), 2u);
    EXPECT_TRUE(dialogs.alerts[1].informativeText.contains(QStringLiteral("never writes")));
    EXPECT_EQ(bytesOf(libraryPath()), before);
}

const RefusedTarget kRefused[] = {
    {"SamePath", [](const QString& library, const QString&) { return library; }},
    {"ThroughADotDot",
     [](const QString&, const QString& folder) {
         // As text this differs from the library's path, yet it leads to the same file, so
         // comparing strings would not catch it.
         return QString(folder + QStringLiteral("/sub/../Library.xml"));
     }},
    {"ThroughALink",
     [](const QString& library, const QString& folder) {
         // The link is made while the test runs, when the library file it points to already
         // exists.
         const QString link = folder + QStringLiteral("/Link.xml");
         QFile::link(library, link);
         return link;
     }},
};

INSTANTIATE_TEST_SUITE_P(Targets, ExportOntoTheLibrary, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace quavera::test

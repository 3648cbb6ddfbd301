#include "app/extensions/BundleDescription.h"
#include "app/extensions/Extra.h"
#include "app/ui/MyTableView.h"
#include "app/ui/TableModel.h"
#include "platform/core/BundleCode.h"
#include "tests/app/extensions/StandIn.h"
#include "tests/support/ControllerFixture.h"

#include <QAbstractItemModelTester>

using namespace quavera;
using namespace quavera::test;

namespace {

// An index past the end gives an empty map, so a list that is too short fails the comparison
// instead of reading out of bounds.
QVariantMap row(const std::vector<std::shared_ptr<pluginObj>>& plugins, size_t i) {
    return i < plugins.size() ? plugins[i]->properties() : QVariantMap();
}

QVariantMap expected(int active, const char* name, const char* desc, const char* dev) {
    return {{"active", active}, {"name", name}, {"desc", desc}, {"dev", dev}};
}

// Every cell as the table shows it: check state for the check box, else text.
QList<QVariant> cells(const TableModel& model) {
    // Each cell adds two entries, text and check state, so comparing two such lists catches a
    // change in either.
    QList<QVariant> shown;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            shown << model.data(model.index(r, c), Qt::DisplayRole)
                  << model.data(model.index(r, c), Qt::CheckStateRole);
    return shown;
}

} // namespace

TEST(PluginObj, NewRecordHoldsTheDefaults) {
    EXPECT_EQ(pluginObj().properties(), expected(0, "", "No Description", "Unknown"));
}

TEST(PluginObj, SetPropertiesKeepsItsOwnCopy) {
    pluginObj record;
    QVariantMap properties = expected(1, "Spectrum", "d", "e");
    record.setProperties(properties);
    properties["name"] = "Changed";
    EXPECT_EQ(record.properties().value("name"), QVariant("Spectrum"));
    // A setter that cleared its map before copying the argument would lose everything here if the
    // getter hands out a reference to that same map.
    record.setProperties(record.properties()); // its very own dictionary
    EXPECT_EQ(record.properties().value("name"), QVariant("Spectrum"));
}

TEST(BundleDescription, ReadsKeysAndIgnoresTheRest) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* wantName;
        const char* wantDesc;
        const char* wantDev;
    };
    // A key that is absent comes back as an empty string. Blanks around key and value are dropped,
    // the carriage return included, and only the first equals sign splits the line, so "desc=a=b"
    // yields "a=b".
    const Case cases[] = {
        {"plain", "name=Spectrum\ndesc=Bars\ndev=Us\n", "Spectrum", "Bars", "Us"},
        {"spaces and CRLF", "  name =  Spectrum  \r\ndev= Us\r\n", "Spectrum", "", "Us"},
        {"comments and unknown keys", "# name=No\ncolour=red\nname=Yes\n", "Yes", "", ""},
        {"no equals sign or no key", "name Spectrum\n=value\n", "", "", ""},
        {"value with equals", "desc=a=b\n", "", "a=b", ""},
        {"empty", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BundleDescription d = parseBundleDescription(c.text);
        EXPECT_EQ(d.name, QString::fromUtf8(c.wantName));
        EXPECT_EQ(d.desc, QString::fromUtf8(c.wantDesc));
        EXPECT_EQ(d.dev, QString::fromUtf8(c.wantDev));
    }
    // A description is cut at 200 characters, however long the line is.
    EXPECT_EQ(parseBundleDescription("desc=" + QByteArray(5000, 'x')).desc.size(), 200);
}

TEST(PluginList, FindsDecodersThenVisualizersWithTheirDescriptions) {
    StandInFolder stand;
    // The bundle holds a description and no code; it must be listed all the same.
    writeFile(stand.path("Decoders/Ardelio.bundle/Info.txt"),
              "name=Ardelio\ndesc=TTA decoder\ndev=Ardelio team\n");
    stand.addBundle("Visualizers", "Probe", PROBE_VISUALIZER);
    // An empty bundle folder is listed too, with the defaults of a new record.
    QDir().mkpath(stand.path("Visualizers/Aurora.bundle"));
    // Without the .bundle suffix the folder must not count, which the size of 3 below confirms.
    QDir().mkpath(stand.path("Visualizers/not-a-bundle"));
    const auto plugins = findPlugins(AppBundle(stand.bundlePath()));
    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(row(plugins, 0), expected(0, "Ardelio", "TTA decoder", "Ardelio team"));
    // Aurora comes before Probe although its folder was made later, so creation order does not
    // decide the place.
    EXPECT_EQ(row(plugins, 1), expected(0, "Aurora", "No Description", "Unknown"));
    EXPECT_EQ(row(plugins, 2), expected(0, "Probe", "No Description", "Unknown"));

    QString error;
    // Scanning leaves "active" at 0. Once the code is loaded into this process, a fresh scan
    // reports 1 for the same bundle.
    ASSERT_TRUE(loadBundleCode(stand.path("Visualizers/Probe.bundle"), &error))
        << error.toStdString();
    EXPECT_EQ(row(findPlugins(AppBundle(stand.bundlePath())), 2).value("active"), QVariant(1));
}

class PluginTable : public ControllerFixture {};

TEST_F(PluginTable, ListsTheBuiltPluginsAndEditingChangesNothing) {
    start();
    TableModel& model = *controller->plugTable->tableModel();
    // In fatal mode the tester aborts as soon as the model breaks the item model contract, also
    // during the edits below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GE(model.rowCount(), 1);
    const int name = model.columnIndex("name");
    const int active = model.columnIndex("active");
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r)
        names << model.data(model.index(r, name), Qt::DisplayRole).toString();
    EXPECT_TRUE(names.contains("Spectrum")) << names.join(',').toStdString();

    const QList<QVariant> before = cells(model);
    // The edits report success, yet every cell must read the same afterwards.
    EXPECT_TRUE(model.setData(model.index(0, name), "Renamed", Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(0, model.columnIndex("desc")), "", Qt::EditRole));
    // The opposite of the present state is set, so an edit that took hold would show whichever
    // state the row starts in.
    const Qt::CheckState state =
        model.data(model.index(0, active), Qt::CheckStateRole).value<Qt::CheckState>();
    EXPECT_TRUE(model.setData(model.index(0, active),
                              state == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                              Qt::CheckStateRole));
    EXPECT_EQ(cells(model), before);
    EXPECT_TRUE(model.flags(model.index(0, active)) & Qt::ItemIsUserCheckable);
}

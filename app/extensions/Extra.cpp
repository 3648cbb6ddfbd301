/*
 * Lists the decoder and visualizer bundles beside the application as rows of a table. reload has
 * findPlugins build one record per bundle, stores the records in array and then has the table read
 * them back through the data source methods. A row's number is its index in array, and a column's
 * identifier is the key looked up in that record.
 */
#include "app/extensions/Extra.h"

#include "app/extensions/BundleDescription.h"
#include "app/ui/MyTableView.h"
#include "platform/core/AppBundle.h"
#include "platform/core/BundleCode.h"

#include <QDir>

namespace quavera {

namespace {

std::shared_ptr<pluginObj> recordFor(const QFileInfo& bundle) {
    const BundleDescription description = readBundleDescription(bundle.filePath());
    auto record = std::make_shared<pluginObj>();
    // Starts from the record's defaults and replaces only what is known, so a bundle that gives no
    // desc or dev keeps "No Description" or "Unknown".
    QVariantMap properties = record->properties();
    properties[QStringLiteral("active")] = isBundleCodeLoaded(bundle.filePath()) ? 1 : 0;
    properties[QStringLiteral("name")] =
        description.name.isEmpty() ? bundle.completeBaseName() : description.name;
    if (!description.desc.isEmpty())
        properties[QStringLiteral("desc")] = description.desc;
    if (!description.dev.isEmpty())
        properties[QStringLiteral("dev")] = description.dev;
    record->setProperties(properties);
    return record;
}

} // namespace

std::vector<std::shared_ptr<pluginObj>> findPlugins(const AppBundle& bundle) {
    std::vector<std::shared_ptr<pluginObj>> plugins;
    for (const char* folder : {"/Decoders", "/Visualizers"}) {
        const QDir dir(bundle.containerPath() + QLatin1String(folder));
        const QFileInfoList bundles = dir.entryInfoList(
            {QStringLiteral("*.bundle")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& info : bundles)
            plugins.push_back(recordFor(info));
    }
    return plugins;
}

void extra::reload(const AppBundle& bundle) {
    array = findPlugins(bundle);
    if (plugTable)
        plugTable->reloadData();
}

int extra::numberOfRowsInTableView(const MyTableView*) const {
    return static_cast<int>(array.size());
}

QVariant extra::objectValueForTableColumn(const MyTableView*, const TableColumn& column,
                                          int row) const {
    // Must come before the cast below, which would turn row -1 into a huge index. A column whose
    // identifier is no key also yields an empty value.
    if (row < 0 || row >= numberOfRowsInTableView(nullptr))
        return {};
    return array[static_cast<size_t>(row)]->properties().value(column.identifier);
}

void extra::setObjectValue(MyTableView*, const QVariant&, const TableColumn&, int) {
    if (plugTable)
        plugTable->reloadData();
}

} // namespace quavera

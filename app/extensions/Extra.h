#pragma once

#include "app/extensions/PluginObj.h"
#include "app/ui/TableDataSource.h"

#include <memory>
#include <vector>

namespace quavera {

class AppBundle;

// The data source of the preferences window's plug-in table.
class extra : public TableDataSource {
public:
    MyTableView* plugTable = nullptr;
    std::vector<std::shared_ptr<pluginObj>> array;

    // Fills the list from the plug-in bundles beside the application and
    // reloads the table.
    void reload(const AppBundle& bundle);

    int numberOfRowsInTableView(const MyTableView* table) const override;
    QVariant objectValueForTableColumn(const MyTableView* table, const TableColumn& column,
                                       int row) const override;
    // Stores nothing: the value is dropped and the table shows what it showed.
    void setObjectValue(MyTableView* table, const QVariant& value, const TableColumn& column,
                        int row) override;
};

// The decoder and visualizer bundles found beside the application, in that
// order, each folder's bundles by name.
std::vector<std::shared_ptr<pluginObj>> findPlugins(const AppBundle& bundle);

} // namespace quavera

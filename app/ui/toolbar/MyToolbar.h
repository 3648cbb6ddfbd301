#pragma once

#include "app/ui/toolbar/StandardToolbarItems.h"
#include "app/ui/toolbar/ToolbarArrangement.h"
#include "app/ui/toolbar/ToolbarPalette.h"

#include <QPointer>
#include <QToolBar>
#include <vector>

class QMenu;

namespace quavera {

class Defaults;
class ToolbarDelegate;
class ToolbarItem;

// A customizable toolbar: its items come from the delegate by identifier, the
// user rearranges them in the customization palette, and the arrangement is
// saved under the toolbar's identifier and restored when the delegate is set.
class MyToolbar : public QToolBar {
    Q_OBJECT
public:
    enum class DisplayMode { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };

    MyToolbar(const QString& identifier, Defaults& store, QWidget* parent = nullptr);
    ~MyToolbar() override;

    const QString& identifier() const { return identifier_; }

    void setDelegate(ToolbarDelegate* delegate);
    ToolbarDelegate* delegate() const { return delegate_; }
    void setAllowsUserCustomization(bool allows) { allowsUserCustomization_ = allows; }
    bool allowsUserCustomization() const { return allowsUserCustomization_; }
    // Turning it on restores the saved arrangement, if any.
    void setAutosavesConfiguration(bool autosaves);
    bool autosavesConfiguration() const { return autosaves_; }
    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return displayMode_; }
    void setStandardItemActions(StandardItemActions actions);

    const std::vector<ToolbarItem*>& items() const { return items_; }
    ToolbarItem* itemWithIdentifier(const QString& identifier) const;
    // The item shown at a point of the toolbar, or nullptr.
    ToolbarItem* itemAt(const QPoint& pos) const;
    ToolbarArrangement& arrangement() { return arrangement_; }

    // Opens the palette (or brings the open one to the front) and returns it.
    ToolbarPalette* runCustomizationPalette();
    ToolbarPalette* customizationPalette() const { return palette_; }
    // The toolbar's context menu for a point in the toolbar.
    QMenu* makeContextMenu(const QPoint& pos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ToolbarItem* makeItem(const QString& identifier, bool willBeInserted);
    void restoreConfiguration();
    void syncItems();
    void removeItem(ToolbarItem* item);
    int arrangementIndexOf(const ToolbarItem* item) const;

    QString identifier_;
    Defaults& store_;
    ToolbarDelegate* delegate_ = nullptr;
    bool allowsUserCustomization_ = false;
    bool autosaves_ = false;
    DisplayMode displayMode_ = DisplayMode::Default;
    StandardItemActions standardActions_;
    ToolbarArrangement arrangement_;
    std::vector<ToolbarItem*> items_;
    QPointer<ToolbarPalette> palette_;
};

} // namespace quavera

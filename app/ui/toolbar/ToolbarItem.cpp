/*
 * Builds the widget behind one toolbar entry and takes it back when a container lets go.
 * fromDescription() turns a plain description into an item, and createWidget() then answers each
 * container by kind: no widget for an image, the one shared view, or a fresh space.
 * applySizeLimits() runs as a widget is handed out, so limits set later don't reach widgets
 * already in a toolbar. viewInUse_ ties createWidget() to deleteWidget(): the view goes to one
 * container and is free again once that one releases it.
 */
#include "app/ui/toolbar/ToolbarItem.h"

#include "app/ui/toolbar/StandardToolbarItems.h"
#include "app/ui/toolbar/ToolbarItemDescription.h"
#include "platform/widgets/ImageLookup.h"

#include <QFrame>

namespace quavera {

ToolbarItem::ToolbarItem(const QString& itemIdentifier, QObject* parent)
    : QWidgetAction(parent), identifier_(itemIdentifier) {
    // action_ is read at the click, so setAction() may come after construction or replace an
    // earlier action.
    connect(this, &QAction::triggered, this, [this] {
        if (action_)
            action_(this);
    });
}

ToolbarItem::~ToolbarItem() {
    // Leaving every container first hands the view back instead of letting the
    // base class delete the widgets it handed out.
    const QList<QObject*> containers = associatedObjects();
    // This has to happen in this destructor: once the base destructor runs, a virtual call no
    // longer reaches our deleteWidget(), which spares the view.
    for (QObject* container : containers)
        if (auto* widget = qobject_cast<QWidget*>(container))
            widget->removeAction(this);
}

ToolbarItem* ToolbarItem::fromDescription(const ToolbarItemDescription& description,
                                          QWidget* view) {
    // Made without a parent, so the caller has to take ownership.
    auto* item = new ToolbarItem(description.identifier);
    item->setLabel(description.label);
    item->setPaletteLabel(description.paletteLabel);
    item->setToolTip(description.toolTip);
    if (description.content == ToolbarItemDescription::Content::Image) {
        item->setImage(iconNamed(description.imageName));
    } else {
        item->setView(view);
    }
    // The limits take the view's height as it is now.
    const int height = view ? view->height() : 0;
    // A width of 0 leaves that limit invalid, which applySizeLimits() skips.
    if (description.minWidth > 0)
        item->setMinSize(QSize(description.minWidth, height));
    if (description.maxWidth > 0)
        item->setMaxSize(QSize(description.maxWidth, height));
    return item;
}

void ToolbarItem::setView(QWidget* view) {
    view_ = view;
    kind_ = Kind::View;
}

QIcon ToolbarItem::paletteImage() const {
    switch (kind_) {
    case Kind::Image:
        return icon();
    case Kind::View:
        // Draws the view as it looks now; view_ turns null by itself if the owner has deleted the
        // view.
        return view_ ? QIcon(view_->grab()) : QIcon();
    case Kind::Space:
    case Kind::FlexibleSpace:
    case Kind::Separator:
        break;
    }
    return standardToolbarIcon(identifier_);
}

QWidget* ToolbarItem::createWidget(QWidget* parent) {
    switch (kind_) {
    case Kind::Image:
        return nullptr; // the container makes its own button
    case Kind::View:
        // A view can be in one place only.
        if (!view_ || viewInUse_)
            return nullptr;
        view_->setParent(parent);
        applySizeLimits(view_);
        viewInUse_ = true;
        return view_;
    case Kind::Space:
    case Kind::FlexibleSpace:
    case Kind::Separator:
        break;
    }
    QWidget* space = makeSpace(parent);
    applySizeLimits(space);
    return space;
}

void ToolbarItem::deleteWidget(QWidget* widget) {
    // The view belongs to its owner, so it is only hidden and detached; the spaces and separators
    // made by makeSpace() go to the base class for deletion.
    if (widget == view_) {
        widget->hide();
        widget->setParent(nullptr);
        viewInUse_ = false;
        return;
    }
    QWidgetAction::deleteWidget(widget);
}

QWidget* ToolbarItem::makeSpace(QWidget* parent) const {
    if (kind_ == Kind::Separator) {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(12);
        return line;
    }
    // Fixed and flexible spaces are the same empty widget; only the item's size limits make one
    // stretch.
    auto* space = new QWidget(parent);
    space->setObjectName(identifier_);
    space->setMinimumHeight(1);
    return space;
}

void ToolbarItem::applySizeLimits(QWidget* widget) const {
    if (minSize_.isValid())
        widget->setMinimumSize(minSize_);
    if (maxSize_.isValid())
        widget->setMaximumSize(maxSize_);
    if (minSize_.isValid() && maxSize_.isValid()) {
        // Widths 30 to 253 give Expanding, 30 to 30 gives Fixed. With just one limit set, the
        // widget keeps its own policy.
        const bool stretches = maxSize_.width() > minSize_.width();
        widget->setSizePolicy(stretches ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                              widget->sizePolicy().verticalPolicy());
    }
}

} // namespace quavera

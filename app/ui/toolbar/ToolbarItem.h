#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QWidgetAction>
#include <functional>

namespace quavera {

struct ToolbarItemDescription;

// One item of a toolbar: an image button, a view that the item shows (kept
// alive by its owner, never deleted by the item), or one of the platform's
// spaces and separators.
class ToolbarItem : public QWidgetAction {
    Q_OBJECT
public:
    enum class Kind { Image, View, Space, FlexibleSpace, Separator };
    using Action = std::function<void(ToolbarItem*)>;

    explicit ToolbarItem(const QString& itemIdentifier, QObject* parent = nullptr);
    ~ToolbarItem() override;
    // An item made from its ToolbarItemDescription; `view` is its content for the view
    // items. Its action is the caller's to set.
    static ToolbarItem* fromDescription(const ToolbarItemDescription& description, QWidget* view);

    const QString& itemIdentifier() const { return identifier_; }
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }

    QString label() const { return text(); }
    void setLabel(const QString& label) { setText(label); }
    const QString& paletteLabel() const { return paletteLabel_; }
    void setPaletteLabel(const QString& label) { paletteLabel_ = label; }
    QIcon image() const { return icon(); }
    void setImage(const QIcon& image) { setIcon(image); }

    QWidget* view() const { return view_; }
    void setView(QWidget* view);

    // Invalid sizes leave the platform's default size.
    QSize minSize() const { return minSize_; }
    QSize maxSize() const { return maxSize_; }
    void setMinSize(const QSize& size) { minSize_ = size; }
    void setMaxSize(const QSize& size) { maxSize_ = size; }

    // Sent when the item is clicked.
    void setAction(Action action) { action_ = std::move(action); }

    // What the customization palette shows for the item.
    QIcon paletteImage() const;

protected:
    QWidget* createWidget(QWidget* parent) override;
    void deleteWidget(QWidget* widget) override;

private:
    QWidget* makeSpace(QWidget* parent) const;
    void applySizeLimits(QWidget* widget) const;

    QString identifier_;
    Kind kind_ = Kind::Image;
    QString paletteLabel_;
    QPointer<QWidget> view_;
    bool viewInUse_ = false;
    QSize minSize_;
    QSize maxSize_;
    Action action_;
};

} // namespace quavera

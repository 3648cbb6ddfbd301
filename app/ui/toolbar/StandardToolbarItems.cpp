/*
 * Makes the platform's standard toolbar items from one static table and paints their pictures. An
 * identifier selects a table row, which makeStandardToolbarItem copies into a new ToolbarItem
 * whose click runs the matching callback of the caller's StandardItemActions. standardToolbarIcon
 * selects a drawing function by the same identifiers, in a chain of its own. A further item with a
 * picture therefore needs both a row and a branch there; without the branch its icon is null.
 */
#include "app/ui/toolbar/StandardToolbarItems.h"

#include "app/ui/toolbar/ToolbarIdentifiers.h"
#include "app/ui/toolbar/ToolbarItem.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace quavera {

namespace {

struct StandardItem {
    const char* identifier;
    const char* label; // shown in the toolbar
    const char* paletteLabel;
    const char* toolTip;
    ToolbarItem::Kind kind;
    // Names a member of StandardItemActions rather than holding a callback, so one static table
    // serves every toolbar. Null for the spaces and the separator, which do nothing when clicked.
    std::function<void()> StandardItemActions::*action;
    // Written as {} in the table, a size is QSize(), which is invalid (-1 by -1) and not zero.
    QSize minSize;
    QSize maxSize;
};

// The result points into a static table, so it stays valid after the call; nullptr means the
// identifier is not a standard one.
const StandardItem* findStandardItem(const QString& identifier) {
    using K = ToolbarItem::Kind;
    using A = StandardItemActions;
    static const StandardItem items[] = {
        {NSToolbarPrintItemIdentifier,
         "Print",
         "Print",
         "Print this document",
         K::Image,
         &A::print,
         {},
         {}},
        {NSToolbarShowColorsItemIdentifier,
         "Colors",
         "Colors",
         "Show Color Panel",
         K::Image,
         &A::showColors,
         {},
         {}},
        {NSToolbarShowFontsItemIdentifier,
         "Fonts",
         "Fonts",
         "Show Font Panel",
         K::Image,
         &A::showFonts,
         {},
         {}},
        {NSToolbarCustomizeToolbarItemIdentifier,
         "Customize",
         "Customize",
         "Customize this toolbar",
         K::Image,
         &A::customize,
         {},
         {}},
        {NSToolbarSpaceItemIdentifier, "", "Space", "", K::Space, nullptr, {32, 1}, {32, 1}},
        {NSToolbarFlexibleSpaceItemIdentifier,
         "",
         "Flexible Space",
         "",
         K::FlexibleSpace,
         nullptr,
         {32, 1},
         {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {NSToolbarSeparatorItemIdentifier, "", "Separator", "", K::Separator, nullptr, {}, {}},
    };
    for (const StandardItem& item : items)
        if (identifier == QLatin1String(item.identifier))
            return &item;
    return nullptr;
}

// The coordinates in the drawing functions are written for a 32 by 32 canvas and do not scale with
// this value.
constexpr int kIconSize = 32;

void drawPrint(QPainter& p) {
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(0x9a, 0x9e, 0xa6));
    // Painted over the lower edge of the first sheet, which ends at y 13 while this body starts at
    // 11; the second sheet is then painted over the body. The order makes the overlap.
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    for (int y : {22, 25})
        p.drawLine(QPointF(11, y), QPointF(21, y));
}

void drawColors(QPainter& p) {
    QConicalGradient wheel(QPointF(16, 16), 0);
    const QColor stops[] = {Qt::red,  Qt::yellow,  Qt::green, Qt::cyan,
                            Qt::blue, Qt::magenta, Qt::red};
    // Seven stops span six steps, from 0 to 1, with red at both ends so the wheel closes without a
    // seam. Dividing by 6.0 avoids integer division, which would put the first six stops at 0.
    for (int i = 0; i < 7; ++i)
        wheel.setColorAt(i / 6.0, stops[i]);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(wheel);
    p.drawEllipse(QRectF(3, 3, 26, 26));
}

void drawFonts(QPainter& p) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(QRectF(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("Aa"));
}

void drawCustomize(QPainter& p) {
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    const QColor fills[] = {QColor(0x6f, 0x8f, 0xc9), QColor(0xc9, 0x8f, 0x6f),
                            QColor(0x8f, 0xc9, 0x6f)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(fills[i]);
        // The three boxes start at x 3, 12.5 and 22; the last ends at 29, leaving the same margin
        // of 3 on both sides.
        p.drawRoundedRect(QRectF(3 + i * 9.5, 10, 7, 12), 2, 2);
    }
}

void drawSpace(QPainter& p, bool flexible) {
    p.setPen(QPen(QColor(0x77, 0x77, 0x77), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Half coordinates centre the 1-wide pen on a row of pixels, which keeps the edges sharp under
    // antialiasing.
    p.drawRect(QRectF(2.5, 8.5, 27, 15));
    if (!flexible)
        return;
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
    p.drawLine(QPointF(7, 16), QPointF(25, 16));
    // Two open heads in one path: the second moveTo starts anew instead of joining them. The brush
    // is still NoBrush, so drawPath does not fill them.
    QPainterPath arrows;
    arrows.moveTo(10, 13);
    arrows.lineTo(7, 16);
    arrows.lineTo(10, 19);
    arrows.moveTo(22, 13);
    arrows.lineTo(25, 16);
    arrows.lineTo(22, 19);
    p.drawPath(arrows);
}

void drawSeparator(QPainter& p) {
    p.setPen(QPen(QColor(0x77, 0x77, 0x77), 2));
    p.drawLine(QPointF(16, 4), QPointF(16, 28));
}

} // namespace

bool isStandardToolbarItem(const QString& identifier) {
    return findStandardItem(identifier) != nullptr;
}

ToolbarItem* makeStandardToolbarItem(const QString& identifier, const StandardItemActions& actions,
                                     QObject* parent) {
    const StandardItem* standard = findStandardItem(identifier);
    if (!standard)
        return nullptr;
    auto* item = new ToolbarItem(identifier, parent);
    item->setKind(standard->kind);
    item->setLabel(QString::fromLatin1(standard->label));
    item->setPaletteLabel(QString::fromLatin1(standard->paletteLabel));
    item->setToolTip(QString::fromLatin1(standard->toolTip));
    item->setMinSize(standard->minSize);
    item->setMaxSize(standard->maxSize);
    // The spaces and the separator get no picture here, though standardToolbarIcon can draw them.
    if (standard->kind == ToolbarItem::Kind::Image)
        item->setImage(standardToolbarIcon(identifier));
    if (standard->action) {
        // Copied into the item, so the click does not depend on the caller's actions staying
        // alive; later changes to them do not reach this item.
        std::function<void()> run = actions.*(standard->action);
        item->setAction([run](ToolbarItem*) {
            // An action nobody set is an empty function, and calling that would throw; the click
            // does nothing instead.
            if (run)
                run();
        });
    }
    return item;
}

QIcon standardToolbarIcon(const QString& identifier) {
    QPixmap pixmap(kIconSize, kIconSize);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (identifier == QLatin1String(NSToolbarPrintItemIdentifier))
        drawPrint(p);
    else if (identifier == QLatin1String(NSToolbarShowColorsItemIdentifier))
        drawColors(p);
    else if (identifier == QLatin1String(NSToolbarShowFontsItemIdentifier))
        drawFonts(p);
    else if (identifier == QLatin1String(NSToolbarCustomizeToolbarItemIdentifier))
        drawCustomize(p);
    else if (identifier == QLatin1String(NSToolbarSpaceItemIdentifier))
        drawSpace(p, false);
    else if (identifier == QLatin1String(NSToolbarFlexibleSpaceItemIdentifier))
        drawSpace(p, true);
    else if (identifier == QLatin1String(NSToolbarSeparatorItemIdentifier))
        drawSeparator(p);
    else
        return {};
    // Painting ends before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}

} // namespace quavera

/*
 * Converts between the library's PropertyValue and the QVariant that Qt's tables use. On the way
 * out, std::visit picks the ToVariant overload for the alternative held. On the way back, the
 * QVariant's type id decides: whole numbers and floating ones become a Number, the rest becomes
 * text.
 */
#include "app/controller/PropertyVariant.h"

#include "platform/widgets/ImageLookup.h"

#include <QPixmap>

namespace quavera {

namespace {

struct ToVariant {
    QVariant operator()(std::monostate) const { return {}; }
    QVariant operator()(const std::string& text) const { return QString::fromStdString(text); }
    QVariant operator()(const Number& number) const {
        return number.isReal() ? QVariant(number.real())
                               : QVariant(static_cast<qlonglong>(number.integer()));
    }
    QVariant operator()(const Image& image) const {
        // The empty image is an empty picture, not no value.
        return image.empty() ? QPixmap() : imageNamed(QString::fromStdString(image.name));
    }
    // A list of tracks shows as its count: three items give 3. The way back therefore yields a
    // Number, not the tracks.
    QVariant operator()(const TrackItems& items) const {
        return static_cast<qlonglong>(items.size());
    }
};

} // namespace

QVariant variantFromProperty(const PropertyValue& value) {
    return std::visit(ToVariant{}, value);
}

PropertyValue propertyFromVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Number(static_cast<std::int64_t>(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Number(value.toDouble());
    // An invalid QVariant lands here too and must be caught before toString, which would turn "no
    // value" into an empty text.
    default:
        if (!value.isValid())
            return std::monostate{};
        return value.toString().toStdString();
    }
}

} // namespace quavera

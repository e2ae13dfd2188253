#include "JsonText.h"

#include <QDateTime>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

QString scalarText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString JsonText::fromVariant(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QJSValue>())
        return fromVariant(value.value<QJSValue>().toVariant());
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QStringList entries;
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry)
            entries.append(scalarText(entry.key()) + QLatin1Char(':') + fromVariant(entry.value()));
        return QLatin1Char('{') + entries.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList entries;
        for (const QVariant& element : value.toList())
            entries.append(fromVariant(element));
        return QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case QMetaType::QDateTime:
        return scalarText(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::Bool:
        return scalarText(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Printed exactly: a double would round 64-bit counts.
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return scalarText(value.toDouble());
    default:
        return scalarText(value.toString());
    }
}

QVariant JsonText::parse(const QString& text, bool* ok, QString* problem)
{
    // Inside an array, so that a bare number or string parses as well as an object.
    const QByteArray wrapped = "[" + text.toUtf8() + "]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    *ok = error.error == QJsonParseError::NoError && document.array().size() == 1;
    if (!*ok && problem) {
        const bool oneValue = error.error != QJsonParseError::NoError;
        *problem = oneValue ? QStringLiteral("%1 at character %2").arg(error.errorString()).arg(qMax(0, error.offset - 1))
                            : QStringLiteral("more than one value");
    }
    return *ok ? document.array().first().toVariant() : QVariant();
}

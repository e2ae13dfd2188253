#include "RawText.h"

#include "JsonText.h"

#include <QDateTime>
#include <QStringList>

QString RawText::fromVariant(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList lines;
        for (const QVariant& element : value.toList())
            lines.append(fromVariant(element));
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return JsonText::fromVariant(value);
    }
}

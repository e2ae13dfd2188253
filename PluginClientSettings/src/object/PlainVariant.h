#pragma once

#include <QJSValue>
#include <QVariant>

// Kinds a script value converts to; a caller that already passes one of them loses nothing.
inline bool isPlainData(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QDateTime: return true;
    default: return false;
    }
}

// What QML hands over as a script value, as the plain variant the file keeps.
inline QVariant plainVariantOf(const QVariant& setting)
{
    if (isPlainData(setting))
        return setting;
    return setting.value<QJSValue>().toVariant();
}

#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// How a stored variant becomes a preference's type. Values come back from the
// INI file as text, so these are QVariant's own conversions: text that does not
// convert gives the conversion's result, never an error.
template <typename T>
T fromVariant(const QVariant& value);

template <>
inline bool fromVariant<bool>(const QVariant& value)
{
    return value.toBool();
}
template <>
inline int fromVariant<int>(const QVariant& value)
{
    return value.toInt();
}
// 64-bit counts are read unsigned, as earlier clients did.
template <>
inline qint64 fromVariant<qint64>(const QVariant& value)
{
    return static_cast<qint64>(value.toULongLong());
}
template <>
inline double fromVariant<double>(const QVariant& value)
{
    return value.toDouble();
}
template <>
inline QString fromVariant<QString>(const QVariant& value)
{
    return value.toString();
}
template <>
inline QDateTime fromVariant<QDateTime>(const QVariant& value)
{
    return value.toDateTime();
}

#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QVariant>

// What the store does with a serialised value it read: decode it as QSettings does, then
// copy, compare, write back and destroy it. True when the copy kept the value's type.
inline bool useAsTheStoreDoes(const QByteArray& stream, QDataStream::Version version)
{
    QDataStream reader(stream);
    reader.setVersion(version);
    QVariant value;
    reader >> value;
    const QVariant copy = value;
    volatile bool same = copy == value;
    Q_UNUSED(same);
    QByteArray written;
    QDataStream writer(&written, QIODevice::WriteOnly);
    writer.setVersion(version);
    writer << copy;
    return copy.userType() == value.userType();
}

#pragma once

#include <QString>
#include <QVariant>

// A preference's value as the host prints it: JSON text, with the remembered
// password masked wherever the host shows values.
class ShownValue
{
public:
    static bool isSecret(const QString& name);
    // What stands for a secret that is not empty.
    static QString mask();
    static QString text(const QString& name, const QVariant& value);
    // The value as shown: the mask in place of a secret that is not empty.
    static QVariant shown(const QString& name, const QVariant& value);
};

#pragma once

#include <QString>
#include <QVariant>

// Values in the plain form scripts read without a JSON parser: text without quotes, a list one
// element a line, nothing for no value; numbers, flags and maps as their JSON text.
class RawText
{
public:
    static QString fromVariant(const QVariant& value);
};

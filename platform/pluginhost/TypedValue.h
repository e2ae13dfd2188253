#pragma once

#include <QString>
#include <QVariant>

// A value typed on a command line, converted to the type a preference holds.
class TypedValue
{
public:
    // TEXT is read as JSON where it parses, else as text for the types that are text (strings, times);
    // false with *problem set when it does not convert to TYPE (a meta-type id) exactly. Maps, lists and
    // free-form values take JSON only.
    static bool fromText(int type, const QString& text, QVariant* value, QString* problem);
};

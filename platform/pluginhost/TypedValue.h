#pragma once

#include <QString>
#include <QVariant>

// A value typed on a command line, converted to the type a preference holds.
class TypedValue
{
public:
    // Whether TEXT is a whole number beyond 64 bits for a whole-number TYPE: no preference can hold it, so the
    // command line is wrong rather than the value out of the preference's range.
    static bool isBeyondWholeNumbers(int type, const QString& text);
    // TEXT is read as JSON where it parses, else as text for the types that are text (strings, times);
    // false with *problem set when it does not convert to TYPE (a meta-type id) exactly. Maps, lists and
    // free-form values take JSON only; a whole number beyond 64 bits is not converted.
    static bool fromText(int type, const QString& text, QVariant* value, QString* problem);
};

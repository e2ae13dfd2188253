#pragma once

#include <QString>
#include <QVariant>

// A value typed on a command line, converted to the type a preference holds.
class TypedValue
{
public:
    enum class Conversion {
        Converted,
        Refused,
        // A whole number beyond 64 bits for a whole-number type: no preference can hold it, so the command
        // line is wrong rather than the value out of the preference's range.
        BeyondWholeNumbers,
    };

    // TEXT is read as JSON where it parses, else as text for the types that are text (strings, times);
    // refused, with *problem set, when it does not convert to TYPE (a meta-type id) exactly. Maps, lists and
    // free-form values take JSON only.
    static Conversion fromText(int type, const QString& text, QVariant* value, QString* problem);
};

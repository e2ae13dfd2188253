#pragma once

#include <QByteArray>

class QVariant;

// Checks a value in Qt's serialised variant form (the "@Variant(...)" of an INI
// file) before Qt reads it: Qt trusts the counts and lengths in that form, so a
// crafted count aborts the process and deep nesting overflows the stack. The check
// follows every type QVariant streams, with each count bounded by the bytes that are
// really there and nesting bounded by the stack this thread has left.
class VariantStreamCheck
{
public:
    // What the file's reader does with a serialised value.
    enum class Verdict {
        // Qt reads it without trusting a count beyond the data: decoded as Qt decodes it.
        Loadable,
        // Valid, but this process cannot read it safely (it needs a GUI, a type's stream operators it
        // lacks or cannot check, more stack than this thread has): left out in memory, kept in the file.
        Foreign,
        // Reading it would abort, exhaust memory or overflow the stack: left out in memory; the next write
        // drops it, after keeping a copy of the file.
        Damaged,
    };
    // stream: what follows "@Variant(" in the value's text, the closing parenthesis included.
    static Verdict checkVariant(const QByteArray& stream);
    // The same for what follows "@DateTime(".
    static Verdict checkDateTime(const QByteArray& stream);

    // checkVariant(stream) == Verdict::Loadable.
    static bool isLoadable(const QByteArray& stream);
    // checkDateTime(stream) == Verdict::Loadable.
    static bool isLoadableDateTime(const QByteArray& stream);
    // True when the value, written by QSettings as it is, reads back Loadable on this thread and
    // writing it cannot overflow the stack.
    static bool isStorable(const QVariant& value);
};

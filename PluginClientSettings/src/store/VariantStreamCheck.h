#pragma once

#include <QByteArray>

class QVariant;

// Checks a value in Qt's serialised variant form (the "@Variant(...)" of an INI
// file) before Qt reads it: Qt reserves room for as many elements as a count
// says, so a crafted count aborts the process. The check walks the stream with
// every count and length bounded by the bytes that are really there.
class VariantStreamCheck
{
public:
    // What the file's reader does with a serialised value.
    enum class Verdict {
        // Qt reads it without trusting a count beyond the data: decoded as Qt decodes it.
        Loadable,
        // Valid, but this process cannot read it safely (it needs a GUI, or a type's stream operators it
        // cannot check): left out in memory, kept in the file as it stands.
        Foreign,
        // Reading it would abort, exhaust memory or overflow the stack: left out in memory; the next write
        // drops it, after keeping a copy of the file.
        Damaged,
    };
    // stream: what follows "@Variant(" in the value's text, the closing parenthesis included.
    static Verdict checkVariant(const QByteArray& stream);
    // The same for what follows "@DateTime(".
    static Verdict checkDateTime(const QByteArray& stream);

    // True when Qt can read the value without trusting a count beyond the data;
    // false for damaged or crafted data and for types this client never stores.
    static bool isLoadable(const QByteArray& stream);
    // The same for a "@DateTime(...)" value, Qt's later layout of a single date-time.
    static bool isLoadableDateTime(const QByteArray& stream);
    // True when the value, written by QSettings as it is, passes the check at the next start: a
    // setter that stores anything else would see it taken out of the file (nesting deeper than the
    // check follows, kinds of value this client never stores).
    static bool isStorable(const QVariant& value);

private:
    enum ElementKind { Strings, Variants, KeyedVariants };

    explicit VariantStreamCheck(const QByteArray& stream);

    bool variant(int depth);
    bool payload(quint32 type, int depth);
    bool elements(ElementKind kind, int depth);
    bool string();
    bool byteArray();
    bool byteAtMost(int largest);
    bool skip(int size);
    bool readCount(quint32* count);

    const QByteArray& m_stream;
    int m_position = 0;
};

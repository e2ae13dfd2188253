#pragma once

#include "store/StreamCursor.h"
#include "store/VariantStreamCheck.h"

#include <vector>

// Follows one serialised QVariant the way QVariant's operator>> reads it, type by type,
// without building it: the same bytes, the same stops on errors, and for every count
// Qt trusts, whether the bytes behind it are there. Nesting is charged against the
// stack Qt's reading, writing and destruction of the value will need.
class VariantStreamWalk
{
public:
    using Verdict = VariantStreamCheck::Verdict;

    // stackBudget: bytes of stack the value may take when Qt reads, writes or destroys it.
    VariantStreamWalk(const QByteArray& stream, qint64 stackBudget);

    // A value in the layout of QDataStream::Qt_4_0, as in "@Variant(...)".
    Verdict variantOfQt4();
    // A date-time in the layout of QDataStream::Qt_5_6, as in "@DateTime(...)".
    Verdict dateTimeOfQt56();

private:
    bool variant();
    bool payload(int type);
    bool guiPayload(int type);
    bool fitsStack(qint64 stackCost);

    // What precedes each value of a container: nothing, a string or a number; or a single variant.
    enum class Key { None, String, Number, Single };
    bool openEntries(Key key, qint64 stackCost);
    void walkOpenEntries();
    void closeEntries();
    bool lengthPrefixedList(int (StreamCursor::*entry)());
    bool bitArray();
    bool easingCurve();
    bool regExp();
    bool jsonValue();
    bool jsonDocument();
    bool cbor();
    bool dateTimeZone();
    QString qtString();

    bool font();
    bool color();
    // Whether more of the value follows a brush that Qt reads trusting its counts.
    enum class Position { Last, FollowedByCounts };
    bool brush(Position position);
    bool gradient();
    bool palette();
    bool pen();
    bool image();
    bool pixmap();
    bool cursor();
    bool region();
    bool guiType(int type);
    bool textFormat();
    bool keySequence();
    bool points(int pointSize);
    bool polygonF();
    bool sizePolicy();

    bool fixed(quint32 size);
    bool refuse(Verdict verdict);
    bool needsGuiApplication();

    struct OpenEntries
    {
        Key key;
        quint32 left;
        qint64 stackCost;
        StreamCursor::Status earlier;
    };

    StreamCursor m_cursor;
    qint64 m_stackBudget;
    qint64 m_stackUsed = 0;
    Verdict m_verdict = Verdict::Loadable;
    std::vector<OpenEntries> m_open;
};

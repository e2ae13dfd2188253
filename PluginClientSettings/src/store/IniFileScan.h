#pragma once

#include <QByteArray>
#include <QList>

class QTextCodec;

// Reads the bytes of an INI file as Qt's own reader delimits and unescapes them,
// so that a check sees exactly what Qt will make of each line and value.
class IniFileScan
{
public:
    struct Line
    {
        int start = 0;
        // -1 for a line with a key: its value is read on with valueElements.
        int end = 0;
        // The '=' that ends the key, -1 for a line without one (a section header, text).
        int equals = -1;
    };
    struct ValueEnd
    {
        // Where the value's line ends.
        int position = 0;
        // Whether the value holds raw bytes beyond ASCII, which a codec would decode otherwise.
        bool nonAscii = false;
    };

    // The next line from position on, which it advances: quotes and escaped line ends keep a
    // line going, an unquoted ';' ends it. False at the end of the data. Of a line with a key
    // (not a section header), reading stops after the '=', where position is left for valueElements.
    static bool nextLine(const QByteArray& data, int& position, Line& line);
    // The value from from on as Qt unescapes it (quotes, backslash escapes, and commas outside
    // quotes separating the elements of a list), reading to its line's end as nextLine would:
    // each element as the Latin-1 bytes Qt hands its data stream when no codec is set. The
    // elements are views of buffer, which must hold data.size() bytes and outlive them.
    // Where the value from from on ends, when its raw text holds no escape, quote or '@' before
    // its line's end, so that no element of it can be a serialised value; -1 for any other value,
    // which valueElements reads. One look at each byte, nothing copied.
    static int plainValueEnd(const QByteArray& data, int from);
    static QList<QByteArray> valueElements(const QByteArray& data, int from, ValueEnd* end, char* buffer);
    // The value between from and to likewise, its raw text decoded with codec, as Qt decodes it
    // once a file's byte-order mark has set one.
    static QList<QByteArray> decodedElements(const QByteArray& data, int from, int to, QTextCodec* codec);
};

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
        int end = 0;
        // The '=' that ends the key, -1 for a line without one (a section header, text).
        int equals = -1;
    };

    // The next line from position on, which it advances: quotes and escaped line ends keep a
    // line going, an unquoted ';' ends it. False at the end of the data.
    static bool nextLine(const QByteArray& data, int& position, Line& line);
    // The value between from and to as Qt unescapes it (quotes, backslash escapes, and commas
    // outside quotes separating the elements of a list), each element as the Latin-1 bytes Qt
    // hands its data stream. Text between escapes is decoded with codec, as Qt does once a
    // file's byte-order mark has set one; as Latin-1 without.
    static QList<QByteArray> latin1Elements(const QByteArray& data, int from, int to, QTextCodec* codec);
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextCodec;

// The escapes of keys and values in the plug-in's INI text, byte for byte those of Qt's IniFormat.
class IniEscapes
{
public:
    // A key or section name as written: '/' as '\', letters, digits and "_-." as they are, the rest as %XX or %UXXXX.
    static void appendEscapedKey(const QString& key, QByteArray& out);
    // key[from, to) unescaped and appended to out.
    static void appendUnescapedKey(const QByteArray& key, int from, int to, QString& out);

    // A value as written without a text codec: C escapes, \xNN for control and non-ASCII characters,
    // quoted when it holds ';', ',' or '=' or starts or ends with a space.
    static void appendEscapedString(const QString& text, QByteArray& out);
    // Elements joined by ", "; an empty list is "@Invalid()", Qt's way to tell it from a list of one empty text.
    static void appendEscapedStringList(const QStringList& texts, QByteArray& out);
    // text[from, to) unescaped. Returns true, with the elements in list, when the text is a list (an unquoted ','),
    // otherwise false with the text in single. Runs of plain bytes go through codec, or Latin-1 when it is null.
    static bool unescapeStringList(const QByteArray& text, int from, int to, QTextCodec* codec, QString& single,
                                   QStringList& list);
};

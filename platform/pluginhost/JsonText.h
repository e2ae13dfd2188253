#pragma once

#include <QString>
#include <QVariant>

// Variants as the JSON text the host prints: maps keep their key order, date-times
// are ISO 8601 text, script values are converted first.
class JsonText
{
public:
    static QString fromVariant(const QVariant& value);
    // Reads VALUE as JSON where it parses; null when it does not, with the parser's
    // message and the offset in TEXT in *problem when one is given.
    static QVariant parse(const QString& text, bool* ok, QString* problem = nullptr);
};

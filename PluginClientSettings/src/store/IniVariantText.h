#pragma once

#include "store/VariantStreamCheck.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Values as text in the plug-in's INI files, converted as Qt's IniFormat converts them ("@ByteArray(...)",
// "@Variant(...)", "@Rect(...)" and the rest). Serialised values pass VariantStreamCheck before Qt's stream sees them.
class IniVariantText
{
public:
    using Verdict = VariantStreamCheck::Verdict;

    // The text IniFormat writes for value, before escaping.
    static QString toText(const QVariant& value);
    static QStringList toTexts(const QVariantList& values);

    // The value IniFormat reads from text; a serialised value that is not Loadable is not decoded and gives
    // its verdict.
    static Verdict fromText(const QString& text, QVariant* value);
    // A list: texts stay strings, unless one starts with a single '@', then every element is read as a value
    // and the worst verdict counts for the list.
    static Verdict fromTexts(const QStringList& texts, QVariant* value);
};

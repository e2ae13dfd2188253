#pragma once

#include <QString>

struct IniParse;
class QVariant;

// Equal as stored: the same type and equal, or the same streamed bytes where == is not meaningful.
bool sameIniValue(const QVariant& a, const QVariant& b);

// How two parses of an INI file differ, or an empty string when they agree in values, left-out keys,
// well-formedness and in every line's place and kind.
QString iniParseDifference(const IniParse& a, const IniParse& b);

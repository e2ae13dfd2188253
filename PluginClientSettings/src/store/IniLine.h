#pragma once

#include "store/VariantStreamCheck.h"

#include <QString>
#include <QVariant>

// One line of an INI file as the reader found it, and what it decodes to; kept so that the next read of the
// same file can take over the lines whose bytes did not change.
struct IniLine {
    int scanFrom = 0; // where the line reader started: the line is a function of the bytes from here
    int scanEnd = 0;  // where it stopped; the byte here was looked at
    int start = 0;
    int length = 0;
    int equals = -1;         // the first unquoted '=', or -1
    int section = 0;         // index of the section in effect where the line starts
    int openedSection = -1;  // for a section header, the section it opens
    bool malformed = false;  // a header without ']' or a line that is neither comment nor key=value
    QString key;             // for key=value lines: the whole key, section included
    QVariant value;
    VariantStreamCheck::Verdict verdict = VariantStreamCheck::Verdict::Loadable;

    bool isHeader() const { return openedSection >= 0; }
    bool hasKey() const { return !isHeader() && equals >= 0; }
};

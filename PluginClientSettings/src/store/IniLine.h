#pragma once

#include <QtGlobal>

// Where one line of an INI file lies and what kind it is, as the reader found it; kept so that the next read
// of the same file can take over the lines whose bytes did not change. The decoded keys and values live in
// the parse's maps, not here, so that taking over a line copies a few numbers.
struct IniLine {
    int scanFrom = 0; // where the line reader started: the line is a function of the bytes from here on
    int scanEnd = 0;  // where it stopped; the byte here was looked at
    int start = 0;
    int length = 0;
    int equals = -1;        // the first unquoted '=', or -1
    int section = 0;        // index of the section in effect where the line starts
    int openedSection = -1; // for a section header, the section it opens
    bool malformed = false; // a header without ']' or a line that is neither comment nor key=value
    bool winner = false;    // the line whose value the key has: the last of its key in Qt's order

    bool isHeader() const { return openedSection >= 0; }
    bool hasKey() const { return !isHeader() && equals >= 0; }
    void shift(int by)
    {
        scanFrom += by;
        scanEnd += by;
        start += by;
        if (equals >= 0)
            equals += by;
    }
};
Q_DECLARE_TYPEINFO(IniLine, Q_PRIMITIVE_TYPE);

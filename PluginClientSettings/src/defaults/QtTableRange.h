#pragma once

// Numbers from a file or from QML that Qt takes as an index into its own tables.
// Qt does not check them: outside a table it reads memory it does not own, so a
// reader answers such a number as it answers an absent value.
class QtTableRange
{
public:
    // A QLocale::Language: AnyLanguage to QLocale::LastLanguage.
    static bool isLanguage(int language);
};

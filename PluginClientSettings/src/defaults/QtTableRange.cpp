#include "defaults/QtTableRange.h"

#include <QLocale>

bool QtTableRange::isLanguage(int language)
{
    return language >= QLocale::AnyLanguage && language <= QLocale::LastLanguage;
}

#pragma once

#include <QString>

#include <string>

// Text across the operating-system layer: file names and system messages are in UTF-8 on Windows and in the
// system's encoding elsewhere.
struct OsText
{
    static std::string path(const QString& fileName);
    static QString message(const std::string& text);
};

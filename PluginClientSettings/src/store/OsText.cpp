/*
 * Converts file names and system messages between Qt strings and the byte strings of the
 * operating-system layer.
 */
#include "store/OsText.h"

#include "os/Platform.h"

#include <QFile>

std::string OsText::path(const QString& fileName)
{
    return (os::kWindows ? fileName.toUtf8() : QFile::encodeName(fileName)).toStdString();
}

QString OsText::message(const std::string& text)
{
    return os::kWindows ? QString::fromStdString(text) : QString::fromLocal8Bit(text.c_str());
}

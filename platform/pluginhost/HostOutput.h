#pragma once

#include <QString>

// The host's two streams: results on standard output, and each error as one
// line on standard error, prefixed with the program's name.
class HostOutput
{
public:
    static constexpr int kFailure = 1;
    static constexpr int kUsageError = 2;

    static void print(const QString& text);
    // Writes MESSAGE as one line, whatever line breaks it holds; returns kFailure.
    static int error(const QString& message);
    // An error in how the host was called, with where to read more; returns kUsageError.
    static int usageError(const QString& message);
};

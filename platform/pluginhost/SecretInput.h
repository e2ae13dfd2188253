#pragma once

#include <QString>

// Reads a secret from standard input, so that it never stands on a command
// line, where every local user can read it in the process list.
class SecretInput
{
public:
    // One line of standard input without its line break; on a terminal the
    // prompt goes to standard error and the typing is not echoed. False at the
    // end of input with nothing read.
    static bool readLine(const QString& prompt, QString* secret);
};

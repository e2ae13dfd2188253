#pragma once

#include <QString>

// Reads a secret from standard input, so that it never stands on a command
// line, where every local user can read it in the process list.
class SecretInput
{
public:
    enum class Outcome {
        Read,
        NothingToRead,
        // A line that holds a NUL byte or is not UTF-8: either would be stored as another secret.
        Unusable,
    };

    // One line of standard input without its line break; on a terminal the
    // prompt goes to standard error and the typing is not echoed. Unless it is
    // read, *problem says why not.
    static Outcome readLine(const QString& prompt, QString* secret, QString* problem);
};

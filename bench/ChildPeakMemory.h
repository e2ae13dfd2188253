#pragma once

#include <QStringList>

// The peak resident memory of a program run to its end as a child process, as
// /usr/bin/time reports it. Its own wait would not do: a child started from this
// process counts this process's memory in its peak until it execs.
class ChildPeakMemory
{
public:
    // In KiB; -1 when the program could not be run or failed.
    static long kibibytes(const QString& program, const QStringList& arguments);
};

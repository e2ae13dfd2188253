#pragma once

namespace os {

// While it lives, a request to end the program (SIGINT or SIGTERM; on Windows Ctrl+C, Ctrl+Break or the console
// closing) does not end it but raises a flag that the program looks at, to end in its own time. One at a time.
class TerminationWatch
{
public:
    TerminationWatch();
    ~TerminationWatch();

    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    bool requested() const;
};

} // namespace os

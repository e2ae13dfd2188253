#pragma once

#include <QString>

#include <functional>
#include <mutex>

// The password's outer key: the hardware address of the machine's first network
// interface as a number. The address is looked up once and kept until the
// interfaces may have changed, so that a changed address counts from the next read.
class HardwareAddressKey
{
public:
    // Where the address comes from: the full lookup (empty text when there is no interface),
    // and a cheap question whether the interfaces may have changed since it was last asked.
    struct Source
    {
        std::function<QString()> firstHardwareAddress;
        std::function<bool()> interfacesChanged;
    };

    // The key for this process, from the machine's interfaces unless a test has replaced the source.
    static quint64 current();
    // Replaces the process's source and forgets the kept key.
    static void useSource(Source source);
    static Source machineSource();

    // The key an address text spells: its hexadecimal digits without the colons, or 0 when they do not parse.
    static quint64 keyOf(QString hardwareAddress);

private:
    static HardwareAddressKey& process();
    quint64 value();
    void replace(Source source);

    std::mutex m_mutex;
    Source m_source = machineSource();
    bool m_known = false;
    quint64 m_key = 0;
};

/*
 * Prints a line of JSON whenever a watched preference's change signal fires, until the process is
 * asked to end. run checks the names, connects the signals, starts a timer that looks for the
 * request to end, and then stays in the event loop, from which printChange is called. m_watched
 * ties each name to its signal's index, which is how printChange finds the names to print.
 */
#include "HostMonitor.h"

#include "JsonText.h"
#include "PreferenceCatalogue.h"
#include "ShownValue.h"
#include "os/TerminationWatch.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSignalEntry = QStringLiteral("signal");

// A request to end is seen this soon.
constexpr int kTerminationLookMs = 50;

void fail(const QString& message)
{
    std::fprintf(stderr, "pluginhost: monitor: %s\n", message.toLocal8Bit().constData());
}

} // namespace

// The cast gives null for a settings object that is no catalogue; check must therefore run before
// anything that uses m_catalogue.
HostMonitor::HostMonitor(QObject& settings)
    : m_settings(settings)
    , m_catalogue(qobject_cast<PreferenceCatalogue*>(&settings))
{
}

HostMonitor::~HostMonitor() = default;

int HostMonitor::run(const QStringList& names)
{
    if (const int code = check(names))
        return code;
    watch(names);
    quitOnTermination();
    QCoreApplication::exec();
    return 0;
}

int HostMonitor::check(const QStringList& names) const
{
    if (!m_catalogue) {
        fail(QStringLiteral("the plug-in has no preference catalogue"));
        return 1;
    }
    for (const QString& name : names) {
        if (signalOf(name).isEmpty()) {
            fail(QStringLiteral("'%1' is no preference with a change signal").arg(name));
            return 2;
        }
    }
    return 0;
}

// Several preferences may share a signal, so each name with the sender's index gets a line. The
// snapshot is taken at the first match and serves the others too.
void HostMonitor::printChange()
{
    const int signalIndex = senderSignalIndex();
    QVariantMap values;
    for (const Watched& watched : qAsConst(m_watched)) {
        if (watched.signalIndex != signalIndex)
            continue;
        if (values.isEmpty())
            values = m_catalogue->preferenceSnapshot();
        const QString line =
            QStringLiteral("{\"name\":%1,\"value\":%2}\n")
                .arg(JsonText::fromVariant(watched.name), ShownValue::text(watched.name, values.value(watched.name)));
        std::fputs(line.toUtf8().constData(), stdout);
        // Without this a reader at the end of a pipe would get the lines late, in blocks.
        std::fflush(stdout);
    }
}

QString HostMonitor::signalOf(const QString& name) const
{
    return m_catalogue->describePreference(name).value(kSignalEntry).toString();
}

// Every name with a change signal; all that have one when none is named.
void HostMonitor::watch(const QStringList& names)
{
    const QMetaObject* meta = m_settings.metaObject();
    const QMetaMethod print = metaObject()->method(metaObject()->indexOfSlot("printChange()"));
    QStringList wanted = names.isEmpty() ? m_catalogue->preferenceNames() : names;
    wanted.removeDuplicates();
    for (const QString& name : qAsConst(wanted)) {
        const QString signal = signalOf(name);
        if (signal.isEmpty())
            continue;
        // The description holds the bare signal name; "()" makes it the signature Qt looks up, so
        // the signal must take no arguments.
        const int signalIndex = meta->indexOfSignal(QByteArray(signal.toLatin1() + "()").constData());
        // Connected once per signal: a second connection for a shared signal would print every
        // line twice.
        if (std::none_of(m_watched.cbegin(), m_watched.cend(),
                         [signalIndex](const Watched& w) { return w.signalIndex == signalIndex; }))
            connect(&m_settings, meta->method(signalIndex), this, print);
        m_watched.append(Watched{name, signalIndex});
    }
}

void HostMonitor::quitOnTermination()
{
    // The request is polled by the timer, so the loop ends at the next look, about 50 ms later at
    // most when it is not busy.
    m_termination = std::make_unique<os::TerminationWatch>();
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [this] {
        if (m_termination->requested())
            QCoreApplication::quit();
    });
    look->start(kTerminationLookMs);
}

#include "HostMonitor.h"

#include "JsonText.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#if !defined(Q_OS_WIN)
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Shown masked, as list and get show it.
const QString kSecretProperty = QStringLiteral("lastLoginPass");
const QString kMask = QStringLiteral("********");

#if !defined(Q_OS_WIN)
// A signal handler may only write to a descriptor; the event loop reads the other end.
int terminationPipe[2] = {-1, -1};

void noteTermination(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[0], &byte, 1);
}
#endif

QString shownValue(const QMetaProperty& property, const QVariant& value)
{
    if (QLatin1String(property.name()) == kSecretProperty)
        return JsonText::fromVariant(value.toString().isEmpty() ? QString() : kMask);
    return JsonText::fromVariant(value);
}

} // namespace

HostMonitor::HostMonitor(QObject& settings)
    : m_settings(settings)
{
}

HostMonitor::~HostMonitor()
{
#if !defined(Q_OS_WIN)
    if (m_termination) {
        delete m_termination;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        ::close(terminationPipe[0]);
        ::close(terminationPipe[1]);
    }
#endif
}

int HostMonitor::run(const QStringList& names)
{
    if (!selectProperties(names))
        return 2;
    const QMetaMethod print = metaObject()->method(metaObject()->indexOfSlot("printChange()"));
    for (const QMetaProperty& property : qAsConst(m_properties))
        connect(&m_settings, property.notifySignal(), this, print);
    quitOnTermination();
    QCoreApplication::exec();
    return 0;
}

void HostMonitor::printChange()
{
    const int signalIndex = senderSignalIndex();
    for (const QMetaProperty& property : qAsConst(m_properties)) {
        if (property.notifySignalIndex() != signalIndex)
            continue;
        const QString line = QStringLiteral("{\"name\":%1,\"value\":%2}\n")
                                 .arg(JsonText::fromVariant(QString::fromLatin1(property.name())),
                                      shownValue(property, property.read(&m_settings)));
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
}

bool HostMonitor::selectProperties(const QStringList& names)
{
    const QMetaObject* meta = m_settings.metaObject();
    if (names.isEmpty()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            if (meta->property(i).hasNotifySignal())
                m_properties.append(meta->property(i));
        }
        return true;
    }
    for (const QString& name : names) {
        const int index = meta->indexOfProperty(name.toLatin1().constData());
        if (index < meta->propertyOffset() || !meta->property(index).hasNotifySignal()) {
            std::fprintf(stderr, "pluginhost: monitor: '%s' is no property with a change signal\n",
                         name.toLocal8Bit().constData());
            return false;
        }
        m_properties.append(meta->property(index));
    }
    return true;
}

void HostMonitor::quitOnTermination()
{
#if !defined(Q_OS_WIN)
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationPipe) != 0)
        return;
    m_termination = new QSocketNotifier(terminationPipe[1], QSocketNotifier::Read, this);
    connect(m_termination, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    std::signal(SIGINT, noteTermination);
    std::signal(SIGTERM, noteTermination);
#endif
}

#pragma once

#include <QtGlobal>

// Qt's warnings about damaged input are expected here by the thousand; they would only slow the fuzzer.
inline void quietQtMessages()
{
    static const auto installed = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Q_UNUSED(installed);
}

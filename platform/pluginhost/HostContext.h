#pragma once

class QQmlEngine;
class QObject;

// What a command works on: the QML engine and the plug-in's settings object,
// either of them null for a command that needs neither.
struct HostContext
{
    QQmlEngine* engine = nullptr;
    QObject* settings = nullptr;
};

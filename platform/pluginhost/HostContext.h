#pragma once

class PreferenceCatalogue;
class QQmlEngine;
class QObject;

// What a command works on: the QML engine, the plug-in's settings object and
// its preference catalogue, each null for a command that needs none of them.
struct HostContext
{
    QQmlEngine* engine = nullptr;
    QObject* settings = nullptr;
    PreferenceCatalogue* catalogue = nullptr;
};

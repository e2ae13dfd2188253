#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class QQmlContext;
class ConfigBase;
class FrameworkWrapperBase;

#define PluginBase_iid "com.NORVANE.UIFramework.PluginInterface"

// The contract between the client framework and each of its plug-ins. It has no
// meta-object of its own; the framework reaches it through qobject_cast by its IID.
class PluginBase : public QObject
{
public:
    virtual bool InitialPluginBase(QQmlContext* context, void* hostHandle, FrameworkWrapperBase* wrapper) = 0;
    virtual void EventProcessor(QString eventName, qint64 eventId, int arg1, int arg2, QVariant data,
                                const QString& source) = 0;
    virtual void EventProcessorEx(QString eventName, ConfigBase* config, qint64 eventId, int arg1, int arg2,
                                  QVariant data, const QString& source) = 0;
    virtual void CommandProcessor(QString command, QVariant data, void* sender, QString arg1, QString arg2,
                                  bool flag, const QString& source) = 0;
    virtual void CommandProcessorEx(QString command, ConfigBase* config, QVariant data, void* sender, QString arg1,
                                    QString arg2, bool flag, const QString& source) = 0;
    virtual bool Init(QQmlContext* context) = 0;

    // Operations the framework reserves for later use; plug-ins may leave them alone.
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}

    QString pluginName() const { return m_pluginName; }
    QString pluginId() const { return m_pluginId; }

protected:
    QString m_pluginName;
    QString m_pluginId;
    void* m_hostHandle = nullptr;
    FrameworkWrapperBase* m_wrapper = nullptr;
};

Q_DECLARE_INTERFACE(PluginBase, PluginBase_iid)

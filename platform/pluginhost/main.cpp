// pluginhost: loads the settings plug-in as the client framework does and lets a
// shell, a script or a person work with its settings object.

#include "HostCommands.h"
#include "HostFrameworkWrapper.h"
#include "HostMonitor.h"
#include "LoadedPlugin.h"
#include "SettingsPage.h"

#include "PluginBase.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>

#include <cstdio>
#include <memory>

namespace {

struct HostOptions
{
    QString pluginPath;
    QString settingsDir;
    QString screenshotPath;
    bool standalone = false;
    QStringList command;
};

// Stands in for the framework's host object; the plug-in only hands it back to the wrapper.
struct HostHandle
{
    const char* name = "pluginhost";
};

QString defaultPluginPath(const char* argv0)
{
    // The installed library folder seen from bin, else the build tree's ../lib.
    const QDir programDir = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteDir();
    const QString installed = programDir.filePath(QStringLiteral(CLIENTSETTINGS_INSTALLED_PLUGIN_DIR "/" CLIENTSETTINGS_PLUGIN_FILE_NAME));
    if (QFileInfo::exists(installed))
        return installed;
    return programDir.filePath(QStringLiteral("../lib/" CLIENTSETTINGS_PLUGIN_FILE_NAME));
}

bool parseOptions(const QStringList& arguments, HostOptions* options, QString* error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the client settings plug-in."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption plugin(QStringLiteral("plugin"), QStringLiteral("The plug-in library to load."),
                                    QStringLiteral("PATH"));
    const QCommandLineOption settingsDir(QStringLiteral("settings-dir"),
                                         QStringLiteral("System settings folder (INI files and registry stand-in)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption standalone(QStringLiteral("standalone"), QStringLiteral("Run as the standalone player."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the settings page to a PNG file and exit."),
                                        QStringLiteral("FILE"));
    parser.addOptions({plugin, settingsDir, standalone, screenshot});
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("list | get NAME | set NAME VALUE | eval EXPRESSION | run PAGE.qml; "
                                                "none opens the settings page"));
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    options->pluginPath = parser.value(plugin);
    options->settingsDir = parser.value(settingsDir);
    options->screenshotPath = parser.value(screenshot);
    options->standalone = parser.isSet(standalone);
    options->command = parser.positionalArguments();
    return true;
}

bool needsDisplay(const HostOptions& options)
{
    return options.command.isEmpty() && options.screenshotPath.isEmpty();
}

bool needsGui(const HostOptions& options)
{
    return options.command.isEmpty() || options.command.first() == QLatin1String("run");
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "pluginhost: %s\n"
                         "usage: pluginhost [--plugin PATH] [--settings-dir DIR] [--standalone] [--screenshot FILE]\n"
                         "                  [list | get NAME | set NAME VALUE | eval EXPRESSION | run PAGE.qml |\n"
                         "                   monitor [NAME ...]]\n",
                 message.toLocal8Bit().constData());
    return 2;
}

int dispatch(HostCommands& commands, const QStringList& command)
{
    const QString verb = command.value(0);
    if (verb == QLatin1String("list") && command.size() == 1)
        return commands.list();
    if (verb == QLatin1String("get") && command.size() == 2)
        return commands.get(command.at(1));
    if (verb == QLatin1String("set") && command.size() == 3)
        return commands.set(command.at(1), command.at(2));
    if (verb == QLatin1String("eval") && command.size() == 2)
        return commands.eval(command.at(1));
    if (verb == QLatin1String("run") && command.size() == 2)
        return commands.run(command.at(1));
    return usageError(QStringLiteral("unknown command '%1'").arg(command.join(QLatin1Char(' '))));
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    HostOptions options;
    QString error;
    if (!parseOptions(arguments, &options, &error))
        return usageError(error);

    // Only pages need the GUI; screenshots render them without a screen.
    if (!needsDisplay(options) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.screenshotPath.isEmpty())
        qputenv("QT_QUICK_BACKEND", "software");
    const std::unique_ptr<QCoreApplication> app(needsGui(options) ? new QGuiApplication(argc, argv)
                                                                   : new QCoreApplication(argc, argv));

    if (!options.settingsDir.isEmpty()) {
        const QString dir = QDir(options.settingsDir).absolutePath();
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir);
    }

    HostFrameworkWrapper wrapper(options.standalone);
    HostHandle hostHandle;
    LoadedPlugin plugin(options.pluginPath.isEmpty() ? defaultPluginPath(argv[0]) : options.pluginPath);
    if (!plugin.load()) {
        std::fprintf(stderr, "pluginhost: %s\n", plugin.errorString().toLocal8Bit().constData());
        return 1;
    }
    // Declared after the plug-in, so that the engine is gone before the library unloads.
    QQmlEngine engine;
    plugin.initialise(engine.rootContext(), &hostHandle, &wrapper);
    engine.rootContext()->setContextProperty(QStringLiteral("clientSettings"), plugin.root());

    if (!options.command.isEmpty()) {
        if (options.command.first() == QLatin1String("monitor"))
            return HostMonitor(*plugin.root()).run(options.command.mid(1));
        HostCommands commands(engine, *plugin.root());
        return dispatch(commands, options.command);
    }
    SettingsPage page(engine);
    if (!options.screenshotPath.isEmpty())
        return page.saveScreenshot(options.screenshotPath);
    return page.show();
}

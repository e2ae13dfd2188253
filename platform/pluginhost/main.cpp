// pluginhost: loads the settings plug-in as the client framework does and lets a
// shell, a script or a person work with its settings object.

#include "HostCommandTable.h"
#include "HostFrameworkWrapper.h"
#include "HostHelp.h"
#include "HostOptions.h"
#include "HostOutput.h"
#include "LoadedPlugin.h"
#include "PreferenceText.h"
#include "SettingsPage.h"

#include "PluginBase.h"
#include "PreferenceCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QLocale>
#include <QSettings>
#include <QTextCodec>
#include <QTranslator>

#include <cstring>
#include <memory>

namespace {

// The trace stand-in's messages stay out of the host's output unless the caller
// asks for them: registry misses are information, and the failures the warnings
// tell of (a file that cannot be written) the host reports itself, once.
constexpr char kHostTraceLevel[] = "1";

// Stands in for the framework's host object; the plug-in only hands it back to the wrapper.
struct HostHandle
{
    const char* name = "pluginhost";
};

QString defaultPluginPath()
{
    // The installed plug-in folder seen from bin, else the build tree's ../lib. The
    // program's own folder, not argv[0]: the host may be found on PATH or through a link.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString installed = programDir.filePath(QStringLiteral(CLIENTSETTINGS_INSTALLED_PLUGIN_DIR "/" CLIENTSETTINGS_PLUGIN_FILE_NAME));
    if (QFileInfo::exists(installed))
        return installed;
    return programDir.filePath(QStringLiteral("../lib/" CLIENTSETTINGS_PLUGIN_FILE_NAME));
}

QString pluginPath(const HostOptions& options)
{
    // Absolute, so that the loader takes a relative path from the current folder
    // rather than searching its library paths.
    return options.pluginPath().isEmpty() ? defaultPluginPath() : QFileInfo(options.pluginPath()).absoluteFilePath();
}

bool needsGui(const HostCommand* command)
{
    return !command || command->needs == HostCommand::Needs::SettingsAndGui;
}

// Where no OpenGL context can be made, Qt Quick would abort at its first window.
void chooseSceneGraphBackend(const HostOptions& options)
{
    if (!options.screenshotPath().isEmpty()) {
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return;
    }
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return;
    QOpenGLContext probe;
    if (!probe.create())
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

// The command's row, or null with the exit code set for a command line that names none.
const HostCommand* findCommand(const QStringList& command, int* exitCode)
{
    const HostCommand* row = HostCommandTable::find(command.first());
    if (!row) {
        *exitCode = HostOutput::usageError(QStringLiteral("unknown command '%1'").arg(command.first()));
        return nullptr;
    }
    if (!row->accepts(command.mid(1))) {
        *exitCode = HostOutput::usageError(QStringLiteral("usage: ") + HostHelp::usage(*row));
        return nullptr;
    }
    return row;
}

// The pages' texts in the language asked for, else the system's; the page's own (English) where none is shipped.
void installTranslation(const HostOptions& options, QTranslator* translator)
{
    const QLocale locale = options.language().isEmpty() ? QLocale::system() : QLocale(options.language());
    if (translator->load(locale, QStringLiteral("pluginhost"), QStringLiteral("_"), QStringLiteral(":/pluginhost/translations")))
        QCoreApplication::installTranslator(translator);
}

void useSettingsDir(const QString& settingsDir)
{
    if (settingsDir.isEmpty())
        return;
    const QString dir = QDir(settingsDir).absolutePath();
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir);
}

// The commands that only look, and the picture of the page, read without storing anything.
bool onlyReads(const HostOptions& options, const HostCommand* command)
{
    return command ? command->needs == HostCommand::Needs::SettingsToRead : !options.screenshotPath().isEmpty();
}

// A read does not make the settings folder it is pointed at; a missing one is most likely mistyped.
bool settingsDirMissing(const HostOptions& options, const HostCommand* command)
{
    return onlyReads(options, command) && !options.settingsDir().isEmpty() && !QFileInfo(options.settingsDir()).isDir();
}

int runWithPlugin(const HostOptions& options, const HostCommand* command)
{
    HostFrameworkWrapper wrapper(options.standalone());
    HostHandle hostHandle;
    LoadedPlugin plugin(pluginPath(options));
    if (!plugin.load())
        return HostOutput::error(plugin.errorString());
    PreferenceText preferenceText(*plugin.catalogue());
    // Declared after the plug-in and what pages see of it, so that the engine is gone first.
    QQmlEngine engine;
    const HostContext context{&engine, plugin.root(), plugin.catalogue()};
    if (command && command->needs == HostCommand::Needs::PluginType)
        return command->run(context, options.command().mid(1));
    if (command && command->check) {
        if (const int code = command->check(context, options.command().mid(1)))
            return code;
    }
    if (onlyReads(options, command))
        plugin.catalogue()->answerWithoutStoring();
    plugin.initialise(engine.rootContext(), &hostHandle, &wrapper);
    engine.rootContext()->setContextProperty(QStringLiteral("clientSettings"), plugin.root());
    engine.rootContext()->setContextProperty(QStringLiteral("settingsFile"), plugin.catalogue()->settingsFileName());
    engine.rootContext()->setContextProperty(QStringLiteral("preferenceText"), &preferenceText);
    if (command)
        return command->run(context, options.command().mid(1));
    SettingsPage page(engine, options.pageWidth());
    if (!options.screenshotPath().isEmpty())
        return page.saveScreenshot(options.screenshotPath());
    return page.show();
}

// The arguments as text; false, with the error written, for one that is not text in the locale's encoding: Qt
// would replace its bytes, and a folder or a value would quietly become another.
bool argumentsAsText(int argc, char* argv[], QStringList* arguments)
{
    const QTextCodec* codec = QTextCodec::codecForLocale();
    for (int i = 0; i < argc; ++i) {
        QTextCodec::ConverterState state;
        arguments->append(codec->toUnicode(argv[i], static_cast<int>(std::strlen(argv[i])), &state));
        if (state.invalidChars > 0 || state.remainingChars > 0) {
            const QString encoding = QString::fromLatin1(codec->name());
            HostOutput::usageError(QStringLiteral("argument %1 is not %2 text").arg(i).arg(encoding));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    if (!argumentsAsText(argc, argv, &arguments))
        return HostOutput::kUsageError;
    HostOptions options;
    if (!options.parse(arguments))
        return HostOutput::usageError(options.error());
    if (options.helpRequested())
        return HostHelp::print(QString());
    if (options.versionRequested()) {
        HostOutput::print(QStringLiteral("pluginhost " CLIENTSETTINGS_VERSION));
        return 0;
    }
    // Everything that can be refused is refused before the plug-in touches a file.
    const HostCommand* command = nullptr;
    int exitCode = 0;
    if (!options.command().isEmpty() && !(command = findCommand(options.command(), &exitCode)))
        return exitCode;
    if (command && !options.language().isEmpty() && !needsGui(command))
        return HostOutput::usageError(QStringLiteral("--language is for the settings page and pages of run; '%1' does not "
                                                     "take it").arg(command->name));
    if (command && options.pageOptionGiven())
        return HostOutput::usageError(QStringLiteral("--screenshot and --width are for the settings page; '%1' takes neither")
                                          .arg(command->name));
    QString problem;
    if (!options.screenshotPath().isEmpty() && !SettingsPage::canWriteImage(options.screenshotPath(), &problem))
        return HostOutput::usageError(problem);
    if (command && command->needs == HostCommand::Needs::Nothing)
        return command->run(HostContext{}, options.command().mid(1));
    if (settingsDirMissing(options, command))
        return HostOutput::error(QStringLiteral("settings folder '%1' does not exist").arg(options.settingsDir()));

    if (qEnvironmentVariableIsEmpty("ZERVLOG_LEVEL"))
        qputenv("ZERVLOG_LEVEL", kHostTraceLevel);
    // Only the settings page's window needs a screen; pages of `run` and screenshots render without one.
    if ((command || !options.screenshotPath().isEmpty()) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(needsGui(command) ? new QGuiApplication(argc, argv)
                                                                   : new QCoreApplication(argc, argv));
    QTranslator translator;
    if (needsGui(command)) {
        chooseSceneGraphBackend(options);
        installTranslation(options, &translator);
    }
    useSettingsDir(options.settingsDir());
    return runWithPlugin(options, command);
}

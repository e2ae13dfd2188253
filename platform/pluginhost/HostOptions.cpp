/*
 * Defines the host's command-line options and reads them into plain fields that the getters
 * return. parse has to run before the getters say anything about the command line; when it returns
 * false, error() holds the reason. The same option definitions serve the parser and, through
 * definitions(), the help.
 */
#include "HostOptions.h"

#include <QCommandLineParser>

namespace {

// These limits appear in the help text of --width, in the test in parse and in its error.
constexpr int kNarrowestPage = 320;
constexpr int kWidestPage = 7680;

} // namespace

// Members are initialised in the order of their declaration, so m_definitions must be declared
// after the options it copies.
HostOptions::HostOptions()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show the commands and options, and exit."))
    , m_version(QStringLiteral("version"), QStringLiteral("Show the host's version, and exit."))
    , m_plugin(QStringLiteral("plugin"), QStringLiteral("The plug-in library to load."), QStringLiteral("PATH"))
    , m_settingsDir(QStringLiteral("settings-dir"),
                    QStringLiteral("System settings folder (INI files and registry stand-in)."), QStringLiteral("DIR"))
    , m_standalone(QStringLiteral("standalone"), QStringLiteral("Run as the standalone player."))
    , m_screenshot(QStringLiteral("screenshot"),
                   QStringLiteral("Render the settings page to an image file (format from the suffix) and exit."),
                   QStringLiteral("FILE"))
    , m_width(QStringLiteral("width"),
              QStringLiteral("Width of the settings page in pixels (%1 to %2).").arg(kNarrowestPage).arg(kWidestPage),
              QStringLiteral("PX"))
    , m_language(QStringLiteral("language"),
                 QStringLiteral("Language of the settings page and of pages of run (de, de_DE; the system's by default)."),
                 QStringLiteral("LANG"))
    , m_definitions{m_help, m_version, m_plugin, m_settingsDir, m_standalone, m_screenshot, m_width, m_language}
{
}

// The list must start with the program's name, which QCommandLineParser skips.
bool HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The first word that is no option ends the options: in `--standalone get NAME --raw`, "--raw"
    // is left in the command for `get` instead of being refused here as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions(m_definitions);
    // Unlike process(), parse() neither prints nor exits, so the caller decides what to do with
    // the error.
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return false;
    }
    m_helpRequested = parser.isSet(m_help);
    m_versionRequested = parser.isSet(m_version);
    m_pluginPath = parser.value(m_plugin);
    m_settingsDirValue = parser.value(m_settingsDir);
    m_screenshotPath = parser.value(m_screenshot);
    m_standaloneValue = parser.isSet(m_standalone);
    m_languageValue = parser.value(m_language);
    m_command = parser.positionalArguments();
    // Tested last, so the other fields are already filled when a bad width makes this return
    // false.
    if (parser.isSet(m_width)) {
        bool isNumber = false;
        m_pageWidth = parser.value(m_width).toInt(&isNumber);
        // "800px" fails here, as toInt takes only a whole number; "200" is a number and fails the
        // range test below.
        if (!isNumber) {
            m_error = QStringLiteral("--width expects a whole number of pixels, not '%1'").arg(parser.value(m_width));
            return false;
        }
        if (m_pageWidth < kNarrowestPage || m_pageWidth > kWidestPage) {
            m_error = QStringLiteral("--width %1 is out of range (%2 to %3)")
                          .arg(m_pageWidth).arg(kNarrowestPage).arg(kWidestPage);
            return false;
        }
    }
    return true;
}

QString HostOptions::error() const { return m_error; }

QList<QCommandLineOption> HostOptions::definitions() const { return m_definitions; }

bool HostOptions::helpRequested() const { return m_helpRequested; }

bool HostOptions::versionRequested() const { return m_versionRequested; }

QString HostOptions::pluginPath() const { return m_pluginPath; }

QString HostOptions::settingsDir() const { return m_settingsDirValue; }

QString HostOptions::screenshotPath() const { return m_screenshotPath; }

int HostOptions::pageWidth() const { return m_pageWidth; }

bool HostOptions::standalone() const { return m_standaloneValue; }

QString HostOptions::language() const { return m_languageValue; }

// A width that parse accepted is at least 320, so anything above 0 means that --width was given.
bool HostOptions::pageOptionGiven() const { return !m_screenshotPath.isEmpty() || m_pageWidth > 0; }

QStringList HostOptions::command() const { return m_command; }

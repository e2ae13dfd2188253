/*
 * Drives the pluginhost executable from outside: a test starts it as a child process with some
 * command line, then checks its exit code, its two output streams and the files it leaves. The
 * helpers runProgram and runHost do the starting, and both hand back a HostResult. Since each run
 * is a new process, a value passes from one run to the next through the settings folder, not
 * through memory. Tests make a fresh TestEnvironment, or a bare temporary folder in one case, so
 * they share no state and may run in any order. Within a test the order counts: a set must have
 * ended before the get that looks for its value.
 */
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QProcess>
#include <QtTest>

// QTest runs the private slots in the order declared here. A slot whose name ends in _data is not
// a test of its own: it fills the table for the slot of the same name without the suffix, which
// then runs once per row and picks up the row's cells with QFETCH. The two names must therefore
// change together, and the type given to addColumn must match the one given to QFETCH.
class TestPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void listPrintsEveryProperty();
    void readsStoreNothing_data();
    void readsStoreNothing();
    void readOfAMissingSettingsFolderMakesNone();
    void inputThatWouldBeStoredAsSomethingElseIsRefused_data();
    void inputThatWouldBeStoredAsSomethingElseIsRefused();
    void setThenGetInANewProcess();
    void passwordIsMaskedButReachesQml();
    void defaultsFileTakesTheRegistryValues();
    void traceShowsInitEnterAndLeave();
    void oneLifeDatabaseIsGoneInTheNextProcess();
    void badCommandsWriteNothing_data();
    void badCommandsWriteNothing();
    void refusesWhatIsNotOurPlugin_data();
    void refusesWhatIsNotOurPlugin();
    void runExitsWithThePagesCode();
    void screenshotRendersTheSettingsPage();
    void helpComesFromTheCommandTable();
    void everyHelpExampleRuns();
    void screenshotOfOddValuesRendersWithoutQmlErrors_data();
    void screenshotOfOddValuesRendersWithoutQmlErrors();
    void screenshotFormatFollowsTheSuffix_data();
    void screenshotFormatFollowsTheSuffix();
    void passwordFromStandardInput();
    void failingPageExitsNonZero_data();
    void failingPageExitsNonZero();
    void windowPageRunsWithoutOpenGL();
    void settingsWindowOpensWithoutOpenGL();
    void pluginFoundFromAnyFolder();
    void installedHostWorksFromPath();
    void describeNamesTheLayerAndResetBringsItBack();
    void preferencesBeyondTheProperties_data();
    void preferencesBeyondTheProperties();
    void listAllShowsEveryPreference();
    void completionOffersCommandsAndNames_data();
    void completionOffersCommandsAndNames();
    void traceInformationOnlyWhenAskedFor();
    void writesTheFileCannotTakeFail_data();
    void writesTheFileCannotTakeFail();
    void enumerationsTakeTheirNames_data();
    void enumerationsTakeTheirNames();
    void describeSaysWhatEveryPreferenceControls();
    void structuredValuesTakeJsonOnly_data();
    void structuredValuesTakeJsonOnly();
    void wholeNumbersBeyond64BitsAreAUsageError_data();
    void wholeNumbersBeyond64BitsAreAUsageError();
    void misuseIsAUsageErrorAndKeepsTheEntries_data();
    void misuseIsAUsageErrorAndKeepsTheEntries();
    void resetAllRemovesEveryEntry();
    void wrongCommandLinesLeaveAnEmptyFolderEmpty_data();
    void wrongCommandLinesLeaveAnEmptyFolderEmpty();
    void rawFormForScripts_data();
    void rawFormForScripts();
    void exportImportReproducesEveryValue();
    void importOfABadEntryChangesNothing_data();
    void importOfABadEntryChangesNothing();
    void pageSpeaksTheLocalesLanguage_data();
    void pageSpeaksTheLocalesLanguage();
};

namespace {

// What one finished run left behind. runProgram fills it by aggregate initialization, so the
// members must stay in the order exit code, standard output, standard error.
struct HostResult
{
    // Programs cannot return -1 on the platforms with /bin/sh used here, where exit codes run from
    // 0 to 255, so the value stays distinct from a real code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Upper limit for one child process, 30 seconds. It also covers the cmake configure and build
// steps of installedHostWorksFromPath, not just runs of the host.
constexpr int kHostTimeoutMs = 30000;

// Runs PROGRAM to its end; a time-out or a crash shows as exit code -1.
HostResult runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QString& workingDirectory = QString(), const QByteArray& input = QByteArray())
{
    // Starts the program, feeds it the whole of its input, waits for it, and then collects both
    // streams. The order matters: environment and working directory take effect only when set
    // before start().
    QProcess process;
    process.setProcessEnvironment(environment);
    // An empty name leaves the child in the working directory of the test itself, which is what
    // callers get that pass none.
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // QProcess buffers this until the child is ready to read, so no wait for the start is needed
    // first.
    process.write(input);
    // Gives the child an end of file once the input is used up. Without it a command that reads
    // standard input, such as "set lastLoginPass -" with no input, would wait until the time
    // limit.
    process.closeWriteChannel();
    // A child still running after the limit is killed, and QProcess then reports a crash exit,
    // which the return statement turns into -1.
    if (!process.waitForFinished(kHostTimeoutMs))
        process.kill();
    // After a kill the process still has to be collected before its exit status can be read. When
    // the first wait succeeded, this one returns at once.
    process.waitForFinished();
    return HostResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      process.readAllStandardOutput(), process.readAllStandardError()};
}

// Puts the test's own settings folder in front of the arguments, so {"get", "micVolume"} runs as
// "pluginhost --settings-dir FOLDER get micVolume". The same folder is the working directory, so a
// relative name such as page.png or preferences.json lands there or is read from there. Tests that
// need another environment, folder or program call runProgram themselves.
HostResult runHost(const TestEnvironment& environment, const QStringList& arguments, const QByteArray& input = QByteArray())
{
    return runProgram(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + arguments,
                      QProcessEnvironment::systemEnvironment(), environment.path(), input);
}

// Replaces what the file held. The QFile is closed when the function returns, which flushes it, so
// a child started afterwards reads the full contents. A failed QVERIFY marks the test as failed
// but returns from this helper alone, not from its caller.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// The commands as the overview of --help lists them.
QStringList commandsInHelp(const QByteArray& help)
{
    // Cuts the text from the "Commands:" heading to the next blank line, then keeps the first word
    // of each line. For "Commands:\n  get NAME\n  set NAME VALUE\n\nOptions:" the result is "get"
    // and "set". Without the heading the list is empty.
    const QString text = QString::fromUtf8(help);
    const QString commands = text.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList names;
    // Trimming comes first because the lines may be indented, and a leading space would make the
    // first section empty.
    for (const QString& line : commands.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names.append(line.trimmed().section(QLatin1Char(' '), 0, 0));
    return names;
}

} // namespace

// Pins the values a folder without any settings gives. Output that is not JSON gives an empty
// object, so it fails at the size check.
void TestPluginHost::listPrintsEveryProperty()
{
    TestEnvironment environment;
    const HostResult result = runHost(environment, {"list"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject properties = QJsonDocument::fromJson(result.out).object();
    // The exact number of properties. Adding or removing one means changing it here, and the lower
    // bound in listAllShowsEveryPreference with it.
    QCOMPARE(properties.size(), 44);
    QCOMPARE(properties.value("showCamName").toBool(), true);
    QCOMPARE(properties.value("micVolume").toInt(), 50);
    QCOMPARE(properties.value("noDataCoverDelay").toInt(), 0);
    QCOMPARE(properties.value("helm2Version").toString(), QString("0.0.0.0"));
}

void TestPluginHost::readsStoreNothing_data()
{
    // Each row is a whole command line that reads settings without being asked to change any, the
    // screenshot included since its page reads them to draw itself.
    QTest::addColumn<QStringList>("arguments");
    // The readers of these store their default when the file lacks it.
    QTest::newRow("get") << QStringList{"get", "noDataCoverDelay"};
    QTest::newRow("list") << QStringList{"list"};
    QTest::newRow("list --all") << QStringList{"list", "--all"};
    QTest::newRow("screenshot") << QStringList{"--screenshot", "page.png"};
}

// Runs the same command twice, first with no settings file and then with one that holds a single
// key. The first run shows that reading makes no file, the second that it adds nothing to an
// existing one.
void TestPluginHost::readsStoreNothing()
{
    QFETCH(QStringList, arguments);
    TestEnvironment environment;
    const HostResult result = runHost(environment, arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(!QFile::exists(environment.settingsFilePath()), result.err.constData());
    // A file that exists is read as it is, and left so.
    environment.writeSettingsFile("[General]\nmicVolume=7\n");
    // Written by the test in INI form, where keys under [General] are seen by QSettings without a
    // group prefix, hence the bare name in the comparison below.
    QCOMPARE(runHost(environment, arguments).exitCode, 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // Compares the whole key list, so a default stored by a reader would show up as an extra key
    // and fail here.
    QCOMPARE(file->allKeys(), QStringList{"micVolume"});
}

void TestPluginHost::readOfAMissingSettingsFolderMakesNone()
{
    TestEnvironment environment;
    // Two missing levels, so that a read that made even the upper one would be noticed by the
    // check on /typo.
    const QString mistyped = environment.path() + "/typo/deep";
    // Goes through runProgram because runHost would pass the folder that does exist.
    const HostResult read = runProgram(PLUGINHOST_PATH, {"--settings-dir", mistyped, "get", "micVolume"});
    QCOMPARE(read.exitCode, 1);
    QCOMPARE(read.err, ("pluginhost: settings folder '" + mistyped + "' does not exist\n").toUtf8());
    QVERIFY(!QFileInfo::exists(environment.path() + "/typo"));
    // A write makes the folders it needs.
    QCOMPARE(runProgram(PLUGINHOST_PATH, {"--settings-dir", mistyped, "set", "micVolume", "3"}).exitCode, 0);
    QCOMPARE(runProgram(PLUGINHOST_PATH, {"--settings-dir", mistyped, "get", "micVolume"}).out, QByteArray("3\n"));
}

void TestPluginHost::inputThatWouldBeStoredAsSomethingElseIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");
    const QString password = QStringLiteral("set lastLoginPass -");
    // The length is given because a QByteArray built from a plain literal would end at the NUL.
    // The 6 bytes are a, b, NUL, c, d and the line feed.
    QTest::newRow("a NUL byte in the password") << password << QByteArray("ab\0cd\n", 6)
                                                << QByteArray("the line on standard input holds a NUL byte");
    // The bytes 0xff and 0xfe cannot occur anywhere in UTF-8, so no decoder can take this line as
    // text.
    QTest::newRow("a password that is not UTF-8") << password << QByteArray("ab\xff\xfe\n")
                                                  << QByteArray("the line on standard input is not UTF-8");
    // The shell's printf turns \377 into the single byte 0xff, which a QString argument could not
    // carry. The message counts from the program name as 0: --settings-dir is 1, its folder 2, set
    // 3, exportPath 4 and the value 5.
    QTest::newRow("a value that is not UTF-8") << QStringLiteral("set exportPath \"$(printf 'a\\377b')\"") << QByteArray()
                                               << QByteArray("argument 5 is not UTF-8 text");
}

void TestPluginHost::inputThatWouldBeStoredAsSomethingElseIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    // Through a shell, which hands the host its bytes as they are.
    QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks the other locale variables, so the host decodes its arguments as UTF-8
    // whatever the locale of the machine running the test.
    utf8.insert("LC_ALL", "C.UTF-8");
    // With sh -c, the words after the script become $0 and $1, here the host and its settings
    // folder. The command is pasted in as shell text so that its $(printf ...) is expanded. The
    // exec replaces the shell, so the exit code and standard input belong to the host itself.
    const HostResult result = runProgram("/bin/sh", {"-c", "exec \"$0\" --settings-dir \"$1\" " + command, PLUGINHOST_PATH,
                                                     environment.path()}, utf8, environment.path(), input);
    // Exit code 2 marks a wrong command line or input, as against 1 for a command that was
    // understood but failed.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), result.err.constData());
    // A refusal is one line: a second line feed would mean that another message or a trace line
    // came with it.
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
}

// Stores values of several types, each in its own process, and reads them back in later ones, so
// each answer must come from the settings file.
void TestPluginHost::setThenGetInANewProcess()
{
    TestEnvironment environment;
    QCOMPARE(runHost(environment, {"set", "showCamName", "false"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "lastLoginPort", "4443"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "micVolume", "30"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "showAlarmNotificationExpireTime", "2027-01-02T03:04:05"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "viewCellDisplayOptions", "{\"fitRatio\": true}"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"get", "micVolume"}).out, QByteArray("30\n"));
    // The time was given without milliseconds and comes back with ".000", in quotes because the
    // output is JSON.
    QCOMPARE(runHost(environment, {"get", "showAlarmNotificationExpireTime"}).out, QByteArray("\"2027-01-02T03:04:05.000\"\n"));
    // Looks for a part of the text, since the map may hold further options besides the one that
    // was set.
    QVERIFY(runHost(environment, {"get", "viewCellDisplayOptions"}).out.contains("\"fitRatio\":true"));
    QCOMPARE(runHost(environment, {"get", "showCamName"}).out, QByteArray("false\n"));
    // The port is kept as text, so 4443 is printed with quotes, unlike micVolume above.
    QCOMPARE(runHost(environment, {"get", "lastLoginPort"}).out, QByteArray("\"4443\"\n"));
    QCOMPARE(runHost(environment, {"eval", "clientSettings.setStartupSetting('127.0.0.1', {rules: ['A/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}/B']})"}).exitCode, 0);
    // The rule does not come back as it was given: "A/{...}/B" reads as "A/GIS Map/{...}/B". The
    // two evals run in separate processes, so the changed form is what a later start of the client
    // sees.
    QCOMPARE(runHost(environment, {"eval", "clientSettings.getStartupSetting('127.0.0.1').rules[0]"}).out,
             QByteArray("\"A/GIS Map/{8A2DF5B3-8CDF-41B1-8163-EE2158116606}/B\"\n"));
}

void TestPluginHost::passwordIsMaskedButReachesQml()
{
    TestEnvironment environment;
    // Letters outside ASCII show that the way into the file and back keeps the encoding, not just
    // the plain characters.
    const QString password = QString::fromUtf8("pässwörd");
    QCOMPARE(runHost(environment, {"set", "lastLoginPass", password}).exitCode, 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // The key in the file differs from the property's name: lastLoginPass is kept as
    // LastLogin/Pass.
    const QString stored = file->value("LastLogin/Pass").toString();
    QVERIFY(!stored.isEmpty() && stored != password);
    const HostResult get = runHost(environment, {"get", "lastLoginPass"});
    // The mask has a fixed length of eight characters; listAllShowsEveryPreference gets the same
    // eight for a password of six, so the output does not tell the length.
    QCOMPARE(get.out, QByteArray("\"********\"\n"));
    const HostResult list = runHost(environment, {"list"});
    QVERIFY(!list.out.contains(password.toUtf8()));
    // Standard error is checked as well because trace or error lines could carry the value.
    QVERIFY(!list.err.contains(password.toUtf8()));
    // Code in QML gets the real text: eval prints the property unmasked, which also shows that the
    // stored form can be turned back.
    QCOMPARE(runHost(environment, {"eval", "clientSettings.lastLoginPass"}).out, "\"" + password.toUtf8() + "\"\n");
}

void TestPluginHost::defaultsFileTakesTheRegistryValues()
{
    TestEnvironment environment;
    // Stands in for the registry of a Windows client. The values have to be in place before the
    // first run, since that run copies them into the defaults file.
    environment.setRegistryValues(true, {{"HELM2_CLIENT_VER", "2.6.0.1"}, {"LANGUAGE_ID", 1041}, {"NVR", "1"}});
    // The output is of no interest here; the run is needed because it writes the defaults file
    // that is opened next.
    QCOMPARE(runHost(environment, {"list"}).exitCode, 0);
    QSettings defaults(environment.defaultsFilePath(), QSettings::IniFormat);
    QCOMPARE(defaults.value("Helm2Version").toString(), QString("2.6.0.1"));
    // The registry value is translated on the way and not copied: LANGUAGE_ID 1041 arrives as
    // language 59.
    QCOMPARE(defaults.value("Multilingual/Language").toInt(), 59);
    QCOMPARE(runHost(environment, {"eval", "clientSettings.isNVR()"}).out, QByteArray("true\n"));
}

// The lines are compared whole, including the module name and the level, so a changed wording of
// the trace breaks this test. The line of the destructor shows that the host ends by destroying
// the settings object and does not simply leave the process.
void TestPluginHost::traceShowsInitEnterAndLeave()
{
    TestEnvironment environment;
    QCOMPARE(runHost(environment, {"get", "language"}).exitCode, 0);
    const QStringList lines = environment.traceLines();
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::Init, Enter"));
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::Init, Leave"));
    QVERIFY(lines.contains("ClientSettings 5 PluginClientSettings::~PluginClientSettings, Leave"));
}

void TestPluginHost::oneLifeDatabaseIsGoneInTheNextProcess()
{
    TestEnvironment environment;
    // The script has two statements and eval prints the value of the last, so the database is seen
    // in the list while its process is still alive.
    const HostResult added = runHost(environment, {"eval", "clientSettings.addOneLifeLocalDB(\"/data/rec1\"); clientSettings.localDBList"});
    QCOMPARE(added.out, QByteArray("[\"/data/rec1\"]\n"));
    // A new process starts with an empty list, so the entry lasted no longer than the one before.
    QCOMPARE(runHost(environment, {"get", "localDBList"}).out, QByteArray("[]\n"));
    // A database added by addLocalDB with the NVR_BACKUP kind is accepted, yet the list of a
    // --standalone run below does not show it.
    QCOMPARE(runHost(environment, {"eval", "clientSettings.addLocalDB('/data/rec2', PluginClientSettings.NVR_BACKUP)"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"--standalone", "get", "localDBList"}).out, QByteArray("[]\n"));
}

void TestPluginHost::badCommandsWriteNothing_data()
{
    // A row gives the command line, a part of the expected message, and whether the refusal is a
    // usage error. Where the last is false, the test asks for a non-zero exit code without fixing
    // which one.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Usage errors are refused before the plug-in is loaded: exit code 2, no file, no trace.
    QTest::addColumn<bool>("usageError");
    QTest::newRow("unknown property") << QStringList{"get", "nope"} << QByteArray("pluginhost: unknown property 'nope'\n") << false;
    QTest::newRow("read-only") << QStringList{"set", "localDBList", "[]"} << QByteArray("pluginhost: property 'localDBList' is read-only\n") << false;
    QTest::newRow("not a number") << QStringList{"set", "micVolume", "loud"} << QByteArray("pluginhost: cannot set 'micVolume' to loud: expected a whole number\n") << false;
    QTest::newRow("not a boolean") << QStringList{"set", "micMute", "1"} << QByteArray("pluginhost: cannot set 'micMute' to 1: expected true or false\n") << false;
    QTest::newRow("script error") << QStringList{"eval", "clientSettings.noSuchFunction()"} << QByteArray("TypeError") << false;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray("unknown command 'frobnicate'") << true;
    // 3000000000 is beyond the int of micVolume but fits into 64 bits, so it counts as a bad value
    // and not as a usage error. wholeNumbersBeyond64BitsAreAUsageError covers the other side of
    // that line.
    QTest::newRow("out of range") << QStringList{"set", "micVolume", "3000000000"}
                                  << QByteArray("pluginhost: cannot set 'micVolume' to 3000000000: out of range (-2147483648 to 2147483647)\n") << false;
    QTest::newRow("not whole") << QStringList{"set", "micVolume", "1.5"} << QByteArray("expected a whole number") << false;
    QTest::newRow("syntax error") << QStringList{"eval", "1+"} << QByteArray("SyntaxError") << false;
    // Wrong numbers of words are answered with the usage line of the command in question, which
    // the rows below repeat for other commands.
    QTest::newRow("set without a value") << QStringList{"set", "micVolume"} << QByteArray("usage: pluginhost set NAME [ARGUMENT] VALUE") << true;
    QTest::newRow("get without a name") << QStringList{"get"} << QByteArray("usage: pluginhost get NAME [ARGUMENT]") << true;
    QTest::newRow("list with more") << QStringList{"list", "micVolume"} << QByteArray("usage: pluginhost list [--all]") << true;
    QTest::newRow("reset without a name") << QStringList{"reset"} << QByteArray("usage: pluginhost reset NAME [ARGUMENT]") << true;
    QTest::newRow("describe of two") << QStringList{"describe", "micVolume", "micMute"} << QByteArray("usage: pluginhost describe NAME") << true;
    // With one word after the name, "{}" is the value and the host is missing, which the message
    // says by naming the kind of argument.
    QTest::newRow("entry without its host") << QStringList{"set", "startupSetting", "{}"}
                                            << QByteArray("pluginhost: 'startupSetting' takes a host: pluginhost set startupSetting HOST VALUE\n") << false;
    QTest::newRow("argument where none is taken") << QStringList{"get", "micVolume", "x"}
                                                  << QByteArray("pluginhost: 'micVolume' takes no argument\n") << false;
    // QSettings reads a slash in a key as a step into a group, so a station called "/" or "a/b"
    // could not be stored as one entry. Both set and reset refuse it.
    QTest::newRow("a station that is a path") << QStringList{"set", "disableAlarmNotificationList", "/", "[\"x\"]"}
                                              << QByteArray("the key '/' holds a slash or backslash") << false;
    QTest::newRow("reset of a station that is a path") << QStringList{"reset", "disableAlarmNotificationList", "a/b"}
                                                       << QByteArray("the key 'a/b' holds a slash or backslash") << false;
    QTest::newRow("not a list of strings") << QStringList{"set", "disableAlarmNotificationList", "st1", "[1]"}
                                           << QByteArray("expected a JSON array of strings") << false;
    QTest::newRow("describe of no preference") << QStringList{"describe", "nope"} << QByteArray("pluginhost: unknown property 'nope'\n") << false;
    QTest::newRow("reset of no preference") << QStringList{"reset", "nope"} << QByteArray("pluginhost: unknown property 'nope'\n") << false;
    QTest::newRow("reset of a read-only preference") << QStringList{"reset", "helm2Version"}
                                                    << QByteArray("pluginhost: cannot reset 'helm2Version': 'helm2Version' is read-only\n") << false;
    QTest::newRow("unknown option") << QStringList{"--loud", "list"} << QByteArray("Unknown option 'loud'") << true;
    QTest::newRow("help of no command") << QStringList{"help", "frobnicate"} << QByteArray("unknown command 'frobnicate'") << true;
    QTest::newRow("unknown picture format") << QStringList{"--screenshot", "page.xyz"} << QByteArray("no image format 'xyz'") << true;
    // 100 lies below the lower limit of 320 pixels. The row names no command, so the option is
    // checked even for the plain settings window.
    QTest::newRow("page too narrow") << QStringList{"--width", "100"} << QByteArray("--width 100 is out of range (320 to 7680)") << true;
}

// Checks for every row that the command fails with one line and leaves no settings file. Usage
// errors have to meet the stricter conditions below.
void TestPluginHost::badCommandsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QFETCH(bool, usageError);
    TestEnvironment environment;
    const HostResult result = runHost(environment, arguments);
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
    if (usageError) {
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.out.isEmpty());
        // Loading the plug-in would leave folders, a defaults file or trace lines, so an empty
        // client folder and an empty trace show that the host stopped before it.
        QVERIFY(QDir(environment.clientFolder()).isEmpty());
        QVERIFY(environment.traceLines().isEmpty());
    }
}

void TestPluginHost::refusesWhatIsNotOurPlugin_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QByteArray>("message");
    // This library lies in the folder of the plug-in and can be loaded, but carries no Qt plug-in
    // metadata.
    QTest::newRow("a plain library") << QFileInfo(PLUGIN_PATH).absolutePath() + "/libZervLogUtl.so" << QByteArray("is not a plug-in");
    QTest::newRow("no such file") << "/nonexistent/libPluginClientSettings.so" << QByteArray("is not a plug-in");
    // One of Qt's own platform plug-ins serves as a real plug-in with a foreign interface. Not
    // every Qt installation has the offscreen one as a file, and then the row is left out instead
    // of failing.
    const QStringList qtPlugins = QDir(QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms").entryList({"*offscreen*.so"});
    if (!qtPlugins.isEmpty())
        QTest::newRow("another interface") << QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/platforms/" + qtPlugins.first()
                                           << QByteArray("is a plug-in for interface");
}

void TestPluginHost::refusesWhatIsNotOurPlugin()
{
    QFETCH(QString, plugin);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    const HostResult result = runHost(environment, {"--plugin", plugin, "list"});
    // The command line itself is well formed, so this is a failure with exit code 1 and not a
    // usage error with 2.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QVERIFY(result.out.isEmpty());
}

// A page can use the settings object and the enumeration of the imported module, and ends the host
// with a code of its own choosing.
void TestPluginHost::runExitsWithThePagesCode()
{
    TestEnvironment environment;
    const QString page = environment.path() + "/page.qml";
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // showCamName is true by default, so the page leaves with NVR_BACKUP + 6. The expected 7 thus
    // fixes NVR_BACKUP at 1, while a false setting would give 3.
    file.write("import QtQml 2.15\nimport com.norvane.pluginclientsettings 1.0\n"
               "QtObject { Component.onCompleted: Qt.exit(clientSettings.showCamName ? PluginClientSettings.NVR_BACKUP + 6 : 3) }\n");
    // Flushes the page to disk. The QFile lives until the end of the test, so without this the
    // host could find an empty file.
    file.close();
    QCOMPARE(runHost(environment, {"run", page}).exitCode, 7);
}

void TestPluginHost::screenshotRendersTheSettingsPage()
{
    TestEnvironment environment;
    const QString picture = environment.path() + "/page.png";
    QCOMPARE(runHost(environment, {"--screenshot", picture}).exitCode, 0);
    const QImage image(picture);
    // The size when no --width is given. The width is exact, while the height can grow when the
    // page needs more room, as the test of odd values allows for.
    QCOMPARE(image.size(), QSize(1280, 1400));
}

// Compares three ways of asking for help with each other, then looks for single entries in the
// text.
void TestPluginHost::helpComesFromTheCommandTable()
{
    TestEnvironment environment;
    const HostResult help = runHost(environment, {"--help"});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(runHost(environment, {"-h"}).out, help.out);
    QCOMPARE(runHost(environment, {"help"}).out, help.out);
    const QStringList commands = commandsInHelp(help.out);
    // These names must be present, but the help may list more, so a new command does not break the
    // test.
    for (const char* command : {"help", "list", "get", "set", "describe", "reset", "monitor", "eval", "run", "completion"})
        QVERIFY2(commands.contains(command), command);
    for (const char* option : {"--plugin PATH", "--settings-dir DIR", "--standalone", "--screenshot FILE", "--version"})
        QVERIFY2(help.out.contains(option), option);
    const HostResult set = runHost(environment, {"help", "set"});
    QVERIFY(set.out.startsWith("usage: pluginhost set NAME [ARGUMENT] VALUE\n"));
    QVERIFY(set.out.contains("set lastLoginPass -"));
    // The version macro has to be a string literal, since it is joined to its neighbours by the
    // compiler.
    QCOMPARE(runHost(environment, {"--version"}).out, QByteArray("pluginhost " CLIENTSETTINGS_VERSION "\n"));
    // Holds for all the runs above together: none of the help and version requests left anything
    // in the client folder.
    QVERIFY(QDir(environment.clientFolder()).isEmpty());
}

// Takes each command from the overview, reads the example line in its own help text and runs that
// line as printed. A new command therefore needs an example that works in this folder. The
// examples run in the order of the overview and share one settings folder, so a later one sees
// what an earlier one stored.
void TestPluginHost::everyHelpExampleRuns()
{
    TestEnvironment environment;
    // The page and the preferences file are there for examples that read a file; they must exist
    // under the names the help texts use.
    writeFile(environment.path() + "/page.qml", "import QtQml 2.15\nQtObject { Component.onCompleted: Qt.exit(0) }\n");
    writeFile(environment.path() + "/preferences.json", "{\"micVolume\": 30}\n");
    QProcessEnvironment path = QProcessEnvironment::systemEnvironment();
    // The examples call the program by its bare name, so the folder of the built host comes first
    // in the search path.
    path.insert("PATH", QFileInfo(PLUGINHOST_PATH).absolutePath() + ":/usr/bin:/bin");
    for (const QString& command : commandsInHelp(runHost(environment, {"--help"}).out)) {
        const QString help = QString::fromUtf8(runHost(environment, {"help", command}).out);
        // Takes the rest of the line after the marker. A help text without the marker gives an
        // empty string, and the check below then names the command.
        const QString example = help.section(QStringLiteral("example: pluginhost "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(!example.isEmpty(), qPrintable(command));
        QProcess shell;
        shell.setProcessEnvironment(path);
        shell.setWorkingDirectory(environment.path());
        // The example is joined to the script as shell text, so quotes in it work as they would
        // for a user. Because of the exec, the process that terminate() reaches below is the host
        // and not a shell waiting for it.
        shell.start("/bin/sh", {"-c", "exec pluginhost --settings-dir \"$1\" " + example, "sh", environment.path()});
        // A command that runs until interrupted is still running, and ends cleanly when told to.
        if (help.contains("until interrupted")) {
            // A wait that runs out is the expected result here: the command must still be there
            // after two seconds.
            QVERIFY2(!shell.waitForFinished(2000), qPrintable(example));
            // Sends SIGTERM, which ends a program that does not handle it as a crash in the eyes
            // of QProcess. The check for a normal exit with code 0 thus needs a host that shuts
            // itself down on the signal.
            shell.terminate();
        }
        QVERIFY2(shell.waitForFinished(kHostTimeoutMs), qPrintable(example));
        QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                 qPrintable(example + ": " + shell.readAllStandardError()));
    }
}

void TestPluginHost::screenshotOfOddValuesRendersWithoutQmlErrors_data()
{
    QTest::addColumn<int>("width");
    // A width below the default 1280, so that the page also has to lay itself out in less room.
    QTest::newRow("820 px") << 820;
    QTest::newRow("1280 px") << 1280;
}

// Puts values into the settings file that the page would not write itself, behind the back of the
// host's own checks, and asks that the page still renders without a complaint.
void TestPluginHost::screenshotOfOddValuesRendersWithoutQmlErrors()
{
    QFETCH(int, width);
    TestEnvironment environment;
    {
        // The inner block destroys the QSettings, which writes the file to disk before the host
        // starts.
        QScopedPointer<QSettings> file(environment.openSettingsFile());
        // fitRatio is normally true or false and gets a text here; displayOptions gets a text as
        // well. The lines below add the largest 32-bit int and a volume of 150.
        file->setValue("viewCellDisplayOptions", QVariantMap{{"displayOptions", "flat"}, {"fitRatio", "yes"}});
        file->setValue("SnapshotFormat", "TIFF");
        file->setValue("fisheyeQuickMoveDelta", 2147483647);
        file->setValue("Talk/MicVolume", 150);
    }
    const QString picture = environment.path() + "/page.png";
    const HostResult result = runHost(environment, {"--width", QString::number(width), "--screenshot", picture});
    QCOMPARE(result.exitCode, 0);
    // The host puts its name in front of its own messages, so a QML error it reports would show up
    // with this prefix.
    QVERIFY2(!result.err.contains("pluginhost:"), result.err.constData());
    const QImage image(picture);
    QCOMPARE(image.width(), width);
    // The height may exceed the default of 1400 because the content can need more lines in a
    // narrow page.
    QVERIFY(image.height() >= 1400);
}

// The second column holds the names QImageReader uses: both .jpg and .JPEG are "jpeg". A name
// without a suffix falls back to PNG.
void TestPluginHost::screenshotFormatFollowsTheSuffix_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << "page.png" << QByteArray("png");
    QTest::newRow("jpg") << "page.jpg" << QByteArray("jpeg");
    QTest::newRow("upper-case JPEG") << "page.JPEG" << QByteArray("jpeg");
    QTest::newRow("bmp") << "page.bmp" << QByteArray("bmp");
    QTest::newRow("no suffix") << "page" << QByteArray("png");
}

void TestPluginHost::screenshotFormatFollowsTheSuffix()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    TestEnvironment environment;
    const QString picture = environment.path() + "/" + fileName;
    QCOMPARE(runHost(environment, {"--screenshot", picture}).exitCode, 0);
    QImageReader reader(picture);
    // Makes the reader go by the bytes of the file. Otherwise it could trust the suffix and report
    // the wanted format for a picture saved in another one.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
}

void TestPluginHost::passwordFromStandardInput()
{
    TestEnvironment environment;
    // Quotes, a space and letters outside ASCII in one password: the line has to be taken as it
    // stands, not as JSON or as words.
    const QByteArray password = QString::fromUtf8("\"pässwörd\" 1").toUtf8();
    // The line feed ends the input line and must not become part of the password, which the eval
    // below would show.
    const HostResult set = runHost(environment, {"set", "lastLoginPass", "-"}, password + "\n");
    QCOMPARE(set.exitCode, 0);
    QVERIFY(!set.err.contains(password));
    // Builds the expected JSON string by putting the text into an array and cutting off the first
    // and last character: ["x"] becomes "x". The detour is needed because a QJsonDocument holds an
    // array or an object, not a bare string.
    QCOMPARE(runHost(environment, {"eval", "clientSettings.lastLoginPass"}).out,
             QJsonDocument(QJsonArray{QString::fromUtf8(password)}).toJson(QJsonDocument::Compact).mid(1).chopped(1) + "\n");
    // With no input the host meets the end of file at once. The get further down shows that the
    // password stored before is still there.
    const HostResult nothing = runHost(environment, {"set", "lastLoginPass", "-"});
    QCOMPARE(nothing.exitCode, 1);
    QCOMPARE(nothing.err, QByteArray("pluginhost: cannot set 'lastLoginPass': nothing to read on standard input\n"));
    QCOMPARE(runHost(environment, {"get", "lastLoginPass"}).out, QByteArray("\"********\"\n"));
    // Elsewhere a dash is a value like any other.
    QCOMPARE(runHost(environment, {"set", "lastLoginUser", "-"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"get", "lastLoginUser"}).out, QByteArray("\"-\"\n"));
}

void TestPluginHost::failingPageExitsNonZero_data()
{
    // The pages cover an exception while the page is built, one thrown later from the event loop,
    // a warning about a binding, and a file that does not parse.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("throws when created") << QByteArray("QtObject { Component.onCompleted: { throw new Error('boom') } }")
                                         << QByteArray("Error: boom");
    // The page is already running when the timer fires after 10 ms, so the host has to react to
    // errors after loading too.
    QTest::newRow("throws later") << QByteArray("Timer { running: true; interval: 10; onTriggered: { throw new Error('late') } }")
                                  << QByteArray("Error: late");
    // The QML engine itself treats this as a warning and goes on with the page; the host must
    // count it as a failure all the same.
    QTest::newRow("binding of a wrong type") << QByteArray("Item { width: clientSettings.exportPath }")
                                             << QByteArray("Unable to assign QString to double");
    QTest::newRow("syntax error") << QByteArray("Item { width: }") << QByteArray("Expected token");
}

// None of the pages calls Qt.exit, so a host that missed the error would run until the time limit
// and come back as -1 and not as 1.
void TestPluginHost::failingPageExitsNonZero()
{
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    const QString path = environment.path() + "/page.qml";
    // The import is shared by all rows, which therefore hold just the root object.
    writeFile(path, "import QtQuick 2.15\n" + page + "\n");
    const HostResult result = runHost(environment, {"run", path});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), result.err.constData());
    // The message must not be repeated, for instance once by the engine and again by the host.
    QCOMPARE(result.err.count(message), 1);
}

// The page leaves from frameSwapped, which Qt Quick sends after a frame has been drawn and shown.
// Exit code 4 therefore means that a frame was really rendered; a window that never draws ends in
// the time limit.
void TestPluginHost::windowPageRunsWithoutOpenGL()
{
    TestEnvironment environment;
    const QString path = environment.path() + "/window.qml";
    writeFile(path, "import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                    "Window { visible: true; width: 200; height: 100\n"
                    "  Rectangle { anchors.fill: parent; color: 'teal' }\n"
                    "  onFrameSwapped: Qt.exit(4) }\n");
    QCOMPARE(runHost(environment, {"run", path}).exitCode, 4);
}

void TestPluginHost::settingsWindowOpensWithoutOpenGL()
{
    TestEnvironment environment;
    QProcess host;
    host.start(PLUGINHOST_PATH, {"--settings-dir", environment.path()});
    // The window stays open until it is closed; a host that cannot render would have aborted by now.
    QVERIFY(!host.waitForFinished(3000));
    // There is no one to close the window, so the test ends the process itself. Its exit code says
    // nothing after that, and the error output is checked instead.
    host.kill();
    host.waitForFinished();
    QVERIFY2(!host.readAllStandardError().contains("pluginhost:"), "an error on the settings page");
}

void TestPluginHost::pluginFoundFromAnyFolder()
{
    TestEnvironment environment;
    const QFileInfo plugin(PLUGIN_PATH);
    const QStringList arguments{"--settings-dir", environment.path(), "get", "micVolume"};
    // The plug-in is named relative to the working directory, which is the parent of its own
    // folder. This relies on the build placing the plug-in in a folder called "lib".
    const HostResult relative = runProgram(PLUGINHOST_PATH, QStringList{"--plugin", "lib/" + plugin.fileName()} + arguments,
                                           QProcessEnvironment::systemEnvironment(), plugin.dir().filePath(".."));
    // 50 is the built-in volume, so the answer shows that the plug-in was loaded and asked.
    QCOMPARE(relative.out, QByteArray("50\n"));

    // Through a link in another folder, and by name from PATH there.
    const QString links = environment.path() + "/links";
    QVERIFY(QDir().mkpath(links));
    // The folder of the link holds no plug-in, so the host has to look from the place the link
    // points to.
    QVERIFY(QFile::link(PLUGINHOST_PATH, links + "/pluginhost"));
    QCOMPARE(runProgram(links + "/pluginhost", arguments, QProcessEnvironment::systemEnvironment(), links).out,
             QByteArray("50\n"));
    QProcessEnvironment path = QProcessEnvironment::systemEnvironment();
    path.insert("PATH", links + ":/usr/bin:/bin");
    // Found through PATH, the program sees just its bare name, and the working directory is
    // unrelated too, so neither leads to the plug-in. "$@" passes the arguments on unchanged, and
    // the word "sh" fills $0.
    QCOMPARE(runProgram("/bin/sh", QStringList{"-c", "pluginhost \"$@\"", "sh"} + arguments, path, QDir::tempPath()).out,
             QByteArray("50\n"));
}

// Installs the build into a temporary prefix and uses it twice: as a user who runs the host from
// PATH, and as a developer who builds a program of their own against the installed package.
void TestPluginHost::installedHostWorksFromPath()
{
    TestEnvironment environment;
    const QString prefix = environment.path() + "/prefix";
    // Needs a build tree that is complete, since --install copies what has been built and builds
    // nothing itself.
    const HostResult install = runProgram(CMAKE_COMMAND_PATH, {"--install", BUILD_TREE, "--prefix", prefix});
    QVERIFY2(install.exitCode == 0, install.err.constData());
    QVERIFY(QFile::exists(prefix + "/include/clientsettings/PluginBase.h"));
    QVERIFY(QFile::exists(prefix + "/share/bash-completion/completions/pluginhost"));

    QProcessEnvironment path = QProcessEnvironment::systemEnvironment();
    path.insert("PATH", prefix + "/bin:/usr/bin:/bin");
    // Works from the temporary folder, so the host must find its plug-in by its own place in the
    // prefix.
    const HostResult listed = runProgram("/bin/sh", {"-c", "pluginhost --settings-dir \"$1\" get showCamName", "sh", environment.path()},
                                         path, QDir::tempPath());
    QVERIFY2(listed.exitCode == 0, listed.err.constData());
    QCOMPARE(listed.out, QByteArray("true\n"));

    // A host author's project finds the package and its plug-in.
    const QString project = environment.path() + "/hostauthor";
    QProcessEnvironment configure = QProcessEnvironment::systemEnvironment();
    // find_package searches the folders in this environment variable, so the project needs no path
    // to the package on its command line.
    configure.insert("CMAKE_PREFIX_PATH", prefix);
    // Configures into the temporary folder, which keeps the project's source folder free of build
    // files.
    const HostResult configured = runProgram(CMAKE_COMMAND_PATH, {"-S", HOST_AUTHOR_PROJECT, "-B", project}, configure);
    // Both streams go into the failure text because compilers and build tools spread their
    // messages over the two.
    QVERIFY2(configured.exitCode == 0, configured.out + configured.err);
    const HostResult built = runProgram(CMAKE_COMMAND_PATH, {"--build", project});
    QVERIFY2(built.exitCode == 0, built.out + built.err);
    // Started without any change to the environment: the program has to find the libraries and the
    // plug-in by what was built into it.
    const HostResult ran = runProgram(project + "/hostauthor", {});
    QVERIFY2(ran.exitCode == 0, ran.err.constData());
}

// Follows one preference through its layers: a value in the settings file wins over the defaults
// file, and that over the built-in value. A reset removes the upper one and lets the next show
// again.
void TestPluginHost::describeNamesTheLayerAndResetBringsItBack()
{
    TestEnvironment environment;
    // Makes the defaults file, so that the next line changes an existing one.
    QCOMPARE(runHost(environment, {"list"}).exitCode, 0);
    // The temporary QSettings is destroyed at the end of this statement, which writes the value
    // before the next process reads it.
    QSettings(environment.defaultsFilePath(), QSettings::IniFormat).setValue("SnapshotFormat", "PNG");
    const auto describe = [&environment](const char* name) {
        return QJsonDocument::fromJson(runHost(environment, {"describe", name}).out).object();
    };
    QJsonObject snapshotFormat = describe("snapshotFormat");
    QCOMPARE(snapshotFormat.value("layer").toString(), QString("defaults file"));
    // The fallback is the value a reset would bring back, here the PNG just written to the
    // defaults file.
    QCOMPARE(snapshotFormat.value("fallback").toString(), QString("PNG"));
    QCOMPARE(snapshotFormat.value("type").toString(), QString("QString"));
    QCOMPARE(snapshotFormat.value("access").toString(), QString("read-write"));
    QCOMPARE(snapshotFormat.value("signal").toString(), QString("snapshotFormatChanged"));

    QCOMPARE(runHost(environment, {"set", "snapshotFormat", "TIFF"}).exitCode, 0);
    QCOMPARE(describe("snapshotFormat").value("layer").toString(), QString("settings file"));
    QCOMPARE(runHost(environment, {"get", "snapshotFormat"}).out, QByteArray("\"TIFF\"\n"));
    // After this the value must be the PNG of the defaults file and not a built-in one.
    QCOMPARE(runHost(environment, {"reset", "snapshotFormat"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"get", "snapshotFormat"}).out, QByteArray("\"PNG\"\n"));
    QCOMPARE(describe("snapshotFormat").value("layer").toString(), QString("defaults file"));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    // The key must be gone. A reset that wrote the default into the settings file would give the
    // same value but pin it against later changes of the defaults file.
    QVERIFY(!file->contains("SnapshotFormat"));

    // Nothing stored is nothing to remove.
    QCOMPARE(runHost(environment, {"reset", "snapshotFormat"}).exitCode, 0);
    QCOMPARE(describe("micVolume").value("layer").toString(), QString("built-in"));
    QCOMPARE(describe("helm2Version").value("access").toString(), QString("read-only"));
    QCOMPARE(describe("startupSetting").value("argument").toString(), QString("host"));
    // The short name is accepted, while the answer gives the full one, getStartupSetting.
    QCOMPARE(describe("startupSetting").value("name").toString(), QString("getStartupSetting"));
    // As `set` takes them: whole lists of read-only properties are not written, a station's list is.
    QCOMPARE(describe("localDBList").value("access").toString(), QString("read-only"));
    QCOMPARE(describe("gpsDisplayList").value("access").toString(), QString("read-only"));
    QCOMPARE(describe("disableAlarmNotificationList").value("access").toString(), QString("read-write"));
}

void TestPluginHost::preferencesBeyondTheProperties_data()
{
    // The first two columns leave out the command word, which the test adds. They can differ,
    // because a preference may be addressed with or without its leading "get", and with or without
    // its entry.
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QStringList>("get");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("joystick speed by its reader's name") << QStringList{"getJoystickPTSpeedRatio", "2.5"}
                                                         << QStringList{"getJoystickPTSpeedRatio"} << QByteArray("2.5");
    QTest::newRow("joystick speed without the get") << QStringList{"joystickPTSpeedRatio", "0.5"}
                                                    << QStringList{"joystickPTSpeedRatio"} << QByteArray("0.5");
    QTest::newRow("chart") << QStringList{"trendMicroEventSearchChartVisibility", "true"}
                           << QStringList{"trendMicroEventSearchChartVisibility"} << QByteArray("true");
    QTest::newRow("dragger") << QStringList{"emapDraggerPosition", "0.25"} << QStringList{"emapDraggerPosition"}
                             << QByteArray("0.25");
    // 4294967297 is 2 to the power of 32 plus 1: cut to 32 bits it would come back as 1.
    QTest::newRow("minutes beyond int") << QStringList{"autoStartShowAlarmNotificationMins", "4294967297"}
                                        << QStringList{"autoStartShowAlarmNotificationMins"} << QByteArray("4294967297");
    QTest::newRow("startup layout of a host") << QStringList{"startupSetting", "10.0.0.1", "{\"rules\":[]}"}
                                              << QStringList{"startupSetting", "10.0.0.1"} << QByteArray("{\"rules\":[]}");
    // Without a host the get returns a map of all hosts, keyed by their names.
    QTest::newRow("startup layouts of every host") << QStringList{"startupSetting", "10.0.0.1", "{\"rules\":[]}"}
                                                   << QStringList{"startupSetting"} << QByteArray("{\"10.0.0.1\":{\"rules\":[]}}");
    QTest::newRow("alarm layout of a user") << QStringList{"alarmLayoutSetting", "operator", "{\"cellnumber\":1}"}
                                            << QStringList{"alarmLayoutSetting", "operator"} << QByteArray("{\"cellnumber\":1}");
    QTest::newRow("suppressed alarms of a station") << QStringList{"disableAlarmNotificationList", "st1", "[\"a\",\"b\"]"}
                                                    << QStringList{"disableAlarmNotificationList", "st1"} << QByteArray("[\"a\",\"b\"]");
    // Written under the short name and read under the one with "get", so both must lead to the
    // same entry.
    QTest::newRow("bookmark") << QStringList{"bookmarkSetting", "{\"cameras\":[1,2]}"} << QStringList{"getBookmarkSetting"}
                              << QByteArray("{\"cameras\":[1,2]}");
}

void TestPluginHost::preferencesBeyondTheProperties()
{
    QFETCH(QStringList, set);
    QFETCH(QStringList, get);
    QFETCH(QByteArray, shown);
    TestEnvironment environment;
    const HostResult written = runHost(environment, QStringList{"set"} + set);
    QVERIFY2(written.exitCode == 0, written.err.constData());
    const HostResult read = runHost(environment, QStringList{"get"} + get);
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(read.out, shown + "\n");
}

void TestPluginHost::listAllShowsEveryPreference()
{
    TestEnvironment environment;
    // A password has to be stored first, or the checks on the mask below would have nothing to
    // hide.
    QCOMPARE(runHost(environment, {"set", "lastLoginPass", "secret"}).exitCode, 0);
    const HostResult result = runHost(environment, {"list", "--all"});
    QCOMPARE(result.exitCode, 0);
    const QJsonObject preferences = QJsonDocument::fromJson(result.out).object();
    // More than the 44 properties that a plain list shows, since --all adds the preferences
    // reached through functions.
    QVERIFY(preferences.size() > 44);
    for (const char* name : {"micVolume", "getJoystickPTSpeedRatio", "emapDraggerPosition", "getStartupSetting",
                             "alarmLayoutSetting", "disableAlarmNotificationList", "expandLogicTree"})
        QVERIFY2(preferences.contains(name), name);
    QCOMPARE(preferences.value("lastLoginPass").toString(), QString("********"));
    QVERIFY(!result.out.contains("secret"));
    QCOMPARE(preferences.value("getJoystickPTSpeedRatio").toDouble(), 1.0);
}

void TestPluginHost::completionOffersCommandsAndNames_data()
{
    // The line is what a user has typed so far, and its last word is the one to complete. The
    // second column holds the offers in their expected order.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("commands") << "pluginhost se" << QStringList{"set"};
    // The /tmp belongs to the option, so the script has to step over it before it looks for the
    // command.
    QTest::newRow("after an option with a value") << "pluginhost --settings-dir /tmp g" << QStringList{"get"};
    QTest::newRow("options") << "pluginhost --sc" << QStringList{"--screenshot"};
    QTest::newRow("names to get") << "pluginhost get micV" << QStringList{"micVolume"};
    QTest::newRow("names to set") << "pluginhost --standalone set viewCellOutputM" << QStringList{"viewCellOutputMute"};
    // The third word is the value of micVolume, where a preference name would be of no use, so
    // nothing is offered although micV would match.
    QTest::newRow("no name for the value") << "pluginhost set micVolume micV" << QStringList{};
    QTest::newRow("commands to help") << "pluginhost help comp" << QStringList{"completion"};
    QTest::newRow("names to describe") << "pluginhost describe snapsh" << QStringList{"snapshotFormat"};
    // monitor takes several names, so names are offered beyond the first position too.
    QTest::newRow("every name to monitor") << "pluginhost monitor micVolume micM" << QStringList{"micMute"};
    QTest::newRow("preferences beyond the properties") << "pluginhost reset getJoy" << QStringList{"getJoystickPTSpeedRatio", "getJoystickSetting"};
    QTest::newRow("flag of list") << "pluginhost list --a" << QStringList{"--all"};
}

// Writes the script the host prints to a file and calls its completion function in a real bash,
// the way the shell would on a press of the Tab key.
void TestPluginHost::completionOffersCommandsAndNames()
{
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    TestEnvironment environment;
    const QString script = environment.path() + "/pluginhost.bash";
    const HostResult completion = runHost(environment, {"completion"});
    QCOMPARE(completion.exitCode, 0);
    writeFile(script, completion.out);
    // Printing the script must not touch the client folder, which is why it is checked right after
    // that run.
    QVERIFY(QDir(environment.clientFolder()).isEmpty());
    // The unquoted $2 splits the line at its spaces into COMP_WORDS, and COMP_CWORD is the index
    // of the last word: "pluginhost get micV" gives three words and index 2. The function leaves
    // its offers in COMPREPLY. Arrays are the reason for bash in place of sh.
    const HostResult words = runProgram("/bin/bash", {"-c", "source \"$1\"; COMP_WORDS=($2); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
                                                            "_pluginhost; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                                      "bash", script, line});
    QCOMPARE(words.exitCode, 0);
    // With no offers printf still prints one empty line; dropping empty parts turns it into the
    // empty list the row expects.
    QCOMPARE(QString::fromUtf8(words.out).split('\n', Qt::SkipEmptyParts), offered);
}

void TestPluginHost::traceInformationOnlyWhenAskedFor()
{
    TestEnvironment environment;
    QProcessEnvironment quiet = QProcessEnvironment::systemEnvironment();
    // The environment of the test may set these two for its own trace checks, so they are removed
    // to get the host of an ordinary user.
    quiet.remove("ZERVLOG_LEVEL");
    quiet.remove("ZERVLOG_FILE");
    const QStringList arguments{"--settings-dir", environment.path(), "get", "micVolume"};
    const HostResult ordinary = runProgram(PLUGINHOST_PATH, arguments, quiet);
    QCOMPARE(ordinary.out, QByteArray("50\n"));
    // Nothing at all may appear on standard error, since a script that reads the value may watch
    // both streams.
    QCOMPARE(ordinary.err, QByteArray());
    QProcessEnvironment asked = quiet;
    asked.insert("ZERVLOG_LEVEL", "3");
    // At level 3 the trace goes to standard error, and the line of GetRegistry is one that the
    // quiet run above must have held back.
    QVERIFY(runProgram(PLUGINHOST_PATH, arguments, asked).err.contains("DefaultClientSettings::GetRegistry"));
}

void TestPluginHost::writesTheFileCannotTakeFail_data()
{
    // The messages stop after the colon, because the reason that follows names a path of the test
    // folder. The test looks for "cannot be written" separately.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("set") << QStringList{"set", "micVolume", "30"} << QByteArray("pluginhost: cannot set 'micVolume' to 30: ");
    QTest::newRow("set of an entry") << QStringList{"set", "alarmLayoutSetting", "operator", "{}"}
                                     << QByteArray("pluginhost: cannot set 'alarmLayoutSetting' to {}: ");
    // The script ends with a value to print, yet the test wants empty output: a result must not be
    // shown as if the change had been kept.
    QTest::newRow("eval of a setter") << QStringList{"eval", "clientSettings.micVolume = 31; clientSettings.micVolume"}
                                      << QByteArray("pluginhost: a change was not stored: ");
    QTest::newRow("eval of an update") << QStringList{"eval", "clientSettings.addLocalDB('/db'); 1"}
                                       << QByteArray("pluginhost: a change was not stored: ");
    QTest::newRow("run of a page") << QStringList{"run", "page.qml"} << QByteArray("pluginhost: a change was not stored: ");
}

// Each way of writing, by command, script or page, has to end with exit code 1 and one message
// when the file cannot be written.
void TestPluginHost::writesTheFileCannotTakeFail()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    // A file where the settings folder should be: nothing below it can be written.
    const QString folder = environment.clientFolder();
    // Taking away the write permission would not stop a test run as root, whereas a plain file in
    // place of the folder stops everyone.
    QVERIFY(QDir(folder).removeRecursively());
    writeFile(folder, "not a folder");
    QProcessEnvironment quiet = QProcessEnvironment::systemEnvironment();
    // Trace lines would come before the message and break the check that the error output starts
    // with it.
    quiet.remove("ZERVLOG_LEVEL");
    quiet.remove("ZERVLOG_FILE");
    // Qt warns on standard error when this variable is not set, which would also get in front of
    // the message.
    quiet.insert("XDG_RUNTIME_DIR", environment.path());
    writeFile(environment.path() + "/page.qml",
              "import QtQml 2.15\nQtObject { Component.onCompleted: { clientSettings.micMute = true; Qt.exit(0) } }\n");
    const HostResult result = runProgram(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + arguments, quiet,
                                         environment.path());
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.startsWith(message), result.err.constData());
    QVERIFY2(result.err.contains("cannot be written"), result.err.constData());
    // Once; a sanitizer's report of the GUI libraries may follow a page's run.
    QCOMPARE(result.err.count("pluginhost: "), 1);
}

void TestPluginHost::enumerationsTakeTheirNames_data()
{
    // The last column is what get shows afterwards: 1 when the value was taken, 0, the default,
    // when it was refused.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("by name") << "ALARM_SEARCH_THUMBNAIL_MODE" << 0 << QByteArray("1\n");
    QTest::newRow("by number") << "1" << 0 << QByteArray("1\n");
    // NVR_BACKUP is also a 1, but belongs to another enumeration, so the name is refused and not
    // looked up by its number.
    QTest::newRow("a name of another enumeration") << "NVR_BACKUP" << 1 << QByteArray("0\n");
    QTest::newRow("a name in other letters") << "alarm_search_thumbnail_mode" << 1 << QByteArray("0\n");
}

// A refusal has to list the names with their numbers, and describe has to offer the same set as
// choices.
void TestPluginHost::enumerationsTakeTheirNames()
{
    QFETCH(QString, value);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stored);
    TestEnvironment environment;
    const HostResult set = runHost(environment, {"set", "alarmSearchDisplayMode", value});
    QCOMPARE(set.exitCode, exitCode);
    if (exitCode != 0)
        QVERIFY2(set.err.contains("expected one of ALARM_SEARCH_LIST_MODE (0), ALARM_SEARCH_THUMBNAIL_MODE (1)"), set.err.constData());
    QCOMPARE(runHost(environment, {"get", "alarmSearchDisplayMode"}).out, stored);
    const QJsonObject choices = QJsonDocument::fromJson(runHost(environment, {"describe", "alarmSearchDisplayMode"}).out)
                                    .object().value("choices").toObject();
    // The extra parentheses keep the commas of the braces from being read as further arguments of
    // the macro.
    QCOMPARE(choices, (QJsonObject{{"ALARM_SEARCH_LIST_MODE", 0}, {"ALARM_SEARCH_THUMBNAIL_MODE", 1}}));
}

// Asks describe about each name that list --all knows, so a new preference without a one-line
// description fails here under its own name.
void TestPluginHost::describeSaysWhatEveryPreferenceControls()
{
    TestEnvironment environment;
    const QJsonObject preferences = QJsonDocument::fromJson(runHost(environment, {"list", "--all"}).out).object();
    QVERIFY(!preferences.isEmpty());
    for (const QString& name : preferences.keys()) {
        const QJsonObject description = QJsonDocument::fromJson(runHost(environment, {"describe", name}).out).object();
        const QString line = description.value("description").toString();
        QVERIFY2(!line.isEmpty() && !line.contains('\n'), qPrintable(name));
        // Only enumerations list choices.
        QCOMPARE(description.contains("choices"), name == "alarmSearchDisplayMode");
    }
}

void TestPluginHost::structuredValuesTakeJsonOnly_data()
{
    // The last column is a part of the error message where the exit code is 1, and the exact
    // output of get where it is 0.
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("malformed object") << QStringList{"startupSetting", "h1", "{\"rules\": [}"} << 1
                                      << QByteArray("pluginhost: cannot set 'startupSetting' to {\"rules\": [}: malformed JSON (");
    QTest::newRow("bare text") << QStringList{"startupSetting", "h1", "rules"} << 1 << QByteArray("malformed JSON");
    // In contrast to the row above, the quotes make this valid JSON, so a text is accepted where a
    // map is usual.
    QTest::newRow("text as a JSON string") << QStringList{"startupSetting", "h1", "\"rules\""} << 0 << QByteArray("\"rules\"\n");
    QTest::newRow("malformed map") << QStringList{"viewCellDisplayOptions", "{fitRatio: true}"} << 1 << QByteArray("malformed JSON");
    QTest::newRow("malformed list") << QStringList{"disableAlarmNotificationList", "st1", "[\"a\""} << 1
                                    << QByteArray("malformed JSON");
    // exportPath is a text preference, so its value is not parsed and the unclosed brace does no
    // harm.
    QTest::newRow("text stays text") << QStringList{"exportPath", "/data/{x"} << 0 << QByteArray("\"/data/{x\"\n");
}

void TestPluginHost::structuredValuesTakeJsonOnly()
{
    QFETCH(QStringList, set);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    TestEnvironment environment;
    const HostResult written = runHost(environment, QStringList{"set"} + set);
    QCOMPARE(written.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(written.err.contains(output), written.err.constData());
        // The layer is still the built-in one, so the refused value left no trace in the settings
        // file. The search relies on describe printing compact JSON without spaces.
        QCOMPARE(runHost(environment, {"describe", set.first()}).out.contains("\"layer\":\"built-in\""), true);
        return;
    }
    // Leaves out the value at the end to get the matching read: "startupSetting h1 VALUE" becomes
    // "get startupSetting h1".
    QCOMPARE(runHost(environment, QStringList{"get"} + set.mid(0, set.size() - 1)).out, output);
}

void TestPluginHost::wholeNumbersBeyond64BitsAreAUsageError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray beyond("not a whole number of 64 bits (-9223372036854775808 to 9223372036854775807)");
    // One below the lowest and, in the next row, one above the highest number of 64 bits, so a
    // limit that is off by one is noticed.
    QTest::newRow("below 64 bits") << "autoStartShowAlarmNotificationMins" << "-9223372036854775809" << 2 << beyond;
    QTest::newRow("above 64 bits") << "autoStartShowAlarmNotificationMins" << "9223372036854775808" << 2 << beyond;
    // 1e19 is above the highest value of about 9.22e18. The exponent form must be judged by its
    // size like the plain digits.
    QTest::newRow("above 64 bits, as an exponent") << "autoStartShowAlarmNotificationMins" << "1e19" << 2 << beyond;
    QTest::newRow("far below 64 bits, as an exponent") << "autoStartShowAlarmNotificationMins" << "-1e30" << 2 << beyond;
    // Beyond 64 bits the width of the preference no longer counts: this gives 2 for an int as
    // well, while the next row still fits 64 bits and gives 1.
    QTest::newRow("beyond 64 bits for an int") << "micVolume" << "99999999999999999999" << 2 << beyond;
    QTest::newRow("in 64 bits, beyond an int") << "micVolume" << "9223372036854775807" << 1
                                               << QByteArray("out of range (-2147483648 to 2147483647)");
    QTest::newRow("lowest of 64 bits") << "autoStartShowAlarmNotificationMins" << "-9223372036854775808" << 0 << QByteArray();
    QTest::newRow("highest of 64 bits") << "autoStartShowAlarmNotificationMins" << "9223372036854775807" << 0 << QByteArray();
}

// A number no preference can hold is a wrong command line, on either side; one a wider preference could hold is
// the value out of range. Neither touches what is stored; the limits themselves are taken.
void TestPluginHost::wholeNumbersBeyond64BitsAreAUsageError()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    // Stores a known value first, so that the last check can tell a refusal from an overwrite.
    QCOMPARE(runHost(environment, {"set", name, "30"}).exitCode, 0);
    const HostResult result = runHost(environment, {"set", name, value});
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), result.err.constData());
    // An accepted value prints nothing on standard error, a refused one exactly one line.
    QCOMPARE(result.err.count('\n'), exitCode == 0 ? 0 : 1);
    if (exitCode != 0)
        QCOMPARE(runHost(environment, {"get", name}).out.trimmed(), QByteArray("30"));
}

void TestPluginHost::misuseIsAUsageErrorAndKeepsTheEntries_data()
{
    // The messages of the first three rows are the command that would do it on purpose, so a user
    // sees what to add.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("reset of every station") << QStringList{"reset", "disableAlarmNotificationList"}
                                            << QByteArray("reset disableAlarmNotificationList --all");
    QTest::newRow("reset of every database") << QStringList{"reset", "localDBList"} << QByteArray("reset localDBList --all");
    QTest::newRow("reset of every host") << QStringList{"reset", "startupSetting"} << QByteArray("reset startupSetting --all");
    QTest::newRow("an entry and --all") << QStringList{"reset", "startupSetting", "h1", "--all"} << QByteArray("usage:");
    QTest::newRow("--all of a scalar") << QStringList{"reset", "micVolume", "--all"} << QByteArray("has no entries");
    QTest::newRow("--all twice") << QStringList{"reset", "--all", "startupSetting", "--all"} << QByteArray("usage:");
    QTest::newRow("screenshot of a command") << QStringList{"--screenshot", "page.png", "list"} << QByteArray("takes neither");
    QTest::newRow("width of a command") << QStringList{"--width", "400", "get", "micVolume"} << QByteArray("takes neither");
    QTest::newRow("language of a command without a page") << QStringList{"--language", "de", "list"}
                                                           << QByteArray("does not take it");
}

// Fills the folder with an entry of each kind named in the rows, runs the wrong command and
// compares a full export from before and after.
void TestPluginHost::misuseIsAUsageErrorAndKeepsTheEntries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    // Without stored entries a reset that wrongly went through would leave the export unchanged
    // and pass unnoticed.
    QCOMPARE(runHost(environment, {"set", "disableAlarmNotificationList", "st1", "[\"a1\"]"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "startupSetting", "h1", "{}"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"eval", "clientSettings.addLocalDB('/data/rec1')"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "micVolume", "30"}).exitCode, 0);
    const QByteArray before = runHost(environment, {"export"}).out;
    const HostResult result = runHost(environment, arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), result.err.constData());
    // The screenshot row names page.png relative to this folder; a refused command line must not
    // have drawn it.
    QVERIFY(!QFile::exists(environment.path() + "/page.png"));
    QCOMPARE(runHost(environment, {"export"}).out, before);
}

// Two stations are stored, so removing just the first or the last entry would not be enough to get
// the empty map.
void TestPluginHost::resetAllRemovesEveryEntry()
{
    TestEnvironment environment;
    QCOMPARE(runHost(environment, {"set", "disableAlarmNotificationList", "st1", "[\"a1\"]"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"set", "disableAlarmNotificationList", "st2", "[\"a2\"]"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"reset", "disableAlarmNotificationList", "--all"}).exitCode, 0);
    QCOMPARE(runHost(environment, {"get", "disableAlarmNotificationList"}).out, QByteArray("{}\n"));
}

void TestPluginHost::wrongCommandLinesLeaveAnEmptyFolderEmpty_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray beyond("not a whole number of 64 bits (-9223372036854775808 to 9223372036854775807)");
    // Found only in the catalogue, on the plug-in before it makes its folders and defaults file.
    QTest::newRow("reset of every station without --all")
        << QStringList{"reset", "disableAlarmNotificationList"} << 2
        << QByteArray("pluginhost: 'disableAlarmNotificationList' is kept per station: pluginhost reset "
                      "disableAlarmNotificationList STATION resets one, pluginhost reset disableAlarmNotificationList "
                      "--all every one");
    // The message names the full command with --all; the kind of entry, here a host, is left to
    // the other parts of the text.
    QTest::newRow("reset of every host without --all")
        << QStringList{"reset", "startupSetting"} << 2 << QByteArray("pluginhost reset startupSetting --all every one");
    QTest::newRow("--all of a scalar") << QStringList{"reset", "micVolume", "--all"} << 2
                                       << QByteArray("pluginhost: 'micVolume' has no entries: pluginhost reset micVolume");
    QTest::newRow("an entry and --all") << QStringList{"reset", "startupSetting", "h1", "--all"} << 2
                                        << QByteArray("pluginhost: usage: pluginhost reset NAME [ARGUMENT] [--all]");
    QTest::newRow("below 64 bits") << QStringList{"set", "autoStartShowAlarmNotificationMins", "-9223372036854775809"} << 2
                                   << QByteArray("pluginhost: cannot set 'autoStartShowAlarmNotificationMins' to "
                                                 "-9223372036854775809: ") + beyond;
    QTest::newRow("above 64 bits") << QStringList{"set", "autoStartShowAlarmNotificationMins", "9223372036854775808"} << 2
                                   << QByteArray("pluginhost: cannot set 'autoStartShowAlarmNotificationMins' to "
                                                 "9223372036854775808: ") + beyond;
    // The number is too large for any preference, so the exit code is 2, but the message lists the
    // names to choose from and not the limits of 64 bits.
    QTest::newRow("an enumeration beyond 64 bits")
        << QStringList{"set", "alarmSearchDisplayMode", "1e30"} << 2
        << QByteArray("pluginhost: cannot set 'alarmSearchDisplayMode' to 1e30: expected one of ALARM_SEARCH_LIST_MODE (0)");
    // micVolume could be watched, yet one unsuitable name refuses the whole command.
    QTest::newRow("monitor of a name without a change signal")
        << QStringList{"monitor", "micVolume", "helm2Version"} << 2
        << QByteArray("pluginhost: monitor: 'helm2Version' is no preference with a change signal\n");
    // Refusals the catalogue tells of as well: no file is made for them either.
    QTest::newRow("set of no preference") << QStringList{"set", "nope", "1"} << 1
                                          << QByteArray("pluginhost: unknown property 'nope'\n");
    QTest::newRow("reset of no preference") << QStringList{"reset", "nope"} << 1
                                            << QByteArray("pluginhost: unknown property 'nope'\n");
    QTest::newRow("a value that does not convert") << QStringList{"set", "micVolume", "loud"} << 1
                                                   << QByteArray("pluginhost: cannot set 'micVolume' to loud: expected a whole number\n");
    QTest::newRow("set of a read-only property") << QStringList{"set", "localDBList", "[]"} << 1
                                                 << QByteArray("pluginhost: property 'localDBList' is read-only\n");
    QTest::newRow("an entry of a scalar") << QStringList{"reset", "micVolume", "x"} << 1
                                          << QByteArray("pluginhost: 'micVolume' takes no argument\n");
    // The right command lines of the same kinds still get through.
    QTest::newRow("reset of one station") << QStringList{"reset", "disableAlarmNotificationList", "st1"} << 0 << QByteArray();
    QTest::newRow("reset of every station") << QStringList{"reset", "disableAlarmNotificationList", "--all"} << 0 << QByteArray();
    QTest::newRow("reset of a scalar") << QStringList{"reset", "micVolume"} << 0 << QByteArray();
    QTest::newRow("lowest of 64 bits") << QStringList{"set", "autoStartShowAlarmNotificationMins", "-9223372036854775808"}
                                       << 0 << QByteArray();
    QTest::newRow("an enumeration by name") << QStringList{"set", "alarmSearchDisplayMode", "ALARM_SEARCH_THUMBNAIL_MODE"}
                                            << 0 << QByteArray();
}

// Against a folder that holds nothing, not even the settings folders the test environment makes.
void TestPluginHost::wrongCommandLinesLeaveAnEmptyFolderEmpty()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    // Removed with its contents at the end of the row. It is also the working directory, so a file
    // written to a relative path would be found as well.
    const QTemporaryDir folder;
    const HostResult result = runProgram(PLUGINHOST_PATH, QStringList{"--settings-dir", folder.path()} + arguments,
                                         QProcessEnvironment::systemEnvironment(), folder.path());
    QCOMPARE(result.exitCode, exitCode);
    // The rows that succeed expect an empty text, which every output contains, so this holds for
    // them without a special case.
    QVERIFY2(result.err.contains(message), result.err.constData());
    QCOMPARE(result.err.count('\n'), exitCode == 0 ? 0 : 1);
    // Hidden entries are included so that a lock file or another dot file left behind is found
    // too.
    const QStringList made = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (exitCode != 0) {
        QVERIFY(result.out.isEmpty());
        QCOMPARE(made, QStringList());
    } else {
        // The commands that go through make exactly one folder at the top, even a reset that has
        // nothing to remove.
        QCOMPARE(made, QStringList{"NORVANE Inc"});
    }
}

void TestPluginHost::rawFormForScripts_data()
{
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QByteArray>("raw");
    // The inner quotes are part of the text and stay, while the JSON form would add outer ones and
    // escape these.
    QTest::newRow("text without quotes") << QStringList{"exportPath", "/data/my \"clips\""} << QByteArray("/data/my \"clips\"\n");
    // One element goes on each line, so "a 2" keeps its space and a script can split the output at
    // line feeds.
    QTest::newRow("a list one a line") << QStringList{"disableAlarmNotificationList", "st1", "[\"a1\",\"a 2\"]"}
                                       << QByteArray("a1\na 2\n");
    QTest::newRow("a number") << QStringList{"micVolume", "30"} << QByteArray("30\n");
    QTest::newRow("a flag") << QStringList{"micMute", "true"} << QByteArray("true\n");
    QTest::newRow("a time") << QStringList{"showAlarmNotificationExpireTime", "2027-01-02T03:04:05"}
                            << QByteArray("2027-01-02T03:04:05.000\n");
    // A map has no plain form, so --raw prints the same JSON as without it.
    QTest::newRow("a map as JSON") << QStringList{"startupSetting", "h1", "{\"rules\":[\"a\"]}"}
                                   << QByteArray("{\"rules\":[\"a\"]}\n");
    // --raw changes the form but does not lift the mask.
    QTest::newRow("the password masked") << QStringList{"lastLoginPass", "secret"} << QByteArray("********\n");
}

void TestPluginHost::rawFormForScripts()
{
    QFETCH(QStringList, set);
    QFETCH(QByteArray, raw);
    TestEnvironment environment;
    QCOMPARE(runHost(environment, QStringList{"set"} + set).exitCode, 0);
    const QStringList name = set.mid(0, set.size() - 1);
    // The option is accepted in front of the name and, in the next line, behind it, with the same
    // result.
    QCOMPARE(runHost(environment, QStringList{"get", "--raw"} + name).out, raw);
    QCOMPARE(runHost(environment, QStringList{"get"} + name + QStringList{"--raw"}).out, raw);
}

// Exports a folder with values of many types and imports the result into an empty one. Comparing a
// second export with the first shows that nothing is lost or changed on the way.
void TestPluginHost::exportImportReproducesEveryValue()
{
    TestEnvironment source;
    // Chosen to cover the types and the kinds of entries: 9000000000 needs more than 32 bits, and
    // two stations show that a map with several keys survives.
    for (const QStringList& set : QList<QStringList>{{"micVolume", "30"},
                                                    {"showCamName", "false"},
                                                    {"emapDraggerPosition", "0.25"},
                                                    {"autoStartShowAlarmNotificationMins", "9000000000"},
                                                    {"showAlarmNotificationExpireTime", "2027-01-02T03:04:05"},
                                                    {"lastLoginPass", "secret"},
                                                    {"alarmSearchDisplayMode", "ALARM_SEARCH_THUMBNAIL_MODE"},
                                                    {"viewCellDisplayOptions", "{\"fitRatio\":true}"},
                                                    {"startupSetting", "h1", "{\"rules\":[\"a\"]}"},
                                                    {"alarmLayoutSetting", "operator", "{\"rows\":2}"},
                                                    {"disableAlarmNotificationList", "st1", "[\"a1\"]"},
                                                    {"disableAlarmNotificationList", "st2", "[\"a1\",\"a2\"]"}})
        QCOMPARE(runHost(source, QStringList{"set"} + set).exitCode, 0);
    // Goes through a script because set refuses localDBList as read-only.
    QCOMPARE(runHost(source, {"eval", "clientSettings.addLocalDB('/data/rec1', PluginClientSettings.NVR_BACKUP)"}).exitCode, 0);
    const HostResult exported = runHost(source, {"export"});
    QCOMPARE(exported.exitCode, 0);
    const QJsonObject document = QJsonDocument::fromJson(exported.out).object();
    QCOMPARE(document.value("micVolume").toInt(), 30);
    // The password travels as the text the file holds, never in the clear.
    QVERIFY(!exported.out.contains("secret"));
    // The password is in the export in its stored form, so a masked or missing entry would not do:
    // the target has to be able to read it.
    QVERIFY(!document.value("lastLoginPass").toString().isEmpty());

    TestEnvironment target;
    // The dash makes import read the document from standard input, which passes it on without a
    // file in between.
    const HostResult imported = runHost(target, {"import", "-"}, exported.out);
    QCOMPARE(imported.exitCode, 0);
    QVERIFY2(imported.err.isEmpty(), imported.err.constData());
    QCOMPARE(runHost(target, {"export"}).out, exported.out);
    // Also compares preferences as the host shows them, which catches a value that is exported
    // alike but read differently.
    QCOMPARE(runHost(target, {"list", "--all"}).out, runHost(source, {"list", "--all"}).out);
    // The stored form must still decode in a different settings folder than the one it was made
    // in.
    QCOMPARE(runHost(target, {"eval", "clientSettings.lastLoginPass"}).out, QByteArray("\"secret\"\n"));
}

void TestPluginHost::importOfABadEntryChangesNothing_data()
{
    // Where a row pairs a bad entry with "micVolume": 10, that part is valid by itself. It would
    // replace the stored 30 if import wrote entries before it had checked them all.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown name") << QByteArray("{\"micVolume\": 10, \"loudness\": 3}") << QByteArray("unknown preference 'loudness'");
    QTest::newRow("wrong type") << QByteArray("{\"micVolume\": 10, \"micMute\": 1}") << QByteArray("'micMute' takes true or false");
    QTest::newRow("not whole") << QByteArray("{\"micVolume\": 10.5}") << QByteArray("'micVolume' takes a whole number");
    QTest::newRow("malformed time") << QByteArray("{\"micVolume\": 10, \"showAlarmNotificationExpireTime\": \"soon\"}")
                                    << QByteArray("'showAlarmNotificationExpireTime' takes an ISO 8601");
    QTest::newRow("entry of the wrong shape") << QByteArray("{\"micVolume\": 10, \"getMatrixStartupSetting\": {\"h1\": 3}}")
                                              << QByteArray("entry 'h1' of 'getMatrixStartupSetting'");
    // helm2Version is read-only and not part of the settings file, so an import has no place to
    // put it.
    QTest::newRow("not kept in the file") << QByteArray("{\"micVolume\": 10, \"helm2Version\": \"9\"}")
                                          << QByteArray("'helm2Version' is not kept");
    QTest::newRow("malformed JSON") << QByteArray("{\"micVolume\": 10,") << QByteArray("malformed JSON");
    QTest::newRow("not an object") << QByteArray("[1]") << QByteArray("expected a JSON object");
}

void TestPluginHost::importOfABadEntryChangesNothing()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, message);
    TestEnvironment environment;
    // The value that has to survive. It differs from the 10 of the documents and from the default
    // of 50, so a partial import and a reset would both be seen.
    QCOMPARE(runHost(environment, {"set", "micVolume", "30"}).exitCode, 0);
    writeFile(environment.path() + "/preferences.json", document);
    const HostResult result = runHost(environment, {"import", "preferences.json"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QCOMPARE(result.err.count('\n'), 1);
    QCOMPARE(runHost(environment, {"get", "micVolume"}).out, QByteArray("30\n"));
}

// The rows set the locale and the option against each other: --language wins over the locale, and
// a language without a translation falls back to English.
void TestPluginHost::pageSpeaksTheLocalesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::newRow("German locale") << "de_DE.UTF-8" << QStringList() << "Client-Einstellungen";
    QTest::newRow("German by option") << "C" << QStringList{"--language", "de"} << "Client-Einstellungen";
    QTest::newRow("English by option") << "de_DE.UTF-8" << QStringList{"--language", "en"} << "Client settings";
    QTest::newRow("a language not shipped") << "fr_FR.UTF-8" << QStringList() << "Client settings";
}

// Runs a small page that loads the host's own settings page and logs two texts, joined by a bar,
// as a warning on standard error. Reading the text from the log avoids having to compare pictures.
void TestPluginHost::pageSpeaksTheLocalesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    TestEnvironment environment;
    // The page's header and the caption of its first section, as the settings page shows them.
    writeFile(environment.path() + "/language.qml",
              "import QtQuick 2.15\n"
              "Item {\n"
              "    Loader { id: loader; source: 'qrc:/pluginhost/SettingsPage.qml' }\n"
              "    Component.onCompleted: console.warn(loader.item.header.contentChildren[0].children[0].text + '|' + qsTranslate('SettingsPage', 'Client settings')), Qt.exit(0)\n"
              "}\n");
    QProcessEnvironment language = QProcessEnvironment::systemEnvironment();
    // These three outrank LANG, so one set on the machine running the test would hide the locale
    // of the row.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        language.remove(variable);
    language.insert("LANG", locale);
    // --language is a global option and has to stand in front of the run command.
    const HostResult result = runProgram(PLUGINHOST_PATH, QStringList{"--settings-dir", environment.path()} + options +
                                             QStringList{"run", "language.qml"}, language, environment.path());
    QCOMPARE(result.exitCode, 0);
    // QML log lines start with "qml: ". The first section call drops everything up to that prefix,
    // the second keeps the rest of that line, so trace lines around it do no harm.
    const QString shown = QString::fromUtf8(result.err).section("qml: ", 1).section('\n', 0, 0);
    // The header goes on after the title, hence the space: it makes sure that the title ends there
    // and is not the start of a longer word.
    QVERIFY2(shown.startsWith(title + " "), qPrintable(shown));
    // The window's title, from the host's own code.
    QCOMPARE(shown.section('|', 1), title);
}

// Runs the tests with a QCoreApplication, so the test program needs no display of its own; the
// windows belong to the child processes. The moc output is included below because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPluginHost)
#include "tst_pluginhost.moc"

#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>

// Several clients on one settings file: killed in the middle of writing, or
// writing at the same time.
class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void killedWriterLeavesACompleteState();
    void twoClientsKeepEachOthersScalars();
    void twoClientsKeepEachOthersEntries_data();
    void twoClientsKeepEachOthersEntries();
};

namespace {

QProcess* startHost(const TestEnvironment& environment, const QString& script)
{
    auto* host = new QProcess;
    host->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host->start(PLUGINHOST_PATH, {"--settings-dir", environment.path(), "eval", script});
    return host;
}

int killRounds()
{
    const int rounds = qEnvironmentVariableIntValue("CLIENTSETTINGS_KILL_ROUNDS");
    return rounds > 0 ? rounds : 200;
}

} // namespace

void TestConcurrency::killedWriterLeavesACompleteState()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nExportBeforeAlarmMinutes=0\nExportAfterAlarmMinutes=0\n");
    // The writers go on counting where the last one was killed, writing the pair (i, i): every state
    // a sync leaves has both equal, or the first one a step ahead.
    const QString script = "var b = clientSettings.exportBeforeAlarmMinutes;"
                           "if (b === clientSettings.exportAfterAlarmMinutes + 1) clientSettings.exportAfterAlarmMinutes = b;"
                           "for (var i = b + 1; ; ++i) { clientSettings.exportBeforeAlarmMinutes = i;"
                           "clientSettings.exportAfterAlarmMinutes = i; }";
    // How long a writer takes to start writing here (much longer under a sanitizer): the kills fall
    // from shortly before that to well into the writing.
    QElapsedTimer startup;
    startup.start();
    {
        QScopedPointer<QProcess> host(startHost(environment, script));
        QTRY_VERIFY_WITH_TIMEOUT(QScopedPointer<QSettings>(environment.openSettingsFile())->value("ExportBeforeAlarmMinutes").toInt() > 0, 60000);
        ::kill(static_cast<pid_t>(host->processId()), SIGKILL);
        QVERIFY(host->waitForFinished());
    }
    const int startupMs = static_cast<int>(startup.elapsed());
    int lastSeen = 0;
    for (int round = 0; round < killRounds(); ++round) {
        QScopedPointer<QProcess> host(startHost(environment, script));
        QVERIFY(host->waitForStarted());
        QTest::qWait(startupMs / 2 + QRandomGenerator::global()->bounded(startupMs + 60));
        ::kill(static_cast<pid_t>(host->processId()), SIGKILL);
        QVERIFY(host->waitForFinished());

        QScopedPointer<QSettings> file(environment.openSettingsFile());
        QCOMPARE(file->status(), QSettings::NoError);
        bool beforeOk = false;
        bool afterOk = false;
        const int before = file->value("ExportBeforeAlarmMinutes").toInt(&beforeOk);
        const int after = file->value("ExportAfterAlarmMinutes").toInt(&afterOk);
        QVERIFY(beforeOk && afterOk);
        QVERIFY2(before == after || before == after + 1, qPrintable(QString("%1 %2").arg(before).arg(after)));
        QVERIFY(before >= lastSeen);
        lastSeen = before;
    }
    QVERIFY(lastSeen > 0);
    qInfo("%d kills survived; the writers counted to %d", killRounds(), lastSeen);
}

void TestConcurrency::twoClientsKeepEachOthersScalars()
{
    TestEnvironment environment;
    QScopedPointer<QProcess> first(startHost(environment, "for (var i = 0; i < 1000; ++i) clientSettings.micVolume = i"));
    QScopedPointer<QProcess> second(startHost(environment, "for (var i = 0; i < 1000; ++i) clientSettings.viewCellOutputVolume = i"));
    QVERIFY(first->waitForFinished(120000));
    QVERIFY(second->waitForFinished(120000));
    QCOMPARE(first->exitCode(), 0);
    QCOMPARE(second->exitCode(), 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("Talk/MicVolume").toInt(), 999);
    QCOMPARE(file->value("Sound/ViewCellOutputVolume").toInt(), 999);
}

void TestConcurrency::twoClientsKeepEachOthersEntries_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("key");
    QTest::newRow("startup settings of different hosts") << "clientSettings.setStartupSetting('%1-' + i, { n: i })" << "StartUp";
    QTest::newRow("matrix startup settings") << "clientSettings.setMatrixStartupSetting('%1-' + i, { n: i })" << "MatrixStartUp";
    QTest::newRow("local databases") << "clientSettings.addLocalDB('/%1/' + i)" << "LocalDB/LocalDBPath";
    QTest::newRow("joystick models") << "clientSettings.setJoystickSetting('%1-' + i, { n: i })" << "JoystickSetting";
    QTest::newRow("GPS devices") << "clientSettings.addDisplayGPSes(['%1-' + i])" << "GPSDisplayList/GPS";
    QTest::newRow("alarm layouts of different users") << "clientSettings.setAlarmLayoutSetting('%1-' + i, { n: i })" << "Layout/AlarmLayoutSetting";
}

void TestConcurrency::twoClientsKeepEachOthersEntries()
{
    QFETCH(QString, writer);
    QFETCH(QString, key);
    constexpr int kEntries = 200;
    TestEnvironment environment;
    const QString loop = QString("for (var i = 0; i < %1; ++i) ").arg(kEntries) + writer;
    QScopedPointer<QProcess> first(startHost(environment, loop.arg("a")));
    QScopedPointer<QProcess> second(startHost(environment, loop.arg("b")));
    QVERIFY(first->waitForFinished(120000));
    QVERIFY(second->waitForFinished(120000));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    const QVariant stored = file->value(key);
    const int kept = stored.userType() == QMetaType::QVariantMap ? stored.toMap().size() : stored.toList().size();
    qInfo("%s: %d of %d entries kept", qPrintable(key), kept, 2 * kEntries);
    const QStringList warnings = environment.traceLines().filter(" 2 ");
    QVERIFY2(kept == 2 * kEntries, qPrintable(warnings.join('\n')));
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"

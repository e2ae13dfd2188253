#include "Settings.h"
#include "TestEnvironment.h"

#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void valueIsVisibleBeforeSync();
    void groupsNestAndClose();
    void missingKeyAnswersTheDefault();
    void unwritableFileIsTraced();
    void writeCutShortKeepsThePreviousFile();
};

namespace {

Settings* openStore()
{
    return new Settings(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
}

} // namespace

void TestSettingsStore::valueIsVisibleBeforeSync()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->setValue("ExportPath", "/exports");
    QCOMPARE(store->value("ExportPath").toString(), QString("/exports"));
    QVERIFY(!QFile::exists(environment.settingsFilePath()));
    store->sync();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("ExportPath").toString(), QString("/exports"));
}

void TestSettingsStore::groupsNestAndClose()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    store->beginGroup("LastLogin");
    store->setValue("IP", "10.0.0.1");
    store->endGroup();
    store->setValue("Top", 1);
    store->sync();
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LastLogin/IP").toString(), QString("10.0.0.1"));
    QCOMPARE(file->value("Top").toInt(), 1);
    QVERIFY(!file->contains("LastLogin/Top"));
}

void TestSettingsStore::missingKeyAnswersTheDefault()
{
    TestEnvironment environment;
    QScopedPointer<Settings> store(openStore());
    QVERIFY(!store->value("Missing").isValid());
    QCOMPARE(store->value("Missing", 42), QVariant(42));
}

void TestSettingsStore::unwritableFileIsTraced()
{
    TestEnvironment environment;
    // A file where the settings folder should be: nothing can be written below it, not even by root.
    QDir(environment.clientFolder()).removeRecursively();
    QFile blocker(environment.clientFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QScopedPointer<Settings> store(openStore());
    store->setValue("ExportPath", "/exports");
    store->sync();
    QCOMPARE(store->value("ExportPath").toString(), QString("/exports"));
    const QStringList lines = environment.traceLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("ClientSettings 2 Settings::sync, settings file ("), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(environment.settingsFilePath()));
}

void TestSettingsStore::writeCutShortKeepsThePreviousFile()
{
    TestEnvironment environment;
    environment.writeSettingsFile("[General]\nfisheyeQuickMoveDelta=3\nshowCamName=false\n");
    QScopedPointer<Settings> store(openStore());
    QCOMPARE(store->value("showCamName").toString(), QString("false"));

    // A file-size limit cuts the write short as a full disk would; its signal is ignored so the write just fails.
    struct rlimit unlimited {};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = unlimited;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    store->setValue("Bookmark", QString(20000, QLatin1Char('b')));
    store->sync();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousHandler);

    QFile file(environment.settingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[General]\nfisheyeQuickMoveDelta=3\nshowCamName=false\n"));
    file.close();
    QCOMPARE(store->value("Bookmark").toString().size(), 20000);
    QCOMPARE(environment.traceLines().filter("could not be written completely").size(), 1);

    // With room again, the next sync writes what the cut-short one could not.
    store->sync();
    QScopedPointer<QSettings> written(environment.openSettingsFile());
    QCOMPARE(written->value("Bookmark").toString().size(), 20000);
    QCOMPARE(written->value("fisheyeQuickMoveDelta").toInt(), 3);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"

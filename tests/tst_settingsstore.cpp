#include "Settings.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void valueIsVisibleBeforeSync();
    void groupsNestAndClose();
    void missingKeyAnswersTheDefault();
    void unwritableFileIsTraced();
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

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"

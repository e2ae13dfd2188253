/*
 * Takes a PluginClientSettings object from initialisation to deletion and checks what each stage
 * leaves behind. The tests play the host: they pass a CountingWrapper, or none, and afterwards
 * read the trace lines, the settings file or the operations noted by a RecordingSettings store.
 * Where the destructor's work matters, the object lives in an inner block, so that the checks
 * after the block see the finished state. A TestEnvironment is declared ahead of the settings
 * object and so outlives it. The last test needs a process of its own, because it is about what
 * happens at exit.
 */
#include "FrameworkWrapperBase.h"
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

class TestLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initialisesAsTheFrameworkExpects();
    void initTwiceKeepsStoreAndProvider();
    void applicationFollowsTheWrapper_data();
    void applicationFollowsTheWrapper();
    void givenStoreSkipsStandaloneCleanUp();
    void frameworkFindsTheInterface();
    void deletionWithoutOneLifeDatabasesLeavesTheStore();
    void deletionRemovesOneLifeDatabases();
    void filteredLevelsAreNotWritten();
    void rootObjectLeftToQtAtExitTracesNothingAfterTheTraceLibrary();
};

namespace {

class CountingWrapper : public FrameworkWrapperBase
{
public:
    explicit CountingWrapper(bool standalone)
        : m_standalone(standalone)
    {
    }
    bool IsStandalonePlayer(void* hostHandle) override
    {
        // The tests compare this count exactly, so one more or one fewer query by the plug-in
        // fails them.
        ++calls;
        lastHandle = hostHandle;
        return m_standalone;
    }
    int calls = 0;
    void* lastHandle = nullptr;

private:
    bool m_standalone;
};

} // namespace

void TestLifecycle::initialisesAsTheFrameworkExpects()
{
    TestEnvironment environment;
    CountingWrapper wrapper(false);
    // Just an address to recognise: the wrapper stores the pointer and never reads through it.
    int hostHandle = 0;
    PluginClientSettings settings;
    QVERIFY(settings.InitialPluginBase(nullptr, &hostHandle, &wrapper));
    QCOMPARE(settings.pluginName(), QString("ClientSettingsPlugin"));
    QCOMPARE(settings.pluginId(), QString("F2D29658D9E045F78AE260CE97704C6A"));
    QCOMPARE(wrapper.lastHandle, static_cast<void*>(&hostHandle));
    // The filter text is also the beginning of "PluginClientSettings::InitialPluginBase", so a
    // trace line with that name would show up here too and break the comparison.
    const QStringList lines = environment.traceLines().filter("PluginClientSettings::Init");
    QCOMPARE(lines, (QStringList{"ClientSettings 5 PluginClientSettings::Init, Enter",
                                 "ClientSettings 5 PluginClientSettings::Init, Leave"}));
}

void TestLifecycle::initTwiceKeepsStoreAndProvider()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    QVERIFY(settings.Init(nullptr));
    settings.setExportPath(environment.path() + "/exports");
    // The path set between the two calls is the probe: a second Init that opened a fresh store or
    // provider would lose it.
    QVERIFY(settings.Init(nullptr));
    QCOMPARE(settings.exportPath(), environment.path() + "/exports");
    QCOMPARE(environment.traceLines().filter("Init, Enter").size(), 2);
}

void TestLifecycle::applicationFollowsTheWrapper_data()
{
    QTest::addColumn<bool>("withWrapper");
    QTest::addColumn<bool>("standalone");
    QTest::addColumn<QString>("application");
    QTest::addColumn<int>("queries");
    // The last column counts the wrapper's queries over the object's whole life, deletion
    // included. Both rows with a wrapper expect two, whatever the wrapper answers.
    QTest::newRow("no wrapper") << false << false << "Quillmarsh" << 0;
    QTest::newRow("client") << true << false << "Quillmarsh" << 2;
    QTest::newRow("standalone player") << true << true << "StandalonePlayer" << 2;
}

void TestLifecycle::applicationFollowsTheWrapper()
{
    QFETCH(bool, withWrapper);
    QFETCH(bool, standalone);
    QFETCH(QString, application);
    TestEnvironment environment;
    {
        // The block ends before the plug-in starts because QSettings writes its pending values
        // when it is destroyed.
        QScopedPointer<QSettings> file(environment.openSettingsFile(application));
        file->setValue("LocalDB/LocalDBPath", QVariantMap{{"/db", 0}});
    }
    CountingWrapper wrapper(standalone);
    {
        PluginClientSettings settings;
        settings.InitialPluginBase(nullptr, nullptr, withWrapper ? &wrapper : nullptr);
        // A standalone player starts with an empty list although its file held "/db"; the client
        // keeps the entry.
        QCOMPARE(settings.localDBList(), standalone ? QStringList() : QStringList{"/db"});
        settings.setShowCamName(false);
    }
    QTEST(wrapper.calls, "queries");
    QScopedPointer<QSettings> file(environment.openSettingsFile(application));
    // Read back from the file's text, the boolean arrives as the string "false".
    QCOMPARE(file->value("showCamName").toString(), QString("false"));
}

void TestLifecycle::givenStoreSkipsStandaloneCleanUp()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    store->values.insert("LocalDB/LocalDBPath", QVariantMap{{"/db", 0}});
    CountingWrapper wrapper(true);
    PluginClientSettings settings;
    // The store has to be given before InitialPluginBase. Then the wrapper is not asked at all,
    // and "/db" stays listed even though it would have answered "standalone".
    settings.setSettings(store);
    settings.InitialPluginBase(nullptr, nullptr, &wrapper);
    QCOMPARE(wrapper.calls, 0);
    QVERIFY(store->operations.isEmpty());
    QCOMPARE(settings.localDBList(), QStringList{"/db"});
}

void TestLifecycle::frameworkFindsTheInterface()
{
    PluginClientSettings settings;
    QObject* object = &settings;
    QCOMPARE(qobject_cast<PluginBase*>(object), static_cast<PluginBase*>(&settings));
    // Both lookups return untyped pointers that must equal the address of the whole object, so the
    // PluginBase part has to begin at that same address.
    QCOMPARE(object->qt_metacast("com.NORVANE.UIFramework.PluginInterface"), static_cast<void*>(&settings));
    QCOMPARE(object->qt_metacast("PluginClientSettings"), static_cast<void*>(&settings));
    QVERIFY(!object->qt_metacast("SomethingElse"));
}

void TestLifecycle::deletionWithoutOneLifeDatabasesLeavesTheStore()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    {
        PluginClientSettings settings;
        settings.setSettings(store);
    }
    QVERIFY(store->operations.isEmpty());
    const QStringList lines = environment.traceLines();
    // The whole trace is compared, not a filtered part, so setSettings must not write a line
    // either.
    QCOMPARE(lines, (QStringList{"ClientSettings 5 PluginClientSettings::~PluginClientSettings, Enter",
                                 "ClientSettings 5 PluginClientSettings::~PluginClientSettings, Leave"}));
}

void TestLifecycle::deletionRemovesOneLifeDatabases()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    {
        PluginClientSettings settings;
        settings.setSettings(store);
        settings.addOneLifeLocalDB("/tmp/once");
        settings.addLocalDB("/tmp/kept", PluginClientSettings::NVR_BACKUP);
        // Forgets the operations of the two add calls, so that the first one recorded from here on
        // belongs to the destructor.
        store->operations.clear();
    }
    QCOMPARE(store->operations.first(), QString("sync"));
    // The map holds the path with its type as a number: NVR_BACKUP is stored as 1. "/tmp/once" is
    // gone.
    QCOMPARE(store->values.value("LocalDB/LocalDBPath").toMap(), (QVariantMap{{"/tmp/kept", 1}}));
}

void TestLifecycle::filteredLevelsAreNotWritten()
{
    TestEnvironment environment;
    // The Enter and Leave lines carry level 5, as the expected lines in the other tests show, so a
    // limit of 4 drops them. The four GetRegistry lines prove that tracing was still running.
    qputenv("ZERVLOG_LEVEL", "4");
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        settings.EventProcessor("event", 1, 2, 3, QVariant(), "source");
    }
    QVERIFY(environment.traceLines().filter("Enter").isEmpty());
    QCOMPARE(environment.traceLines().filter("GetRegistry").size(), 4);
}

// The trace library is unloaded with the plug-in's static objects; Qt deletes the root object later, at exit. Its
// destructor then finds no log object: no crash, and nothing written through the library's freed memory.
void TestLifecycle::rootObjectLeftToQtAtExitTracesNothingAfterTheTraceLibrary()
{
    TestEnvironment environment;
    // At level 5 the destructor's lines would pass the filter, so their absence cannot come from
    // filtering. The child process inherits this variable.
    qputenv("ZERVLOG_LEVEL", "5");
    QProcess host;
    host.start(QStringLiteral(PLUGIN_LEFT_TO_QT_PATH), QStringList());
    QVERIFY(host.waitForFinished());
    // Checked ahead of the exit code, which means nothing after a crash.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    QVERIFY(environment.traceLines().filter("~PluginClientSettings").isEmpty());
}

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"

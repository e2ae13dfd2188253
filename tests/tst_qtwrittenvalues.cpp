/*
 * Takes one QVariant at a time through a round trip: a plain QSettings writes it beside an
 * integer, a Settings store on the same file reads both, changes the integer alone and syncs, and
 * the value is read back from disk. Values are compared by their QDataStream bytes. The file is
 * compared by its raw bytes, taken before the store opens, after it reads and after it writes.
 */
#include "store/Settings.h"
#include "TestEnvironment.h"

#include <QBitArray>
#include <QBrush>
#include <QByteArrayList>
#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLine>
#include <QLocale>
#include <QPen>
#include <QPolygon>
#include <QTimeZone>
#include <QTransform>
#include <QUuid>
#include <QVector3D>
#include <QtTest>

// Files that plain QSettings wrote, with every kind of value it writes: the store reads each as Qt does, a read
// changes nothing on disk, and a write of the store keeps every value.
class TestQtWrittenValues : public QObject
{
    Q_OBJECT

private slots:
    void everyKindSurvivesTheStore_data();
    void everyKindSurvivesTheStore();
};

namespace {

// Wraps from the inside out: depth 2 gives a list holding a list holding the string, and depth 0
// gives the bare string.
QVariant nestedLists(int depth)
{
    QVariant value = QStringLiteral("innermost");
    for (int level = 0; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

// Comparing serialised bytes covers the type as well as the content, and does not rely on each
// type's own equality operator.
QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestQtWrittenValues::everyKindSurvivesTheStore_data()
{
    QTest::addColumn<QVariant>("value");
    // Thirteen bits fill one byte and part of a second, so the exact length has to survive besides
    // the packed bits.
    QBitArray bits(13);
    bits.setBit(3);
    QTest::newRow("QFont") << QVariant(QFont("Sans", 11, QFont::Bold));
    QTest::newRow("QUuid") << QVariant(QUuid::createUuid());
    QTest::newRow("QDateTime in a named zone")
        << QVariant(QDateTime(QDate(2026, 7, 1), QTime(12, 30), QTimeZone("Europe/Berlin")));
    QTest::newRow("QBitArray") << QVariant(bits);
    QTest::newRow("QBrush") << QVariant(QBrush(Qt::red, Qt::Dense3Pattern));
    QTest::newRow("QByteArrayList") << QVariant::fromValue(QByteArrayList{"a", "b\0c"});
    QTest::newRow("QEasingCurve") << QVariant(QEasingCurve(QEasingCurve::OutBounce));
    QTest::newRow("QJsonObject") << QVariant(QJsonObject{{"a", 1}, {"b", QJsonObject{{"c", "d"}}}});
    QTest::newRow("QLine") << QVariant(QLine(1, 2, 3, 4));
    QTest::newRow("QLineF") << QVariant(QLineF(1.5, 2, 3, 4));
    QTest::newRow("QLocale") << QVariant(QLocale(QLocale::German, QLocale::Austria));
    QTest::newRow("QPen") << QVariant(QPen(QBrush(Qt::blue), 2.5, Qt::DashLine));
    QTest::newRow("QPolygon") << QVariant(QPolygon({QPoint(1, 2), QPoint(3, 4), QPoint(5, 6)}));
    QTest::newRow("QTransform") << QVariant(QTransform().rotate(30).scale(2, 3));
    QTest::newRow("QVector3D") << QVariant(QVector3D(1, 2, 3));
    QTest::newRow("QColor") << QVariant(QColor(10, 20, 30, 40));
    QTest::newRow("nested 100 deep") << nestedLists(100);
    // Streaming a nested variant recurses once per level, so the comparison of this row goes 5,000
    // levels deep too.
    QTest::newRow("nested 5,000 deep") << nestedLists(5000);
}

void TestQtWrittenValues::everyKindSurvivesTheStore()
{
    QFETCH(QVariant, value);
    TestEnvironment environment;
    {
        QScopedPointer<QSettings> other(environment.openSettingsFile());
        other->setValue("Ui/Value", value);
        other->setValue("Talk/MicVolume", 33);
    }
    // The QSettings above is destroyed by now and its destructor has flushed both values, so this
    // is the complete file.
    const QByteArray written = contentOf(environment.settingsFilePath());

    Settings store(QSettings::IniFormat, QSettings::SystemScope, "NORVANE Inc/HELM/Client/HELM2", "Quillmarsh");
    QCOMPARE(store.value("Talk/MicVolume").toInt(), 33);
    QCOMPARE(streamed(store.value("Ui/Value")), streamed(value));
    QCOMPARE(contentOf(environment.settingsFilePath()), written);

    store.setValue("Talk/MicVolume", 34);
    store.sync();
    QVERIFY2(store.writeProblem().isEmpty(), qPrintable(store.writeProblem()));
    // The store writes the bytes plain QSettings writes for the same values.
    QCOMPARE(contentOf(environment.settingsFilePath()), QByteArray(written).replace("MicVolume=33", "MicVolume=34"));
    QCOMPARE(streamed(environment.storedValue("Ui/Value")), streamed(value));
}

// The rows construct QFont, which needs a QGuiApplication, so the guiless main would not do here.
QTEST_MAIN(TestQtWrittenValues)
#include "tst_qtwrittenvalues.moc"

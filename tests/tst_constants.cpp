/*
 * Checks the paths and the default alarm layout from ClientSettingsConstants.h against literal
 * expected values, so that a changed separator, suffix or number type fails here. The path tests
 * are data-driven: Qt Test runs each _data slot first, then its namesake once per row. One pair
 * covers the constants as built, the other calls the compose functions with names of its own, so
 * both company spellings are tested in a single build.
 */
#include "ClientSettingsConstants.h"

#include <QtTest>

class TestConstants : public QObject
{
    Q_OBJECT

private slots:
    void composedConstants_data();
    void composedConstants();
    void partnerBuildDropsInc_data();
    void partnerBuildDropsInc();
    void defaultAlarmLayoutTypes();
};

void TestConstants::composedConstants_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("company folder") << kCompanyFolder << "NORVANE Inc";
    QTest::newRow("client sub-path") << kClientSubPath << "/HELM/Client/HELM2";
    QTest::newRow("VCA report sub-path") << kVcaReportSubPath << "/NORVANE Inc/HELM/Client/VCAReport";
    QTest::newRow("registry path") << kRegistryPath << "HKEY_LOCAL_MACHINE\\SOFTWARE\\NORVANE, Inc.\\HELM";
    QTest::newRow("Wow64 registry path") << kRegistryPathWow64
                                         << "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\NORVANE, Inc.\\HELM";
    // Composed here from the two company names; the expected " Inc" holds only while those names
    // differ in this build.
    QTest::newRow("download folder")
        << ClientSettingsBrand::composeDownloadFolderPath(kCompanyName, kPartnerCompanyName, kProductName)
        << "/NORVANE Inc/HELM/Downloads";
    // The sub-path brings its own leading slash, so plain concatenation gives the whole
    // organisation string.
    QTest::newRow("settings organisation") << kCompanyFolder + kClientSubPath << "NORVANE Inc/HELM/Client/HELM2";
}

void TestConstants::composedConstants()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestConstants::partnerBuildDropsInc_data()
{
    QTest::addColumn<QByteArray>("company");
    QTest::addColumn<QByteArray>("partner");
    QTest::addColumn<QString>("companyFolder");
    QTest::addColumn<QString>("downloadFolder");
    QTest::addColumn<QString>("vcaReport");
    QTest::addColumn<QString>("registryPath");
    QTest::newRow("partner build") << QByteArray("Caldermon") << QByteArray("Caldermon") << "Caldermon"
                                   << "/Caldermon/HELM/Downloads" << "/Caldermon/HELM/Client/VCAReport"
                                   << "HKEY_LOCAL_MACHINE\\SOFTWARE\\Caldermon, Inc.\\HELM";
    // The names must match exactly: "Caldermon" against "caldermon" counts as different, so the
    // folder keeps " Inc". The registry path has ", Inc." in both rows, as it is composed without
    // the partner name.
    QTest::newRow("partner differs in case") << QByteArray("Caldermon") << QByteArray("caldermon") << "Caldermon Inc"
                                             << "/Caldermon Inc/HELM/Downloads"
                                             << "/Caldermon Inc/HELM/Client/VCAReport"
                                             << "HKEY_LOCAL_MACHINE\\SOFTWARE\\Caldermon, Inc.\\HELM";
}

void TestConstants::partnerBuildDropsInc()
{
    QFETCH(QByteArray, company);
    QFETCH(QByteArray, partner);
    const QString folder = ClientSettingsBrand::composeCompanyFolder(company.constData(), partner.constData());
    QTEST(folder, "companyFolder");
    QTEST(ClientSettingsBrand::composeDownloadFolderPath(company.constData(), partner.constData(), kProductName),
          "downloadFolder");
    // Takes the folder composed above, not the company name, so the suffix decision carries over
    // into this path.
    QTEST(ClientSettingsBrand::composeVcaReportSubPath(folder, kProductName), "vcaReport");
    QTEST(ClientSettingsBrand::composeRegistryPath(company.constData(), kProductName), "registryPath");
}

void TestConstants::defaultAlarmLayoutTypes()
{
    // Keys are compared in sorted order, where the capital R of "cellRect" comes before the small
    // n of "cellnumber".
    QCOMPARE(kDefaultAlarmLayout.keys(), (QStringList{"cellRect", "cellnumber", "layoutId"}));
    QCOMPARE(kDefaultAlarmLayout.value("cellnumber").userType(), int(QMetaType::Int));
    QCOMPARE(kDefaultAlarmLayout.value("layoutId").toString(), QString("equal_2x2.json"));
    const QVariantList cells = kDefaultAlarmLayout.value("cellRect").toList();
    // A failed QCOMPARE leaves the test function, so the at() calls below stay in range.
    QCOMPARE(cells.size(), 4);
    const QList<QList<double>> expected{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
    for (int cell = 0; cell < 4; ++cell) {
        const QVariantList rect = cells.at(cell).toList();
        QCOMPARE(rect.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const int expectedType = expected[cell][i] == 0 ? QMetaType::Int : QMetaType::Double;
            QCOMPARE(rect.at(i).userType(), expectedType);
            QCOMPARE(rect.at(i).toDouble(), expected[cell][i]);
        }
    }
}

QTEST_GUILESS_MAIN(TestConstants)
#include "tst_constants.moc"

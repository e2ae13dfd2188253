// Opens the client's settings file with QSettings alone and reads one value, which
// makes Qt parse the whole file: the memory floor of a program reading these settings.
// Links Qt Core only, as such a program would.

#include "StoredKeys.h"

#include <QCoreApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString::fromLocal8Bit(argv[1]));
    const QSettings settings(QSettings::IniFormat, QSettings::SystemScope, StoredKeys::kOrganisation,
                             StoredKeys::kApplication);
    return settings.value(StoredKeys::kShowCamName).isValid() ? 0 : 1;
}

#include "PluginBase.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>

// Exits 0 when the package's plug-in lies in its plug-in folder and is a plug-in of the framework's interface.
int main()
{
    const QString plugin = QStringLiteral(CLIENTSETTINGS_PLUGIN);
    if (QFileInfo(plugin).canonicalPath() != QFileInfo(QStringLiteral(CLIENTSETTINGS_PLUGIN_DIR)).canonicalFilePath()) {
        std::fprintf(stderr, "the plug-in is not in the plug-in folder\n");
        return 1;
    }
    // The metadata is read from the file; the library is not loaded.
    const QString iid = QPluginLoader(plugin).metaData().value(QStringLiteral("IID")).toString();
    std::printf("%s\n", iid.toLatin1().constData());
    return iid == QLatin1String(PluginBase_iid) ? 0 : 1;
}

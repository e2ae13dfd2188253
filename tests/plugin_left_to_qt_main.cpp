// A host that loads the plug-in, takes its root object and returns from main without deleting either: Qt's own
// clean-up deletes the root object at exit, after the plug-in's static objects are gone.
#include <QCoreApplication>
#include <QPluginLoader>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QPluginLoader loader(QStringLiteral(PLUGIN_PATH));
    return loader.instance() ? 0 : 1;
}

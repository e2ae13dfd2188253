#include "SettingsPage.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace {

const QUrl kPageUrl(QStringLiteral("qrc:/pluginhost/SettingsPage.qml"));
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 900;
constexpr int kRenderTimeoutMs = 10000;

bool loadPage(QQuickView& view)
{
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kPageWidth, kPageHeight);
    view.setSource(kPageUrl);
    if (view.status() == QQuickView::Ready)
        return true;
    for (const QQmlError& error : view.errors())
        std::fprintf(stderr, "pluginhost: %s\n", error.toString().toLocal8Bit().constData());
    return false;
}

} // namespace

SettingsPage::SettingsPage(QQmlEngine& engine)
    : m_engine(engine)
{
}

int SettingsPage::show()
{
    QQuickView view(&m_engine, nullptr);
    view.setTitle(QStringLiteral("Client settings"));
    if (!loadPage(view))
        return 1;
    view.show();
    return QGuiApplication::exec();
}

int SettingsPage::saveScreenshot(const QString& path)
{
    QQuickView view(&m_engine, nullptr);
    if (!loadPage(view))
        return 1;
    view.show();
    // The first frame shows the page laid out; grab it once it is on the (off-screen) surface.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, QGuiApplication::instance(), [] { QGuiApplication::exit(1); });
    QObject::connect(&view, &QQuickWindow::frameSwapped, QGuiApplication::instance(),
                     [] { QGuiApplication::exit(0); }, Qt::QueuedConnection);
    timeout.start(kRenderTimeoutMs);
    if (QGuiApplication::exec() != 0) {
        std::fprintf(stderr, "pluginhost: the settings page did not render\n");
        return 1;
    }
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "pluginhost: cannot write %s\n", path.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

#include "SettingsPage.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QSharedPointer>
#include <QTimer>

#include <cstdio>

namespace {

const QUrl kPageUrl(QStringLiteral("qrc:/pluginhost/SettingsPage.qml"));
constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 900;
// Tall enough for every section, so that the picture needs no scrolling.
constexpr int kScreenshotHeight = 1400;
constexpr int kRenderTimeoutMs = 10000;

bool loadPage(QQuickView& view, int height)
{
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(kPageWidth, height);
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
    if (!loadPage(view, kPageHeight))
        return 1;
    view.show();
    return QGuiApplication::exec();
}

int SettingsPage::saveScreenshot(const QString& path)
{
    QQuickView view(&m_engine, nullptr);
    if (!loadPage(view, kScreenshotHeight))
        return 1;
    view.show();
    // Grab once the page has been laid out and rendered on the off-screen surface.
    QSharedPointer<QQuickItemGrabResult> grab;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, QGuiApplication::instance(), [] { QGuiApplication::exit(1); });
    QObject::connect(&view, &QQuickWindow::frameSwapped, QGuiApplication::instance(), [&view, &grab] {
        if (grab)
            return;
        grab = view.rootObject()->grabToImage();
        if (!grab) {
            QGuiApplication::exit(1);
            return;
        }
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, QGuiApplication::instance(),
                         [] { QGuiApplication::exit(0); });
    }, Qt::QueuedConnection);
    timeout.start(kRenderTimeoutMs);
    if (QGuiApplication::exec() != 0 || !grab || grab->image().isNull()) {
        std::fprintf(stderr, "pluginhost: the settings page could not be rendered\n");
        return 1;
    }
    if (!grab->image().save(path, "PNG")) {
        std::fprintf(stderr, "pluginhost: cannot write %s\n", path.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

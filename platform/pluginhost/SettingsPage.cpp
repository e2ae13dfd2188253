#include "SettingsPage.h"

#include "HostOutput.h"
#include "QmlWarnings.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QSharedPointer>
#include <QTimer>
#include <QtMath>

namespace {

const QUrl kPageUrl(QStringLiteral("qrc:/pluginhost/SettingsPage.qml"));
constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 900;
// The least height of a picture; a page that needs more gets it, so that the picture needs no scrolling.
constexpr int kScreenshotHeight = 1400;
constexpr int kRenderTimeoutMs = 10000;
// The root item's function that tells the height at which nothing needs scrolling.
constexpr char kFullHeightFunction[] = "fullHeight";
// Written when the file name has no suffix.
const QByteArray kDefaultImageFormat = QByteArrayLiteral("png");

QByteArray imageFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? kDefaultImageFormat : suffix.toLatin1();
}

bool loadPage(QQuickView& view, int width, int height)
{
    // Compiled here first, so that an error is reported once, by us, and not also by the view.
    QQmlComponent page(view.engine(), kPageUrl);
    if (page.isError()) {
        for (const QQmlError& error : page.errors())
            HostOutput::error(error.toString());
        return false;
    }
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    view.setSource(kPageUrl);
    return view.status() == QQuickView::Ready;
}

// Renders VIEW until its page fits the window, then grabs it; null on a failure or time-out.
QImage renderWholePage(QQuickView& view)
{
    QSharedPointer<QQuickItemGrabResult> grab;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, QGuiApplication::instance(), [] { QGuiApplication::exit(1); });
    QObject::connect(&view, &QQuickWindow::frameSwapped, QGuiApplication::instance(), [&view, &grab] {
        if (grab)
            return;
        QVariant pageHeight;
        QMetaObject::invokeMethod(view.rootObject(), kFullHeightFunction, Q_RETURN_ARG(QVariant, pageHeight));
        const int fullHeight = qCeil(pageHeight.toReal());
        if (fullHeight > view.height()) {
            view.resize(view.width(), fullHeight);
            return;
        }
        grab = view.rootObject()->grabToImage();
        if (!grab) {
            QGuiApplication::exit(1);
            return;
        }
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, QGuiApplication::instance(),
                         [] { QGuiApplication::exit(0); });
    }, Qt::QueuedConnection);
    timeout.start(kRenderTimeoutMs);
    if (QGuiApplication::exec() != 0 || !grab)
        return QImage();
    return grab->image();
}

} // namespace

SettingsPage::SettingsPage(QQmlEngine& engine, int width)
    : m_engine(engine)
    , m_width(width > 0 ? width : kPageWidth)
{
}

bool SettingsPage::canWriteImage(const QString& path, QString* problem)
{
    const QByteArray format = imageFormat(path);
    if (QImageWriter::supportedImageFormats().contains(format))
        return true;
    *problem = QStringLiteral("cannot write %1: no image format '%2' (known: %3)")
                   .arg(path, QString::fromLatin1(format),
                        QString::fromLatin1(QImageWriter::supportedImageFormats().join(", ")));
    return false;
}

int SettingsPage::show()
{
    QmlWarnings warnings(m_engine, QmlWarnings::Report::AsTheyCome);
    QQuickView view(&m_engine, nullptr);
    view.setTitle(QCoreApplication::translate("SettingsPage", "Client settings"));
    if (!loadPage(view, m_width, kPageHeight))
        return HostOutput::kFailure;
    view.show();
    const int code = QGuiApplication::exec();
    return warnings.any() ? HostOutput::kFailure : code;
}

int SettingsPage::saveScreenshot(const QString& path)
{
    QmlWarnings warnings(m_engine, QmlWarnings::Report::AsTheyCome);
    QQuickView view(&m_engine, nullptr);
    if (!loadPage(view, m_width, kScreenshotHeight))
        return HostOutput::kFailure;
    warnings.endEventLoopOnWarning();
    view.show();
    const QImage image = warnings.any() ? QImage() : renderWholePage(view);
    if (warnings.any())
        return HostOutput::kFailure;
    if (image.isNull())
        return HostOutput::error(QStringLiteral("the settings page could not be rendered"));
    if (!image.save(path, imageFormat(path).constData()))
        return HostOutput::error(QStringLiteral("cannot write %1").arg(path));
    return 0;
}

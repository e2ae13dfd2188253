#pragma once

#include <QString>

class QQmlEngine;

// The settings page: every preference of the settings object, grouped as the
// client's settings dialog groups them, in a window or rendered to a picture.
class SettingsPage
{
public:
    // WIDTH in pixels, 0 for the page's own width.
    SettingsPage(QQmlEngine& engine, int width);

    // Whether a picture can be written to PATH in the format its suffix names.
    static bool canWriteImage(const QString& path, QString* problem);

    // Shows the page in a window until it is closed; the exit code, 1 after a QML error.
    int show();
    // Renders the whole page off screen to an image file; the exit code, 1 after a QML error.
    int saveScreenshot(const QString& path);

private:
    QQmlEngine& m_engine;
    int m_width;
};

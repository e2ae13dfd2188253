#pragma once

#include <QString>

class QQmlEngine;

// The settings page: every preference of the settings object, grouped as the
// client's settings dialog groups them, in a window or rendered to a picture.
class SettingsPage
{
public:
    explicit SettingsPage(QQmlEngine& engine);

    // Shows the page in a window until it is closed; the exit code.
    int show();
    // Renders the page off screen to a PNG file; the exit code.
    int saveScreenshot(const QString& path);

private:
    QQmlEngine& m_engine;
};

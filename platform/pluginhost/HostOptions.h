#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// The host's options and its command words, read from the command line.
class HostOptions
{
public:
    HostOptions();

    // False with error() set when an option is unknown or lacks its value.
    bool parse(const QStringList& arguments);
    QString error() const;

    // Every option, in the order help shows them.
    QList<QCommandLineOption> definitions() const;

    bool helpRequested() const;
    bool versionRequested() const;
    QString pluginPath() const;
    QString settingsDir() const;
    QString screenshotPath() const;
    // The page's width in pixels; 0 when not given.
    int pageWidth() const;
    bool standalone() const;
    // The language the settings page and pages of `run` are shown in ("de", "de_DE"); empty for the system's.
    QString language() const;
    // Whether an option that only the settings page uses was given.
    bool pageOptionGiven() const;
    // The command word and its arguments; empty for the settings page.
    QStringList command() const;

private:
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_plugin;
    QCommandLineOption m_settingsDir;
    QCommandLineOption m_standalone;
    QCommandLineOption m_screenshot;
    QCommandLineOption m_width;
    QCommandLineOption m_language;
    QList<QCommandLineOption> m_definitions;

    QString m_error;
    bool m_helpRequested = false;
    bool m_versionRequested = false;
    QString m_pluginPath;
    QString m_settingsDirValue;
    QString m_screenshotPath;
    int m_pageWidth = 0;
    QString m_languageValue;
    bool m_standaloneValue = false;
    QStringList m_command;
};

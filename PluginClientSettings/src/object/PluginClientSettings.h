#pragma once

#include "ClientSettingsExport.h"
#include "defaults/DefaultClientSettings.h"
#include "object/UpgradedHostEntries.h"
#include "store/ISettings.h"
#include "PluginBase.h"
#include "PreferenceCatalogue.h"
#include "trace/TraceLog.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <vector>

class OutsideChangeReporter;
struct StructuredPreference;
template <typename T>
struct ScalarPreference;

// The settings plug-in's root object: every per-installation preference of the
// client as QML properties, change signals and invokable methods, read from the
// settings store with the defaults provider as fallback.
class CLIENTSETTINGS_EXPORT PluginClientSettings : public PluginBase, public PreferenceCatalogue
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PluginBase_iid FILE "../../metadata/PluginClientSettings.json")
    Q_INTERFACES(PluginBase PreferenceCatalogue)

    // One line per property, in the surface's order, so that the list reads as a table.
    // clang-format off
    Q_PROPERTY(bool showAllCamInfo READ showAllCamInfo WRITE setShowAllCamInfo NOTIFY showAllCamInfoChanged)
    Q_PROPERTY(int fisheyeQuickMoveDelta READ fisheyeQuickMoveDelta WRITE setFisheyeQuickMoveDelta NOTIFY fisheyeQuickMoveDeltaChanged)
    Q_PROPERTY(bool showCamName READ showCamName WRITE setShowCamName NOTIFY showCamNameChanged)
    Q_PROPERTY(bool showServerTime READ showServerTime WRITE setShowServerTime NOTIFY showServerTimeChanged)
    Q_PROPERTY(int viewCellResampleType READ viewCellResampleType WRITE setViewCellResampleType NOTIFY viewCellResampleTypeChanged)
    Q_PROPERTY(int viewCellHardwareAcceleration READ viewCellHardwareAcceleration WRITE setViewCellHardwareAcceleration NOTIFY viewCellHardwareAccelerationChanged)
    Q_PROPERTY(QString exportPath READ exportPath WRITE setExportPath NOTIFY exportPathChanged)
    Q_PROPERTY(QString exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(QString snapshotFormat READ snapshotFormat WRITE setSnapshotFormat NOTIFY snapshotFormatChanged)
    Q_PROPERTY(int exportBeforeAlarmMinutes READ exportBeforeAlarmMinutes WRITE setExportBeforeAlarmMinutes NOTIFY exportBeforeAlarmMinutesChanged)
    Q_PROPERTY(int exportAfterAlarmMinutes READ exportAfterAlarmMinutes WRITE setExportAfterAlarmMinutes NOTIFY exportAfterAlarmMinutesChanged)
    Q_PROPERTY(bool exportWithoutStandalonePlayer READ exportWithoutStandalonePlayer WRITE setExportWithoutStandalonePlayer NOTIFY exportWithoutStandalonePlayerChanged)
    Q_PROPERTY(bool showAlarmNotification READ showAlarmNotification WRITE setShowAlarmNotification NOTIFY showAlarmNotificationChanged)
    Q_PROPERTY(bool willAutoStartShowAlarmNotification READ willAutoStartShowAlarmNotification WRITE setWillAutoStartShowAlarmNotification NOTIFY willAutoStartShowAlarmNotificationChanged)
    // Declared int for QML; the accessors carry 64 bits.
    Q_PROPERTY(int autoStartShowAlarmNotificationMins READ autoStartShowAlarmNotificationMins WRITE setAutoStartShowAlarmNotificationMins NOTIFY autoStartShowAlarmNotificationMinsChanged)
    Q_PROPERTY(QDateTime showAlarmNotificationExpireTime READ showAlarmNotificationExpireTime WRITE setShowAlarmNotificationExpireTime NOTIFY showAlarmNotificationExpireTimeChanged)
    Q_PROPERTY(QStringList disableAlarmNotificationList READ disableAlarmNotificationList NOTIFY disableAlarmNotificationListChanged)
    Q_PROPERTY(QString cameraImageSource READ cameraImageSource WRITE setCameraImageSource NOTIFY cameraImageSourceChanged)
    Q_PROPERTY(int language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString helm2Version READ helm2Version CONSTANT)
    Q_PROPERTY(QStringList localDBList READ localDBList NOTIFY localDBListChanged)
    Q_PROPERTY(QStringList gpsDisplayList READ gpsDisplayList NOTIFY gpsDisplayListChanged)
    Q_PROPERTY(QVariantMap viewCellDisplayOptions READ viewCellDisplayOptions WRITE setViewCellDisplayOptions NOTIFY viewCellDisplayOptionsChanged)
    Q_PROPERTY(int noDataCoverDelay READ noDataCoverDelay WRITE setNoDataCoverDelay NOTIFY noDataCoverDelayChanged)
    Q_PROPERTY(bool showEmapTree READ showEmapTree WRITE setShowEmapTree NOTIFY showEmapTreeChanged)
    Q_PROPERTY(bool showWebPageTree READ showWebPageTree WRITE setShowWebPageTree NOTIFY showWebPageTreeChanged)
    Q_PROPERTY(bool showInsufficientServerMemory READ showInsufficientServerMemory WRITE setShowInsufficientServerMemory NOTIFY showInsufficientServerMemoryChanged)
    Q_PROPERTY(QString lastLoginIP READ lastLoginIP WRITE setLastLoginIP NOTIFY lastLoginIPChanged)
    Q_PROPERTY(QString lastLoginPort READ lastLoginPort WRITE setLastLoginPort NOTIFY lastLoginPortChanged)
    Q_PROPERTY(QString lastLoginUser READ lastLoginUser WRITE setLastLoginUser NOTIFY lastLoginUserChanged)
    Q_PROPERTY(QString lastLoginPass READ lastLoginPass WRITE setLastLoginPass NOTIFY lastLoginPassChanged)
    Q_PROPERTY(bool lastLoginPasswordHashed READ lastLoginPasswordHashed WRITE setLastLoginPasswordHashed NOTIFY lastLoginPasswordHashedChanged)
    Q_PROPERTY(bool lastLoginADChecked READ lastLoginADChecked WRITE setLastLoginADChecked NOTIFY lastLoginADCheckedChanged)
    Q_PROPERTY(bool lastLoginLocalChecked READ lastLoginLocalChecked WRITE setLastLoginLocalChecked NOTIFY lastLoginLocalCheckedChanged)
    Q_PROPERTY(bool lastLoginAutoChecked READ lastLoginAutoChecked WRITE setLastLoginAutoChecked NOTIFY lastLoginAutoCheckedChanged)
    Q_PROPERTY(bool alwaysSwitchToAlarmTab READ alwaysSwitchToAlarmTab WRITE setAlwaysSwitchToAlarmTab NOTIFY alwaysSwitchToAlarmTabChanged)
    Q_PROPERTY(int micVolume READ micVolume WRITE setMicVolume NOTIFY micVolumeChanged)
    Q_PROPERTY(bool micMute READ micMute WRITE setMicMute NOTIFY micMuteChanged)
    Q_PROPERTY(int viewCellOutputVolume READ viewCellOutputVolume WRITE setViewCellOutputVolume NOTIFY viewCellOutputVolumeChanged)
    Q_PROPERTY(bool viewCellOutputMute READ viewCellOutputMute WRITE setViewCellOutputMute NOTIFY viewCellOutputMuteChanged)
    Q_PROPERTY(bool vcaEnableAutoUpdate READ vcaEnableAutoUpdate WRITE setVCAEnableAutoUpdate NOTIFY vcaEnableAutoUpdateChanged)
    Q_PROPERTY(int vcaAutoUpdateFrequency READ vcaAutoUpdateFrequency WRITE setVCAAutoUpdateFrequency NOTIFY vcaAutoUpdateFrequencyChanged)
    // Constant for QML although a rewritten server list changes it: bindings read it once.
    Q_PROPERTY(QStringList serverList READ getServerList CONSTANT)
    Q_PROPERTY(bool substationStreamingRelay READ substationStreamingRelay WRITE setSubstationStreamingRelay NOTIFY substationStreamingRelayChanged)
    // clang-format on

public:
    enum ELocalDBType {
        NVR_DISK = 0,
        NVR_BACKUP = 1,
    };
    Q_ENUM(ELocalDBType)

    enum EAlarmSearchDisplayMode {
        ALARM_SEARCH_LIST_MODE = 0,
        ALARM_SEARCH_THUMBNAIL_MODE = 1,
    };
    Q_ENUM(EAlarmSearchDisplayMode)

    PluginClientSettings();
    ~PluginClientSettings() override;

    // The framework's contract.
    bool InitialPluginBase(QQmlContext* context, void* hostHandle, FrameworkWrapperBase* wrapper) override;
    void EventProcessor(QString eventName, qint64 eventId, int arg1, int arg2, QVariant data,
                        const QString& source) override;
    void EventProcessorEx(QString eventName, ConfigBase* config, qint64 eventId, int arg1, int arg2, QVariant data,
                          const QString& source) override;
    void CommandProcessor(QString command, QVariant data, void* sender, QString arg1, QString arg2, bool flag,
                          const QString& source) override;
    void CommandProcessorEx(QString command, ConfigBase* config, QVariant data, void* sender, QString arg1,
                            QString arg2, bool flag, const QString& source) override;
    bool Init(QQmlContext* context) override;

    // The tools' way in; see PreferenceCatalogue.
    QStringList preferenceNames() const override;
    QVariantMap describePreference(const QString& name) const override;
    QVariant readPreference(const QString& name, const QString& argument = QString(),
                            QString* problem = nullptr) override;
    QVariant readStoredPreference(const QString& name, const QString& argument = QString(),
                                  QString* problem = nullptr) override;
    bool writePreference(const QString& name, const QVariant& value, const QString& argument = QString(),
                         QString* problem = nullptr) override;
    bool resetPreference(const QString& name, const QString& argument = QString(), QString* problem = nullptr) override;
    QVariantMap preferenceSnapshot() const override;
    void answerWithoutStoring() override;
    QString takeRefusedChange() override;
    QVariantMap storedPreferences() const override;
    bool applyPreferences(const QVariantMap& document, QString* problem) override;
    bool emitPreferenceChanged(const QString& name) override;
    QString settingsFileName() const override;
    QString writeProblem() const override;

    // Hand the object another store or defaults provider; nothing is read or signalled.
    void setSettings(QSharedPointer<ISettings> settings);
    void setDefaultSettings(QSharedPointer<DefaultClientSettings> defaultSettings);

    // Paths and installation.
    Q_INVOKABLE bool pathExists(const QString& path) const;
    Q_INVOKABLE bool pathIsAbsolute(const QString& path) const;
    Q_INVOKABLE bool pathIsDir(const QString& path) const;
    Q_INVOKABLE bool pathIsWritable(const QString& path) const;
    Q_INVOKABLE bool mkpath(const QString& dirPath) const;
    Q_INVOKABLE QString clientSettingPath() const;
    Q_INVOKABLE QString getSoundPath() const;
    Q_INVOKABLE QString getVCAExportPath() const;
    Q_INVOKABLE bool isNVR() const;

    // Scalar preferences: readers.
    Q_INVOKABLE bool showAllCamInfo() const;
    Q_INVOKABLE int fisheyeQuickMoveDelta() const;
    Q_INVOKABLE bool showCamName() const;
    Q_INVOKABLE bool showInsufficientServerMemory() const;
    Q_INVOKABLE bool expandLogicTree() const;
    Q_INVOKABLE QString exportPath() const;
    Q_INVOKABLE QString exportFormat() const;
    Q_INVOKABLE QString snapshotFormat() const;
    Q_INVOKABLE int exportBeforeAlarmMinutes() const;
    Q_INVOKABLE int exportAfterAlarmMinutes() const;
    Q_INVOKABLE bool exportWithoutStandalonePlayer() const;
    Q_INVOKABLE QString cameraImageSource() const;
    Q_INVOKABLE int language() const;
    Q_INVOKABLE QString languageLocale() const;
    Q_INVOKABLE QString helm2Version() const;
    Q_INVOKABLE bool showServerTime() const;
    Q_INVOKABLE int viewCellResampleType() const;
    Q_INVOKABLE int noDataCoverDelay() const;
    Q_INVOKABLE int viewCellHardwareAcceleration() const;
    Q_INVOKABLE bool showAlarmNotification() const;
    Q_INVOKABLE bool willAutoStartShowAlarmNotification() const;
    Q_INVOKABLE qint64 autoStartShowAlarmNotificationMins() const;
    Q_INVOKABLE QDateTime showAlarmNotificationExpireTime() const;
    Q_INVOKABLE bool alwaysSwitchToAlarmTab() const;
    Q_INVOKABLE bool vcaEnableAutoUpdate() const;
    Q_INVOKABLE int vcaAutoUpdateFrequency() const;
    Q_INVOKABLE double getJoystickPTSpeedRatio() const;
    Q_INVOKABLE double emapDraggerPosition(double defaultPosition = 0.0) const;
    Q_INVOKABLE double webPageDraggerPosition(double defaultPosition = 0.0) const;
    Q_INVOKABLE int alarmSearchDisplayMode() const;
    Q_INVOKABLE bool alarmSearchGroupMode() const;
    Q_INVOKABLE bool trendMicroEventSearchChartVisibility() const;
    Q_INVOKABLE bool smartVcaEventSearchChartVisibility() const;
    Q_INVOKABLE bool generalEventSearchChartVisibility() const;
    Q_INVOKABLE bool lumenvaultSearchChartVisibility() const;

    // Scalar preferences: writers.
    Q_INVOKABLE void setShowAllCamInfo(bool showAllCamInfo);
    Q_INVOKABLE void setFisheyeQuickMoveDelta(int newFisheyeQuickMoveDelta);
    Q_INVOKABLE void setShowCamName(bool showCamName);
    Q_INVOKABLE void setShowInsufficientServerMemory(bool showInsufficientServerMemory);
    Q_INVOKABLE void setExpandLogicTree(bool newSetting);
    Q_INVOKABLE void setExportPath(const QString& path);
    Q_INVOKABLE void setExportFormat(const QString& fmt);
    Q_INVOKABLE void setSnapshotFormat(const QString& fmt);
    Q_INVOKABLE void setExportBeforeAlarmMinutes(int minutes);
    Q_INVOKABLE void setExportAfterAlarmMinutes(int minutes);
    Q_INVOKABLE void setExportWithoutStandalonePlayer(bool exportWithoutStandalone);
    Q_INVOKABLE void setShowAlarmNotification(bool show);
    Q_INVOKABLE void setWillAutoStartShowAlarmNotification(bool willAutoStart);
    Q_INVOKABLE void setAutoStartShowAlarmNotificationMins(qlonglong mins);
    Q_INVOKABLE void setShowAlarmNotificationExpireTime(const QDateTime& time);
    Q_INVOKABLE void setCameraImageSource(const QString& source);
    Q_INVOKABLE void setLanguage(int language);
    Q_INVOKABLE void setShowServerTime(bool showServerTime);
    Q_INVOKABLE void setViewCellResampleType(int newValue);
    Q_INVOKABLE void setNoDataCoverDelay(int newValue);
    Q_INVOKABLE void setViewCellHardwareAcceleration(int newValue);
    Q_INVOKABLE void setAlwaysSwitchToAlarmTab(bool isAlwaysSwitchToAlarmTab);
    Q_INVOKABLE void setVCAEnableAutoUpdate(bool enable);
    Q_INVOKABLE void setVCAAutoUpdateFrequency(int newFrequency);
    Q_INVOKABLE void setJoystickPTSpeedRation(double ratio);
    Q_INVOKABLE void setEmapDraggerPosition(double position);
    Q_INVOKABLE void setWebPageDraggerPosition(double position);
    Q_INVOKABLE void setAlarmSearchDisplayMode(EAlarmSearchDisplayMode mode);
    Q_INVOKABLE void setAlarmSearchGroupMode(bool enable);
    Q_INVOKABLE void setTrendMicroEventSearchChartVisibility(bool visible);
    Q_INVOKABLE void setSmartVcaEventSearchChartVisibility(bool visible);
    Q_INVOKABLE void setGeneralEventSearchChartVisibility(bool visible);
    Q_INVOKABLE void setLumenvaultSearchChartVisibility(bool visible);

    // Reached by QML only through their properties.
    bool showEmapTree() const;
    void setShowEmapTree(bool show);
    bool showWebPageTree() const;
    void setShowWebPageTree(bool show);
    int micVolume() const;
    void setMicVolume(int volume);
    bool micMute() const;
    void setMicMute(bool mute);
    int viewCellOutputVolume() const;
    void setViewCellOutputVolume(int volume);
    bool viewCellOutputMute() const;
    void setViewCellOutputMute(bool mute);
    bool substationStreamingRelay() const;
    void setSubstationStreamingRelay(bool byRelay);

    // Last login.
    Q_INVOKABLE QString lastLoginIP() const;
    Q_INVOKABLE QString lastLoginPort() const;
    Q_INVOKABLE QString lastLoginUser() const;
    Q_INVOKABLE QString lastLoginPass() const;
    Q_INVOKABLE bool lastLoginPasswordHashed() const;
    Q_INVOKABLE bool lastLoginADChecked() const;
    Q_INVOKABLE bool lastLoginLocalChecked() const;
    Q_INVOKABLE bool lastLoginAutoChecked() const;
    Q_INVOKABLE void setLastLoginIP(const QString& ip);
    Q_INVOKABLE void setLastLoginPort(const QString& port);
    Q_INVOKABLE void setLastLoginUser(const QString& user);
    Q_INVOKABLE void setLastLoginPass(const QString& pass);
    Q_INVOKABLE void setLastLoginPasswordHashed(bool hashed);
    Q_INVOKABLE void setLastLoginADChecked(bool adChecked);
    Q_INVOKABLE void setLastLoginLocalChecked(bool localChecked);
    Q_INVOKABLE void setLastLoginAutoChecked(bool autoChecked);

    // View-cell display options.
    Q_INVOKABLE QVariantMap viewCellDisplayOptions() const;
    Q_INVOKABLE void setViewCellDisplayOptions(const QVariantMap& newViewCellDisplayOptions);

    // Per-host startup settings.
    Q_INVOKABLE QVariant getStartupSetting(const QString& host);
    Q_INVOKABLE void setStartupSetting(const QString& host, const QVariant& setting);
    Q_INVOKABLE QVariantMap getMatrixStartupSetting(const QString& host);
    Q_INVOKABLE void setMatrixStartupSetting(const QString& host, const QVariantMap& setting);

    // Bookmark, joystick, server list and alarm layout.
    Q_INVOKABLE QVariant getBookmarkSetting() const;
    Q_INVOKABLE void setBookmarkSetting(const QVariant& setting);
    Q_INVOKABLE QVariant getJoystickSetting();
    Q_INVOKABLE void setJoystickSetting(const QString& model, const QVariantMap& setting);
    Q_INVOKABLE QStringList getServerList() const;
    Q_INVOKABLE QVariantMap alarmLayoutSetting(const QString& username) const;
    Q_INVOKABLE void setAlarmLayoutSetting(const QString& username, const QVariantMap& layoutSetting);

    // Alarm notification suppression.
    Q_INVOKABLE void enableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList);
    Q_INVOKABLE void disableAlarmNotifications(const QString& stationId, const QStringList& alarmIdList);
    // Loads the station's list into the disableAlarmNotificationList property.
    Q_INVOKABLE void getDisableAlarmNotificationList(const QString& stationId);
    Q_INVOKABLE QStringList disableAlarmNotificationList() const;

    // GPS display list.
    Q_INVOKABLE QStringList gpsDisplayList() const;
    Q_INVOKABLE void addDisplayGPSes(const QStringList& gpsIds);
    Q_INVOKABLE void removeDisplayGPSes(const QStringList& gpsIds);

    // Local database registry.
    Q_INVOKABLE QStringList localDBList() const;
    Q_INVOKABLE void addLocalDB(const QString& localDBPath, ELocalDBType type = NVR_DISK);
    Q_INVOKABLE void addOneLifeLocalDB(const QString& localDBPath, ELocalDBType type = NVR_DISK);
    Q_INVOKABLE void updateLocalDB(const QString& localDBPath, const QString& newPath, ELocalDBType type);
    Q_INVOKABLE void removeLocalDB(const QString& localDBPath);
    Q_INVOKABLE void removeOneLifeLocalDB();
    Q_INVOKABLE int localDBType(const QString& localDBPath) const;

signals:
    void showAllCamInfoChanged();
    void fisheyeQuickMoveDeltaChanged();
    void showCamNameChanged();
    void showInsufficientServerMemoryChanged();
    void showLumenvaultSearchChartChanged();
    void viewCellDisplayOptionsChanged();
    void exportPathChanged();
    void exportFormatChanged();
    void snapshotFormatChanged();
    void exportBeforeAlarmMinutesChanged();
    void exportAfterAlarmMinutesChanged();
    void exportWithoutStandalonePlayerChanged();
    void showAlarmNotificationChanged();
    void willAutoStartShowAlarmNotificationChanged();
    void autoStartShowAlarmNotificationMinsChanged();
    void showAlarmNotificationExpireTimeChanged();
    void disableAlarmNotificationListChanged();
    void cameraImageSourceChanged();
    void languageChanged();
    void showServerTimeChanged();
    void viewCellResampleTypeChanged();
    void noDataCoverDelayChanged();
    void viewCellHardwareAccelerationChanged();
    void lastLoginIPChanged();
    void lastLoginPortChanged();
    void lastLoginUserChanged();
    void lastLoginPassChanged();
    void lastLoginPasswordHashedChanged();
    void lastLoginADCheckedChanged();
    void lastLoginLocalCheckedChanged();
    void lastLoginAutoCheckedChanged();
    void alwaysSwitchToAlarmTabChanged();
    void micVolumeChanged();
    void micMuteChanged();
    void viewCellOutputVolumeChanged();
    void viewCellOutputMuteChanged();
    void addLocalDBResp(bool success, const QString& localDBPath);
    void removeLocalDBResp(bool success, const QString& localDBPath);
    void updateLocalDBResp(bool success, const QString& oldLocalDBPath, const QString& newLocalDBPath);
    void localDBListChanged();
    void gpsDisplayListChanged();
    void startupSettingChanged();
    void matrixStartupSettingChanged();
    void vcaEnableAutoUpdateChanged();
    void vcaAutoUpdateFrequencyChanged();
    void joystickSettingChanged();
    void joystickPTSpeedRatioChanged();
    void substationStreamingRelayChanged();
    void alarmSearchDisplayModeChanged();
    void showEmapTreeChanged();
    void showWebPageTreeChanged();

protected:
    static QStringList retrieveHostAllAddresses();

private:
    using ChangeSignal = void (PluginClientSettings::*)();
    template <typename T>
    using ProviderGetter = T (DefaultClientSettings::*)() const;
    enum class ReadEffects { Allowed, None };

    // The store, or null after the missing-store warning.
    ISettings* storeOrWarn(TraceLocation where = TraceLocation::here()) const;
    ISettings* storeOrWarn(const char* functionName, TraceLocation where = TraceLocation::here()) const;
    template <typename T>
    T fromProvider(ProviderGetter<T> getter) const;

    // The reader recipe: what the row's reader answers. The second form answers the caller's fallback.
    template <typename T>
    T read(const ScalarPreference<T>& row, TraceLocation where = TraceLocation::here()) const;
    template <typename T>
    T read(const ScalarPreference<T>& row, T fallback, TraceLocation where = TraceLocation::here()) const;
    // The same answer without storing, syncing or warning, for walks over every preference.
    template <typename T>
    T peek(const ScalarPreference<T>& row) const;
    template <typename T, typename Fallback>
    T answer(const ScalarPreference<T>& row, Fallback fallback, ReadEffects effects, TraceLocation where) const;
    template <typename T>
    T fallbackOf(const ScalarPreference<T>& row) const;
    // The row's stored entry, or an invalid variant; warns when there is no store.
    template <typename T>
    QVariant stored(const ScalarPreference<T>& row, TraceLocation where = TraceLocation::here()) const;
    QVariant getValueOrSetDefault(const QString& key, const QVariant& defaultValue) const;

    // The writer recipe. storeIfChanged answers whether it stored, for writers with an extra step.
    template <typename T>
    void write(const ScalarPreference<T>& row, const T& value, TraceLocation where = TraceLocation::here());
    template <typename T>
    bool storeIfChanged(const ScalarPreference<T>& row, const T& value, TraceLocation where = TraceLocation::here());
    template <typename T>
    bool storeValue(const ScalarPreference<T>& row, const QVariant& value, TraceLocation where = TraceLocation::here());
    void emitIfAny(ChangeSignal changed);
    // Sets one entry of a map stored whole under key, for a caller's entry key; false when nothing was stored.
    bool storeMapEntry(const QString& group, const QString& key, const QString& entry, const QVariant& value,
                       TraceLocation where = TraceLocation::here());

    // Why a change was not stored: the warning, and the reason kept for the tools' writes. Answers false.
    bool refuseChange(const QString& why, TraceLocation where) const;
    // Whether the last sync reached the file; else the change it carried is refused with the store's reason.
    bool syncReachedFile(TraceLocation where) const;
    // Whether an update wrote its value and the file took it; the refusal of one that did not is warned of.
    bool updateStored(bool written, TraceLocation where = TraceLocation::here()) const;
    // A key a caller names one entry of a stored map by; an empty one names none and is refused.
    bool isEntryKey(const QString& entry, TraceLocation where) const;
    // A key a caller names one key of a group by; besides an empty one, one Qt reads as a path is refused.
    bool isKeyInGroup(const QString& key, TraceLocation where) const;
    // A value the start-up check of the file would take out again is refused instead of stored.
    bool isStorable(const QVariant& value, TraceLocation where) const;

    // The tools' view of the rows.
    static const std::vector<StructuredPreference>& structuredPreferences();
    template <typename T>
    QVariantMap describe(const ScalarPreference<T>& row) const;
    QVariantMap describe(const StructuredPreference& row) const;
    template <typename T>
    QString layerOf(const ScalarPreference<T>& row) const;
    template <typename T>
    QVariant currentValue(const ScalarPreference<T>& row) const;
    QVariant currentValue(const StructuredPreference& row) const;
    // What a tool is shown: the current value, or the stored text of a preference the tools may not see.
    template <typename T>
    QVariant shownValue(const ScalarPreference<T>& row) const;
    // writePreference without the check for a refused change.
    bool callWriterOf(const QString& name, const QVariant& value, const QString& argument, QString* problem);
    template <typename T>
    bool reset(const ScalarPreference<T>& row, const QString& argument, QString* problem);
    bool reset(const StructuredPreference& row, const QString& argument, QString* problem);
    template <typename T>
    QVariant storedValue(const ScalarPreference<T>& row) const;
    QVariant storedValue(const StructuredPreference& row) const;

    static quint64 hardwareAddressKey();
    QString decryptedPass(const QString& cipherText, quint64 outerKey) const;
    // The password in its two cipher layers.
    static QString encryptedPassword(const QString& pass);
    static const QVariantMap& defaultViewCellDisplayOptions();

    bool isLocalIP(const QString& host) const;
    QString hostKey(const QString& host) const;
    QVariant upgradeEMapId(const QVariant& setting) const;
    UpgradedHostEntries::Upgrade upgradeOfEMapIds() const;

    void setDisableAlarmNotificationList(const QStringList& list);
    template <typename Change>
    void updateDisableAlarmNotifications(const QString& stationId, Change change);
    template <typename Change>
    void updateGpsDisplayList(Change change);
    template <typename Change, typename Respond>
    void updateLocalDBMap(Change change, Respond respond);
    void cleanLocalDBPath();
    void watchForOutsideChanges();

    QSharedPointer<DefaultClientSettings> m_defaultSettings;
    QSharedPointer<ISettings> m_settings;
    // Looked up at the first call that needs them after Init, not at every start.
    mutable bool m_hostAddressesDue = false;
    mutable QStringList m_hostAddresses;
    QStringList m_oneLifeLocalDBs;
    QStringList m_disableAlarmNotificationList;
    std::unique_ptr<OutsideChangeReporter> m_outsideChanges;
    // The stored view-cell options last completed, and their completed form.
    mutable QVariantMap m_seenViewCellDisplayOptions;
    mutable QVariantMap m_completedViewCellDisplayOptions;
    // The stored password last decrypted, the outer key it was read under, and its plain text.
    mutable QString m_decryptedPassCipherText;
    mutable quint64 m_decryptedPassKey = 0;
    mutable QString m_decryptedPass;
    UpgradedHostEntries m_upgradedStartUp;
    UpgradedHostEntries m_upgradedMatrixStartUp;
    // The reason the latest refused change gave, until it is taken.
    mutable QString m_refusedChange;
    // Cleared for tools that only look: the readers that store their fallback then only answer it.
    bool m_storesFallbacks = true;
};

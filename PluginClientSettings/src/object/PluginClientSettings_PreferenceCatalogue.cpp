// The tools' way in: every preference by name, described, read, written, reset
// and walked from its row. Reads and writes go through the preferences' own
// readers and writers, found in the meta-object by the row's names, so that
// their checks and signals apply.

#include "object/PluginClientSettings_Preferences.h"
#include "object/PluginClientSettings_Recipes.h"
#include "defaults/InstallerRegistry.h"
#include "store/Settings.h"
#include "object/StructuredPreference.h"

#include <QMetaMethod>

using namespace ClientSettingsPreferences;

namespace {

const QString kReadWrite = QStringLiteral("read-write");
const QString kReadOnly = QStringLiteral("read-only");
const QString kSettingsFileLayer = QStringLiteral("settings file");
const QString kDefaultsFileLayer = QStringLiteral("defaults file");
const QString kRegistryLayer = QStringLiteral("registry");
const QString kBuiltInLayer = QStringLiteral("built-in");

QString unknownName(const QString& name) { return QStringLiteral("unknown preference '%1'").arg(name); }

QString readOnly(const QString& name) { return QStringLiteral("'%1' is read-only").arg(name); }

void report(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

const AnyScalarPreference* findScalar(const QString& name)
{
    for (const AnyScalarPreference& row : kScalarPreferences) {
        if (std::visit([&name](auto* typed) { return name == QLatin1String(typed->name); }, row))
            return &row;
    }
    return nullptr;
}

// Whether the installer wrote the value, under either key path the provider looks in.
// A scalar preference picks no entry: an argument given to it is a mistake, not something to ignore.
bool argumentGiven(const QString& name, const QString& argument, QString* problem)
{
    if (argument.isEmpty())
        return false;
    report(problem, QStringLiteral("'%1' takes no argument").arg(name));
    return true;
}

QString signalName(StructuredPreference::ChangeSignal changed)
{
    return changed ? QString::fromLatin1(QMetaMethod::fromSignal(changed).name()) : QString();
}

template <typename T>
QString writerOf(const ScalarPreference<T>& row)
{
    if (row.writerName)
        return QString::fromLatin1(row.writerName);
    const QString name = QString::fromLatin1(row.name);
    return QStringLiteral("set") + name.left(1).toUpper() + name.mid(1);
}

// The invokable of that name with that many parameters; an invalid method when there is none.
QMetaMethod invokable(const QObject& object, const QString& name, int parameterCount)
{
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Method && method.parameterCount() == parameterCount &&
            method.name() == name.toLatin1())
            return method;
    }
    return QMetaMethod();
}

// Through the invokable reader where there is one (it carries the full type), else the property.
QVariant callReader(QObject& object, const char* name)
{
    const QMetaMethod method = invokable(object, QString::fromLatin1(name), 0);
    if (!method.isValid())
        return object.property(name);
    QVariant result(method.returnType(), nullptr);
    method.invoke(&object, Qt::DirectConnection, QGenericReturnArgument(method.typeName(), result.data()));
    return result;
}

// An enumeration parameter is unknown to the meta-type system until used; it travels as its number.
int parameterTypeOf(const QMetaMethod& method)
{
    const int type = method.parameterType(0);
    return type == QMetaType::UnknownType ? QMetaType::Int : type;
}

bool callWriter(QObject& object, const QString& writer, const char* property, const QVariant& value, QString* problem)
{
    const QMetaMethod method = invokable(object, writer, 1);
    const QMetaProperty meta = object.metaObject()->property(object.metaObject()->indexOfProperty(property));
    const int type = method.isValid() ? parameterTypeOf(method) : meta.userType();
    QVariant converted = value;
    if (!converted.convert(type)) {
        report(problem, QStringLiteral("'%1' takes a value of type %2")
                            .arg(QString::fromLatin1(property), QString::fromLatin1(QMetaType::typeName(type))));
        return false;
    }
    if (method.isValid())
        return method.invoke(&object, Qt::DirectConnection,
                             QGenericArgument(method.parameterTypes().at(0).constData(), converted.constData()));
    return meta.write(&object, converted);
}

// The writers answer nothing: one that refused the change said why. False, with that reason, after a refusal.
bool noChangeRefused(PreferenceCatalogue& catalogue, QString* problem)
{
    const QString refused = catalogue.takeRefusedChange();
    if (!refused.isEmpty())
        report(problem, refused);
    return refused.isEmpty();
}

QStringList listOf(const QVariant& value) { return value.toStringList(); }

// The entries of a in the order of a that b lacks.
QStringList missingFrom(const QStringList& a, const QStringList& b)
{
    QStringList missing;
    for (const QString& entry : a) {
        if (!b.contains(entry))
            missing.append(entry);
    }
    return missing;
}

} // namespace

// The structured preferences, one row each.
const std::vector<StructuredPreference>& PluginClientSettings::structuredPreferences()
{
    static const auto hostEntry = [](const Object& s, const QString& host) { return s.hostKey(host); };
    // What is stored for the station, without loading it into the property as its QML reader does.
    static const auto suppressed = [](const Object& s, const QString& station) {
        ISettings* store = s.storeOrWarn();
        return store ? listOf(ClientSettingsStore::read(*store, kGroupDisableAlarmNotifications, station))
                     : QStringList();
    };
    static const std::vector<StructuredPreference> rows{
        {"viewCellDisplayOptions", "QVariantMap", nullptr, nullptr, &kKeyViewCellDisplayOptions,
         &Object::viewCellDisplayOptionsChanged, [] { return QVariant(defaultViewCellDisplayOptions()); },
         [](Object& s, const QString&) { return QVariant(s.viewCellDisplayOptions()); },
         [](Object& s, const QVariant& v, const QString&) { s.setViewCellDisplayOptions(v.toMap()); }, nullptr},
        {"getStartupSetting", "QVariant", "host", nullptr, &kKeyStartUp, &Object::startupSettingChanged,
         [] { return QVariant(); }, [](Object& s, const QString& host) { return s.getStartupSetting(host); },
         [](Object& s, const QVariant& v, const QString& host) { s.setStartupSetting(host, v); }, hostEntry},
        {"getMatrixStartupSetting", "QVariantMap", "host", nullptr, &kKeyMatrixStartUp,
         &Object::matrixStartupSettingChanged, [] { return QVariant(QVariantMap()); },
         [](Object& s, const QString& host) { return QVariant(s.getMatrixStartupSetting(host)); },
         [](Object& s, const QVariant& v, const QString& host) { s.setMatrixStartupSetting(host, v.toMap()); },
         hostEntry},
        {"alarmLayoutSetting", "QVariantMap", "user", &kGroupLayout, &kKeyAlarmLayoutSetting, nullptr,
         [] { return QVariant(kDefaultAlarmLayout); },
         [](Object& s, const QString& user) { return QVariant(s.alarmLayoutSetting(user)); },
         [](Object& s, const QVariant& v, const QString& user) { s.setAlarmLayoutSetting(user, v.toMap()); }, nullptr},
        {"getBookmarkSetting", "QVariant", nullptr, nullptr, &kKeyBookmark, nullptr, [] { return QVariant(); },
         [](Object& s, const QString&) { return s.getBookmarkSetting(); },
         [](Object& s, const QVariant& v, const QString&) { s.setBookmarkSetting(v); }, nullptr},
        {"getJoystickSetting", "QVariantMap", "model", nullptr, &kKeyJoystickSetting, &Object::joystickSettingChanged,
         [] { return QVariant(QVariantMap()); },
         [](Object& s, const QString& model) { return QVariant(s.getJoystickSetting().toMap().value(model).toMap()); },
         [](Object& s, const QVariant& v, const QString& model) { s.setJoystickSetting(model, v.toMap()); }, nullptr},
        {"serverList", "QStringList", nullptr, &kGroupServerList, nullptr, nullptr,
         [] { return QVariant(QStringList()); }, [](Object& s, const QString&) { return QVariant(s.getServerList()); },
         nullptr, nullptr},
        {"gpsDisplayList", "QStringList", nullptr, &kGroupGPSDisplayList, &kKeyGPS, &Object::gpsDisplayListChanged,
         [] { return QVariant(QStringList()); }, [](Object& s, const QString&) { return QVariant(s.gpsDisplayList()); },
         [](Object& s, const QVariant& v, const QString&) {
             const QStringList current = s.gpsDisplayList();
             s.removeDisplayGPSes(missingFrom(current, listOf(v)));
             s.addDisplayGPSes(missingFrom(listOf(v), current));
         },
         nullptr},
        {"localDBList", "QStringList", nullptr, &kGroupLocalDB, &kKeyLocalDBPath, &Object::localDBListChanged,
         [] { return QVariant(QStringList()); }, [](Object& s, const QString&) { return QVariant(s.localDBList()); },
         [](Object& s, const QVariant& v, const QString&) {
             const QStringList current = s.localDBList();
             for (const QString& path : missingFrom(current, listOf(v)))
                 s.removeLocalDB(path);
             for (const QString& path : missingFrom(listOf(v), current))
                 s.addLocalDB(path);
         },
         nullptr},
        {"disableAlarmNotificationList", "QStringList", "station", &kGroupDisableAlarmNotifications, nullptr,
         &Object::disableAlarmNotificationListChanged, [] { return QVariant(QStringList()); },
         [](Object& s, const QString& station) { return QVariant(suppressed(s, station)); },
         [](Object& s, const QVariant& v, const QString& station) {
             const QStringList current = suppressed(s, station);
             s.enableAlarmNotifications(station, missingFrom(current, listOf(v)));
             s.disableAlarmNotifications(station, missingFrom(listOf(v), current));
         },
         nullptr},
    };
    return rows;
}

namespace {

const StructuredPreference* findStructured(const std::vector<StructuredPreference>& rows, const QString& name)
{
    for (const StructuredPreference& row : rows) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// A structured preference that takes an argument is written one entry at a time.
bool argumentMissing(const StructuredPreference& row, const QString& argument, QString* problem)
{
    if (!row.argument || !argument.isEmpty())
        return false;
    report(problem, QStringLiteral("'%1' takes a %2 argument")
                        .arg(QString::fromLatin1(row.name), QString::fromLatin1(row.argument)));
    return true;
}

bool argumentUnexpected(const StructuredPreference& row, const QString& argument, QString* problem)
{
    return !row.argument && argumentGiven(QString::fromLatin1(row.name), argument, problem);
}

// A free-form preference takes any value; the others a value that converts to their type.
bool wrongType(const StructuredPreference& row, const QVariant& value, QString* problem)
{
    const int type = QMetaType::type(row.type);
    if (type == QMetaType::QVariant || value.canConvert(type))
        return false;
    report(problem, QStringLiteral("'%1' takes a value of type %2")
                        .arg(QString::fromLatin1(row.name), QString::fromLatin1(row.type)));
    return true;
}

} // namespace

QStringList PluginClientSettings::preferenceNames() const
{
    QStringList names;
    for (const AnyScalarPreference& row : kScalarPreferences)
        names.append(std::visit([](auto* typed) { return QString::fromLatin1(typed->name); }, row));
    for (const StructuredPreference& row : structuredPreferences())
        names.append(QString::fromLatin1(row.name));
    return names;
}

QVariantMap PluginClientSettings::describePreference(const QString& name) const
{
    if (const AnyScalarPreference* row = findScalar(name))
        return std::visit([this](auto* typed) { return describe(*typed); }, *row);
    if (const StructuredPreference* row = findStructured(structuredPreferences(), name))
        return describe(*row);
    return QVariantMap();
}

template <typename T>
QVariantMap PluginClientSettings::describe(const ScalarPreference<T>& row) const
{
    return QVariantMap{
        {QStringLiteral("name"), QString::fromLatin1(row.name)},
        {QStringLiteral("type"), QString::fromLatin1(QMetaType::typeName(qMetaTypeId<T>()))},
        {QStringLiteral("access"), row.writer == WriteRecipe::ReadOnly ? kReadOnly : kReadWrite},
        {QStringLiteral("group"), ClientSettingsStore::groupOf(row.group)},
        {QStringLiteral("key"), *row.key},
        {QStringLiteral("fallback"),
         row.disclosure == Disclosure::Shown ? QVariant::fromValue(fallbackOf(row)) : QVariant()},
        {QStringLiteral("layer"), layerOf(row)},
        {QStringLiteral("signal"), signalName(row.changed)},
        {QStringLiteral("argument"), QString()},
    };
}

template <typename T>
QString PluginClientSettings::layerOf(const ScalarPreference<T>& row) const
{
    const QString& group = ClientSettingsStore::groupOf(row.group);
    const QString address = group.isEmpty() ? *row.key : group + QLatin1Char('/') + *row.key;
    if (row.reader != ReadRecipe::PassThrough && m_settings) {
        const QVariant stored = ClientSettingsStore::read(*m_settings, group, *row.key);
        if (stored.isValid() && (!row.accepts || row.accepts(fromVariant<T>(stored))))
            return kSettingsFileLayer;
    }
    if (!row.provider || !m_defaultSettings || row.source == ProviderSource::BuiltIn)
        return kBuiltInLayer;
    if (row.source == ProviderSource::Registry)
        return InstallerRegistry().value(*row.registryValue).isNull() ? kBuiltInLayer : kRegistryLayer;
    return m_defaultSettings->contains(address) ? kDefaultsFileLayer : kBuiltInLayer;
}

QVariantMap PluginClientSettings::describe(const StructuredPreference& row) const
{
    const QVariant current = currentValue(row);
    const bool stored = row.key ? current.isValid() : !current.toMap().isEmpty();
    return QVariantMap{
        {QStringLiteral("name"), QString::fromLatin1(row.name)},
        {QStringLiteral("type"), QString::fromLatin1(row.type)},
        {QStringLiteral("access"), row.write ? kReadWrite : kReadOnly},
        {QStringLiteral("group"), ClientSettingsStore::groupOf(row.group)},
        {QStringLiteral("key"), row.key ? *row.key : QString()},
        {QStringLiteral("fallback"), row.fallback()},
        {QStringLiteral("layer"), stored ? kSettingsFileLayer : kBuiltInLayer},
        {QStringLiteral("signal"), signalName(row.changed)},
        {QStringLiteral("argument"), QString::fromLatin1(row.argument)},
    };
}

QVariant PluginClientSettings::readPreference(const QString& name, const QString& argument, QString* problem)
{
    if (const AnyScalarPreference* row = findScalar(name)) {
        if (argumentGiven(name, argument, problem))
            return QVariant();
        return std::visit(
            [this](auto* typed) {
                return typed->disclosure == Disclosure::Shown ? callReader(*this, typed->name) : shownValue(*typed);
            },
            *row);
    }
    const StructuredPreference* row = findStructured(structuredPreferences(), name);
    if (!row) {
        report(problem, unknownName(name));
        return QVariant();
    }
    if (argumentUnexpected(*row, argument, problem))
        return QVariant();
    if (row->argument && argument.isEmpty())
        return currentValue(*row);
    return row->read(*this, argument);
}

bool PluginClientSettings::writePreference(const QString& name, const QVariant& value, const QString& argument,
                                           QString* problem)
{
    m_refusedChange.clear();
    return callWriterOf(name, value, argument, problem) && noChangeRefused(*this, problem);
}

bool PluginClientSettings::callWriterOf(const QString& name, const QVariant& value, const QString& argument,
                                        QString* problem)
{
    if (const AnyScalarPreference* row = findScalar(name)) {
        return std::visit(
            [&](auto* typed) {
                if (typed->writer == WriteRecipe::ReadOnly) {
                    report(problem, readOnly(name));
                    return false;
                }
                if (argumentGiven(name, argument, problem))
                    return false;
                return callWriter(*this, writerOf(*typed), typed->name, value, problem);
            },
            *row);
    }
    const StructuredPreference* row = findStructured(structuredPreferences(), name);
    if (!row) {
        report(problem, unknownName(name));
        return false;
    }
    if (!row->write) {
        report(problem, readOnly(name));
        return false;
    }
    if (argumentMissing(*row, argument, problem) || argumentUnexpected(*row, argument, problem) ||
        wrongType(*row, value, problem))
        return false;
    row->write(*this, value, argument);
    return true;
}

bool PluginClientSettings::resetPreference(const QString& name, const QString& argument, QString* problem)
{
    if (!storeOrWarn()) {
        report(problem, QStringLiteral("no settings store"));
        return false;
    }
    m_refusedChange.clear();
    if (const AnyScalarPreference* row = findScalar(name)) {
        return std::visit([&](auto* typed) { return reset(*typed, argument, problem); }, *row) &&
               noChangeRefused(*this, problem);
    }
    if (const StructuredPreference* row = findStructured(structuredPreferences(), name))
        return reset(*row, argument, problem) && noChangeRefused(*this, problem);
    report(problem, unknownName(name));
    return false;
}

template <typename T>
bool PluginClientSettings::reset(const ScalarPreference<T>& row, const QString& argument, QString* problem)
{
    const QString name = QString::fromLatin1(row.name);
    if (row.writer == WriteRecipe::ReadOnly) {
        report(problem, readOnly(name));
        return false;
    }
    if (argumentGiven(name, argument, problem))
        return false;
    const QVariant before = currentValue(row);
    ClientSettingsStore::remove(*m_settings, ClientSettingsStore::groupOf(row.group), *row.key);
    m_settings->sync();
    if (syncReachedFile(TraceLocation::here()) && currentValue(row) != before)
        emitIfAny(row.changed);
    return true;
}

bool PluginClientSettings::reset(const StructuredPreference& row, const QString& argument, QString* problem)
{
    if (!row.write) {
        report(problem, readOnly(QString::fromLatin1(row.name)));
        return false;
    }
    if (argumentUnexpected(row, argument, problem))
        return false;
    // An entry of a group is a key of the file: one Qt reads as a path would remove others.
    if (!argument.isEmpty() && !row.key && !isKeyInGroup(argument, TraceLocation::here())) {
        report(problem, takeRefusedChange());
        return false;
    }
    const QString& group = ClientSettingsStore::groupOf(row.group);
    const QVariant before = currentValue(row);
    if (argument.isEmpty()) {
        ClientSettingsStore::removeWhole(*m_settings, group, row.key ? *row.key : QString());
    } else if (!row.key) {
        ClientSettingsStore::removeWhole(*m_settings, group, argument);
    } else {
        const QString entry = row.entry ? row.entry(*this, argument) : argument;
        ClientSettingsStore::update(
            *m_settings, group, *row.key, &ClientSettingsStore::mapOf,
            [&entry](QVariantMap& map) { return map.remove(entry) > 0; }, [](bool) {});
    }
    if (syncReachedFile(TraceLocation::here()) && currentValue(row) != before)
        emitIfAny(row.changed);
    return true;
}

QVariantMap PluginClientSettings::preferenceSnapshot() const
{
    QVariantMap values;
    if (!m_settings)
        return values;
    for (const AnyScalarPreference& row : kScalarPreferences) {
        std::visit(
            [this, &values](auto* typed) { values.insert(QString::fromLatin1(typed->name), shownValue(*typed)); }, row);
    }
    for (const StructuredPreference& row : structuredPreferences())
        values.insert(QString::fromLatin1(row.name), currentValue(row));
    return values;
}

template <typename T>
QVariant PluginClientSettings::currentValue(const ScalarPreference<T>& row) const
{
    // Readers that store or sync are read through the recipe without either; the others as they are.
    const bool readerHasEffects = row.reader == ReadRecipe::WriteBack || row.reader == ReadRecipe::Rereading;
    if (readerHasEffects || !m_settings)
        return QVariant::fromValue(peek(row));
    // The meta-object calls const readers through a non-const object.
    return callReader(*const_cast<PluginClientSettings*>(this), row.name);
}

template <typename T>
QVariant PluginClientSettings::shownValue(const ScalarPreference<T>& row) const
{
    if (row.disclosure == Disclosure::Shown)
        return currentValue(row);
    return m_settings ? ClientSettingsStore::read(*m_settings, ClientSettingsStore::groupOf(row.group), *row.key)
                      : QVariant();
}

QVariant PluginClientSettings::currentValue(const StructuredPreference& row) const
{
    if (!m_settings)
        return QVariant();
    const QString& group = ClientSettingsStore::groupOf(row.group);
    if (row.key)
        return ClientSettingsStore::read(*m_settings, group, *row.key);
    QVariantMap entries;
    m_settings->beginGroup(group);
    for (const QString& key : m_settings->childKeys())
        entries.insert(key, m_settings->value(key));
    m_settings->endGroup();
    return entries;
}

void PluginClientSettings::answerWithoutStoring() { m_storesFallbacks = false; }

QString PluginClientSettings::takeRefusedChange()
{
    QString refused;
    refused.swap(m_refusedChange);
    return refused;
}

bool PluginClientSettings::emitPreferenceChanged(const QString& name)
{
    ChangeSignal changed = nullptr;
    if (const AnyScalarPreference* row = findScalar(name))
        changed = std::visit([](auto* typed) { return typed->changed; }, *row);
    else if (const StructuredPreference* row = findStructured(structuredPreferences(), name))
        changed = row->changed;
    emitIfAny(changed);
    return changed != nullptr;
}

QString PluginClientSettings::settingsFileName() const { return m_settings ? m_settings->fileName() : QString(); }

QString PluginClientSettings::writeProblem() const { return m_settings ? m_settings->writeProblem() : QString(); }

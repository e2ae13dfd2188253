// The tools' way in: every preference by name, described, read, written, reset
// and walked from its row. Reads and writes go through the preferences' own
// readers and writers, found in the meta-object by the row's names, so that
// their checks and signals apply.

#include "object/PluginClientSettings_Preferences.h"
#include "object/PluginClientSettings_Recipes.h"
#include "defaults/InstallerRegistry.h"
#include "store/Settings.h"
#include "store/StoredValues.h"
#include "object/StructuredPreference.h"

#include "store/VariantStreamCheck.h"

#include <QMetaEnum>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ClientSettingsPreferences;

namespace {

// The words that a description gives under "access" and "layer". Tools may compare them, so
// changing the text changes what they receive.
const QString kReadWrite = QStringLiteral("read-write");
const QString kReadOnly = QStringLiteral("read-only");
const QString kSettingsFileLayer = QStringLiteral("settings file");
const QString kDefaultsFileLayer = QStringLiteral("defaults file");
const QString kRegistryLayer = QStringLiteral("registry");
const QString kBuiltInLayer = QStringLiteral("built-in");

QString unknownName(const QString& name) { return QStringLiteral("unknown preference '%1'").arg(name); }

QString readOnly(const QString& name) { return QStringLiteral("'%1' is read-only").arg(name); }

// Callers that do not want the reason may pass null. The import helpers further down write to
// their problem pointer directly and need a real one.
void report(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
}

// The names are compared exactly, including case. The pointer leads into the table itself, and
// null sends the callers on to the structured rows.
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

// Some rows have no change signal. They are described with an empty name, since fromSignal needs a
// real one.
QString signalName(StructuredPreference::ChangeSignal changed)
{
    return changed ? QString::fromLatin1(QMetaMethod::fromSignal(changed).name()) : QString();
}

// Without a writer name in the row, the name is built by the usual pattern: a row named "fooBar"
// is written by "setFooBar".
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
    // The search starts at the object's own class, so invokables inherited from its base classes
    // cannot be called by name.
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Signals and slots are passed over, and the parameter count tells a reader (0) from a
        // writer (1) of the same name.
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
    // The variant is built with a default value of the return type, and the call writes its result
    // into that storage. The connection must be direct, because a queued call could not hand back
    // a result.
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
    // The invokable writer decides the target type where there is one. Otherwise the value goes
    // through the property's own write function, and the property's type is used.
    const QMetaMethod method = invokable(object, writer, 1);
    const QMetaProperty meta = object.metaObject()->property(object.metaObject()->indexOfProperty(property));
    const int type = method.isValid() ? parameterTypeOf(method) : meta.userType();
    QVariant converted = value;
    // The conversion works on a copy and fails for content as well as for type: "12" becomes the
    // int 12, while "abc" is refused before the writer is called.
    if (!converted.convert(type)) {
        report(problem, QStringLiteral("'%1' takes a value of type %2")
                            .arg(QString::fromLatin1(property), QString::fromLatin1(QMetaType::typeName(type))));
        return false;
    }
    // The argument carries the type name from the method's declaration, also for an enumeration,
    // whose converted value is an int.
    if (method.isValid())
        return method.invoke(&object, Qt::DirectConnection,
                             QGenericArgument(method.parameterTypes().at(0).constData(), converted.constData()));
    return meta.write(&object, converted);
}

// The writers answer nothing: one that refused the change said why. False, with that reason, after a refusal.
bool noChangeRefused(PreferenceCatalogue& catalogue, QString* problem)
{
    // Taking the reason also clears it, so one refusal is reported once. The caller has to clear
    // older reasons before it calls the writer, or they would be blamed on this change.
    const QString refused = catalogue.takeRefusedChange();
    if (!refused.isEmpty())
        report(problem, refused);
    return refused.isEmpty();
}

// The enumeration a writer takes, as its names with their numbers; empty for a writer of another type.
QVariantMap choicesOf(const QObject& object, const QString& writer)
{
    QVariantMap choices;
    const QMetaMethod method = invokable(object, writer, 1);
    if (!method.isValid())
        return choices;
    const QMetaObject* meta = object.metaObject();
    // An int, bool or string writer names no enumeration of the class, so the index is -1 and the
    // map stays empty.
    const int index = meta->indexOfEnumerator(method.parameterTypes().at(0).constData());
    if (index < 0)
        return choices;
    const QMetaEnum enumeration = meta->enumerator(index);
    // Keyed by name, so two names with the same number are both listed, and the order is
    // alphabetical, not that of the declaration.
    for (int i = 0; i < enumeration.keyCount(); ++i)
        choices.insert(QString::fromLatin1(enumeration.key(i)), enumeration.value(i));
    return choices;
}

// A lone string becomes a list of one, which matters for values that the file gives back without
// their list.
QStringList listOf(const QVariant& value) { return value.toStringList(); }

// One value of an imported document, in the form the settings file keeps, and where it goes.
struct ImportedValue
{
    // Empty for a key that stands at the top of the file, outside a group.
    QString group;
    // Empty for a preference kept as one key per entry in its group.
    QString key;
    // For a preference without a key this is a map, and storeImported writes each of its entries
    // under the entry's own name.
    QVariant value;
};

QString wrongValue(const QString& name, const char* expected)
{
    return QStringLiteral("'%1' takes %2").arg(name, QLatin1String(expected));
}

bool isNumber(const QVariant& json)
{
    // The type is tested, not convertibility: the string "7" and the value true would both convert
    // to a number, but neither is one in JSON.
    return json.userType() == QMetaType::Double || json.userType() == QMetaType::LongLong ||
           json.userType() == QMetaType::Int;
}

bool isWholeNumberIn(const QVariant& json, double lowest, double highest)
{
    // Text that is no number converts to 0, which would pass as whole, hence the isNumber test as
    // well. 3.0 passes because trunc leaves it alone; 3.5 fails because trunc gives 3.
    const double number = json.toDouble();
    return isNumber(json) && std::trunc(number) == number && number >= lowest && number <= highest;
}

// JSON's form of a value of type T, as the file keeps it; false with the problem set when it has another.
template <typename T>
bool importedScalar(const QString& name, const QVariant& json, QVariant* stored, QString* problem)
{
    // Each branch fills the value and the complaint before it tests, so after a success the
    // problem text is still set. Only the returned bool says which of the two counts.
    if constexpr (std::is_same<T, bool>::value) {
        *stored = json;
        *problem = wrongValue(name, "true or false");
        return json.userType() == QMetaType::Bool;
    } else if constexpr (std::is_same<T, int>::value) {
        *stored = json.toInt();
        *problem = wrongValue(name, "a whole number of 32 bits");
        // 2147483647 fits and 2147483648 does not. The toInt above runs before this test, so its
        // result must not be used when false is returned.
        return isWholeNumberIn(json, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    } else if constexpr (std::is_same<T, qint64>::value) {
        *stored = json.toLongLong();
        *problem = wrongValue(name, "a whole number of 64 bits");
        // A value that arrives as a 64-bit integer is exact and needs no range test. One that
        // arrives as a double must stay within 9.2e18, just below the limit of about 9.22e18, so
        // that the conversion cannot overflow.
        return json.userType() == QMetaType::LongLong || isWholeNumberIn(json, -9.2e18, 9.2e18);
    } else if constexpr (std::is_same<T, double>::value) {
        *stored = json.toDouble();
        *problem = wrongValue(name, "a number");
        return isNumber(json);
    } else if constexpr (std::is_same<T, QString>::value) {
        *stored = json;
        *problem = wrongValue(name, "a string");
        return json.userType() == QMetaType::QString;
    } else {
        *stored = QDateTime::fromString(json.toString(), Qt::ISODateWithMs);
        *problem = wrongValue(name, "an ISO 8601 date and time");
        // Both tests are needed: the type test keeps out numbers that toString would turn into
        // text, and isValid catches a string that is no date.
        return json.userType() == QMetaType::QString && stored->toDateTime().isValid();
    }
}

bool isStringArray(const QVariant& json)
{
    // Expects a list as JSON parsing gives it, a QVariantList. An array with a number among its
    // strings is refused as a whole.
    if (json.userType() != QMetaType::QVariantList)
        return false;
    const QVariantList elements = json.toList();
    // An empty array passes, so a list can be imported as empty.
    return std::all_of(elements.begin(), elements.end(),
                       [](const QVariant& element) { return element.userType() == QMetaType::QString; });
}

bool isListType(const char* type) { return qstrcmp(type, "QStringList") == 0; }

// Whether JSON has the shape of a value of TYPE, one of the structured preferences' type names.
bool hasShape(const QVariant& json, const char* type)
{
    // Only maps and string lists have a shape to check. Other types, such as the free-form
    // "QVariant", are accepted here and left to the storability check in importedStructure.
    if (qstrcmp(type, "QVariantMap") == 0)
        return json.userType() == QMetaType::QVariantMap;
    if (isListType(type))
        return isStringArray(json);
    return true;
}

template <typename T>
bool importedRow(const ScalarPreference<T>& row, const QVariant& json, ImportedValue* imported, QString* problem)
{
    const QString name = QString::fromLatin1(row.name);
    if (row.reader == ReadRecipe::PassThrough) {
        *problem = QStringLiteral("'%1' is not kept in the settings file").arg(name);
        return false;
    }
    // The address comes from the row and never from the document, so an import can only reach keys
    // that the table names.
    imported->group = ClientSettingsStore::groupOf(row.group);
    imported->key = *row.key;
    return importedScalar<T>(name, json, &imported->value, problem);
}

// Changes a copy of the map: {"s1": "a"} becomes {"s1": ["a"]}, and the keys stay as they are.
QVariantMap entriesAsLists(const QVariant& map)
{
    QVariantMap entries = map.toMap();
    for (QVariant& entry : entries)
        entry = entry.toStringList();
    return entries;
}

// Lists as the preferences' writers store them, string lists, so that the file holds what they would have written.
QVariant asWritten(const StructuredPreference& row, const QVariant& json)
{
    // Only list preferences need rewriting. JSON gives their arrays as variant lists, which the
    // file would keep in another form than string lists.
    if (!isListType(row.type))
        return json;
    if (json.userType() != QMetaType::QVariantMap)
        return json.toStringList();
    // An object for a list preference means one of two things. With a key and no argument, as for
    // localDBList, it is the stored map of paths and types and stays as it is. Otherwise each
    // entry is a list of its own, as for disableAlarmNotificationList, and is converted entry by
    // entry.
    return !row.argument && row.key ? json : entriesAsLists(json);
}

// A whole value in place of what the file held; a preference kept as one key per entry loses the entries
// the value lacks.
void storeImported(ISettings& store, const ImportedValue& imported)
{
    if (!imported.key.isEmpty()) {
        ClientSettingsStore::write(store, imported.group, imported.key, imported.value);
        return;
    }
    // The empty key stands for the whole group. With s1 and s2 in the file and only s2 in the
    // document, s1 is gone afterwards. The caller holds the update lock, so that no other client's
    // update comes between the removal and the writes.
    ClientSettingsStore::remove(store, imported.group, QString());
    const QVariantMap entries = imported.value.toMap();
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry)
        ClientSettingsStore::write(store, imported.group, entry.key(), entry.value());
}

// A structured preference's whole value: one entry per argument (or per key of its group) or the value
// itself. A list the file keeps as a map of its entries (the databases with their types) comes as that map.
bool importedStructure(const StructuredPreference& row, const QVariant& json, QString* problem)
{
    const QString name = QString::fromLatin1(row.name);
    // Such a preference has to come as an object: either it is addressed by an argument, or its
    // group holds one key per entry.
    const bool entries = row.argument || !row.key;
    if (entries || json.userType() == QMetaType::QVariantMap) {
        if (json.userType() != QMetaType::QVariantMap) {
            *problem = wrongValue(name, "a JSON object of its entries");
            return false;
        }
        const QVariantMap map = json.toMap();
        for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
            // For a row with an argument, the type describes one entry, so each is checked.
            // Without an argument the type describes the whole value and says nothing about the
            // entries.
            if (row.argument && !hasShape(entry.value(), row.type)) {
                *problem = QStringLiteral("entry '%1' of '%2' takes a value of type %3")
                               .arg(entry.key(), name, QLatin1String(row.type));
                return false;
            }
        }
    } else if (!hasShape(json, row.type)) {
        *problem = wrongValue(name, row.type);
        return false;
    }
    // Checked last and on the whole value, because free-form entries pass the shape tests with
    // whatever they hold.
    if (!VariantStreamCheck::isStorable(json)) {
        *problem = QStringLiteral("'%1' holds a value the settings file cannot keep").arg(name);
        return false;
    }
    return true;
}

// The entries of a in the order of a that b lacks.
QStringList missingFrom(const QStringList& a, const QStringList& b)
{
    // Called once in each direction, it gives the steps from one list to another: from [a, b] to
    // [b, c], a is to be removed and c to be added.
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
    // The startup settings are kept under hostKey(host), so a reset must remove that entry and not
    // one named by the host as given. This helper and the next are static so that the rows'
    // lambdas can use them without a capture.
    static const auto hostEntry = [](const Object& s, const QString& host) { return s.hostKey(host); };
    // What is stored for the station, without loading it into the property as its QML reader does.
    static const auto suppressed = [](const Object& s, const QString& station) {
        // Both the row's reader and its writer go through this, so comparing the stored list with
        // a new one does not replace the station list the property shows.
        ISettings* store = s.storeOrWarn();
        return store ? listOf(ClientSettingsStore::read(*store, kGroupDisableAlarmNotifications, station))
                     : QStringList();
    };
    // Columns: name, type, argument, group, key, signal, fallback, reader, writer, entry name. A
    // null argument means a single value, a null key one file key per entry, and a null writer a
    // read-only row. The table is built on the first call and never changed, so pointers to its
    // rows stay valid.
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
             // Only the difference is applied, in two separate updates. Entries that stay keep
             // their places and new ones go to the end: [a, b] replaced by [c, b] is stored as [b,
             // c], so the order of the given value is not kept.
             const QStringList current = s.gpsDisplayList();
             s.removeDisplayGPSes(missingFrom(current, listOf(v)));
             s.addDisplayGPSes(missingFrom(listOf(v), current));
         },
         nullptr},
        {"localDBList", "QStringList", nullptr, &kGroupLocalDB, &kKeyLocalDBPath, &Object::localDBListChanged,
         [] { return QVariant(QStringList()); }, [](Object& s, const QString&) { return QVariant(s.localDBList()); },
         [](Object& s, const QVariant& v, const QString&) {
             // A path that stays is not touched and so keeps its type; a new one gets addLocalDB's
             // default type. Each removal and addition is its own update with its own response
             // signal.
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
             // Ids no longer listed are enabled again, then the new ones are suppressed. Both
             // calls load the station's list into the property when they succeed, even where there
             // was nothing to change.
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
    // The row's argument text names what is missing, as in "'getStartupSetting' takes a host
    // argument".
    if (!row.argument || !argument.isEmpty())
        return false;
    report(problem, QStringLiteral("'%1' takes a %2 argument")
                        .arg(QString::fromLatin1(row.name), QString::fromLatin1(row.argument)));
    return true;
}

bool argumentUnexpected(const StructuredPreference& row, const QString& argument, QString* problem)
{
    // Like its counterpart above, this answers true for the mistake, so callers can chain such
    // checks with || and stop at the first one, whose text is then the one reported.
    return !row.argument && argumentGiven(QString::fromLatin1(row.name), argument, problem);
}

// A free-form preference takes any value; the others a value that converts to their type.
bool wrongType(const StructuredPreference& row, const QVariant& value, QString* problem)
{
    // The row's type name is turned into a type id. canConvert only asks whether the two types can
    // convert at all, so a single string passes for a string list and becomes a list of one.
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
    // Scalars come first and structured preferences after them, each in table order. These are the
    // names that the other methods here accept.
    QStringList names;
    for (const AnyScalarPreference& row : kScalarPreferences)
        names.append(std::visit([](auto* typed) { return QString::fromLatin1(typed->name); }, row));
    for (const StructuredPreference& row : structuredPreferences())
        names.append(QString::fromLatin1(row.name));
    return names;
}

QVariantMap PluginClientSettings::describePreference(const QString& name) const
{
    // Scalars are looked up before structured rows, as in the methods below. An unknown name gives
    // an empty map, the caller's only sign of it.
    if (const AnyScalarPreference* row = findScalar(name))
        return std::visit([this](auto* typed) { return describe(*typed); }, *row);
    if (const StructuredPreference* row = findStructured(structuredPreferences(), name))
        return describe(*row);
    return QVariantMap();
}

template <typename T>
QVariantMap PluginClientSettings::describe(const ScalarPreference<T>& row) const
{
    // The fallback stays an invalid value unless the row's disclosure is Shown, so a description
    // does not give away a withheld default.
    QVariantMap description{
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
    // The entry is present only for a writer that takes an enumeration, so its absence means there
    // is no fixed set of names.
    const QVariantMap choices = choicesOf(*this, writerOf(row));
    if (!choices.isEmpty())
        description.insert(QStringLiteral("choices"), choices);
    return description;
}

template <typename T>
QString PluginClientSettings::layerOf(const ScalarPreference<T>& row) const
{
    const QString& group = ClientSettingsStore::groupOf(row.group);
    // Key "k" in group "g" becomes "g/k"; without a group it is just "k". This is the form in
    // which the defaults file is asked.
    const QString address = group.isEmpty() ? *row.key : group + QLatin1Char('/') + *row.key;
    // The layers are tried in order of precedence, the settings file first. A stored value that
    // the row does not accept counts as absent, so the answer moves on to the layer below.
    if (row.reader != ReadRecipe::PassThrough && m_settings) {
        const QVariant stored = ClientSettingsStore::read(*m_settings, group, *row.key);
        if (stored.isValid() && (!row.accepts || row.accepts(fromVariant<T>(stored))))
            return kSettingsFileLayer;
    }
    // Without a provider or a defaults object there is no middle layer to ask, and the value can
    // only be the built-in one.
    if (!row.provider || !m_defaultSettings || row.source == ProviderSource::BuiltIn)
        return kBuiltInLayer;
    // The registry is named only if the value is really there; a null result means that the
    // built-in value applies.
    if (row.source == ProviderSource::Registry)
        return InstallerRegistry().value(*row.registryValue).isNull() ? kBuiltInLayer : kRegistryLayer;
    return m_defaultSettings->contains(address) ? kDefaultsFileLayer : kBuiltInLayer;
}

QVariantMap PluginClientSettings::describe(const StructuredPreference& row) const
{
    const QVariant current = currentValue(row);
    // A row with a key counts as stored once the key has a value, whichever host or user its
    // entries belong to. A row without one needs at least one entry in its group, since an empty
    // group gives an empty map, which is still a valid value.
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

// A problem is set only for an unknown name or an unwanted argument. An invalid result without one
// means that there is nothing to show.
QVariant PluginClientSettings::readPreference(const QString& name, const QString& argument, QString* problem)
{
    if (const AnyScalarPreference* row = findScalar(name)) {
        if (argumentGiven(name, argument, problem))
            return QVariant();
        // A shown preference goes through its real reader, with the fallback and side effects that
        // reader has. A withheld one gives only what the file holds.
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
    // Reading without the argument is no mistake, unlike writing: it gives the stored value with
    // all its entries, without fallbacks.
    if (row->argument && argument.isEmpty())
        return currentValue(*row);
    return row->read(*this, argument);
}

QVariant PluginClientSettings::readStoredPreference(const QString& name, const QString& argument, QString* problem)
{
    // A store without a file of its own holds nothing unwritten.
    if (!m_settings || m_settings->fileName().isEmpty())
        return readPreference(name, argument, problem);
    // A settings object of its own over the file as it is, so that every reader answers as it would anew.
    PluginClientSettings onDisk;
    // This object lives for one call and reads the file by name, so the live object's property
    // values and signals stay untouched. It shares the defaults, so a missing value falls back as
    // usual.
    onDisk.setSettings(QSharedPointer<ISettings>(new StoredValues(m_settings->fileName())));
    onDisk.setDefaultSettings(m_defaultSettings);
    // Has to come before the read: a reader that writes its fallback back must not do so when the
    // question is what the file holds.
    onDisk.answerWithoutStoring();
    return onDisk.readPreference(name, argument, problem);
}

bool PluginClientSettings::writePreference(const QString& name, const QVariant& value, const QString& argument,
                                           QString* problem)
{
    // A reason left by an earlier direct call to a setter would otherwise be taken for a refusal
    // of this write.
    m_refusedChange.clear();
    // The refusal is looked up only if the writer was called; in the other case the problem
    // already has its text.
    return callWriterOf(name, value, argument, problem) && noChangeRefused(*this, problem);
}

bool PluginClientSettings::callWriterOf(const QString& name, const QVariant& value, const QString& argument,
                                        QString* problem)
{
    // Each test is made before the writer is called, so a false result from one of them means that
    // nothing was changed.
    if (const AnyScalarPreference* row = findScalar(name)) {
        return std::visit(
            [&](auto* typed) {
                if (typed->writer == WriteRecipe::ReadOnly) {
                    report(problem, readOnly(name));
                    return false;
                }
                if (argumentGiven(name, argument, problem))
                    return false;
                // True only says that the writer ran. Whether it took the value is settled
                // afterwards by noChangeRefused in writePreference.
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
    // The || stops at the first mistake, so one problem is reported and a later one does not
    // overwrite it.
    if (argumentMissing(*row, argument, problem) || argumentUnexpected(*row, argument, problem) ||
        wrongType(*row, value, problem))
        return false;
    // The row's writer returns nothing, so true means it was called; writePreference then asks for
    // a refusal.
    row->write(*this, value, argument);
    return true;
}

bool PluginClientSettings::resetPreference(const QString& name, const QString& argument, QString* problem)
{
    // Both reset overloads use m_settings without a test of their own, so this check has to come
    // first.
    if (!storeOrWarn()) {
        report(problem, QStringLiteral("no settings store"));
        return false;
    }
    m_refusedChange.clear();
    if (const AnyScalarPreference* row = findScalar(name)) {
        // The reset runs first, then the refusal it may have left is taken. If the reset itself
        // returned false, its problem text stands.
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
    // The effective value is noted before the key goes, so that the signal depends on what readers
    // see. If 5 is stored and the fallback is 5 too, removing the key changes nothing and no
    // signal goes out.
    const QVariant before = currentValue(row);
    ClientSettingsStore::remove(*m_settings, ClientSettingsStore::groupOf(row.group), *row.key);
    m_settings->sync();
    // The file is asked first, so a removal that did not reach it is not announced. The result is
    // true either way, and resetPreference still checks for a refusal.
    if (syncReachedFile(TraceLocation::here()) && currentValue(row) != before)
        emitIfAny(row.changed);
    return true;
}

bool PluginClientSettings::reset(const StructuredPreference& row, const QString& argument, QString* problem)
{
    // A row without a writer is read-only for resets too, so serverList cannot be cleared this
    // way.
    if (!row.write) {
        report(problem, readOnly(QString::fromLatin1(row.name)));
        return false;
    }
    if (argumentUnexpected(row, argument, problem))
        return false;
    // An entry of a group is a key of the file: one Qt reads as a path would remove others.
    if (!argument.isEmpty() && !row.key && !isKeyInGroup(argument, TraceLocation::here())) {
        // The failed key check has left its reason in m_refusedChange. It is moved to the problem
        // here because resetPreference does not look for it after a false result.
        report(problem, takeRefusedChange());
        return false;
    }
    const QString& group = ClientSettingsStore::groupOf(row.group);
    const QVariant before = currentValue(row);
    // Three cases: without an argument the whole preference goes; with one, a preference without a
    // key loses that key of its group, such as one station; a preference with a key loses one
    // entry of its stored map, such as one joystick model.
    if (argument.isEmpty()) {
        ClientSettingsStore::removeWhole(*m_settings, group, row.key ? *row.key : QString());
    } else if (!row.key) {
        ClientSettingsStore::removeWhole(*m_settings, group, argument);
    } else {
        // The entry's name in the map may differ from the argument: for the startup settings it is
        // hostKey(host).
        const QString entry = row.entry ? row.entry(*this, argument) : argument;
        // The update's outcome is ignored here, since the comparison of the values before and
        // after decides on the signal. An entry that is not there leaves the map as it was.
        ClientSettingsStore::update(
            *m_settings, group, *row.key, &ClientSettingsStore::mapOf,
            [&entry](QVariantMap& map) { return map.remove(entry) > 0; }, [](bool) {});
    }
    // The whole stored value is compared, not just the entry, and without fallbacks. Removing a
    // stored value that equals the fallback therefore does emit the signal.
    if (syncReachedFile(TraceLocation::here()) && currentValue(row) != before)
        emitIfAny(row.changed);
    return true;
}

QVariantMap PluginClientSettings::preferenceSnapshot() const
{
    // Has an entry for each row, also where the value is invalid, so applyPreferences can compare
    // two snapshots name by name. Taking one must not change the file, which is why it does not
    // call the scalar readers that store or sync.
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
    // A withheld preference gives the raw stored value, or an invalid one if nothing is stored, so
    // its fallback is never passed on.
    if (row.disclosure == Disclosure::Shown)
        return currentValue(row);
    return m_settings ? ClientSettingsStore::read(*m_settings, ClientSettingsStore::groupOf(row.group), *row.key)
                      : QVariant();
}

QVariant PluginClientSettings::currentValue(const StructuredPreference& row) const
{
    // Unlike the scalar version this adds no fallback: an invalid value or an empty map means that
    // nothing is stored.
    if (!m_settings)
        return QVariant();
    const QString& group = ClientSettingsStore::groupOf(row.group);
    if (row.key)
        return ClientSettingsStore::read(*m_settings, group, *row.key);
    QVariantMap entries;
    // The group has to be closed again below, or later reads and writes would be addressed inside
    // it. childKeys gives only the keys directly in the group, not those of groups nested in it.
    m_settings->beginGroup(group);
    for (const QString& key : m_settings->childKeys())
        entries.insert(key, m_settings->value(key));
    m_settings->endGroup();
    return entries;
}

// Set on the temporary object of readStoredPreference, so that reading a preference there does not
// put its fallback into the file.
void PluginClientSettings::answerWithoutStoring() { m_storesFallbacks = false; }

QString PluginClientSettings::takeRefusedChange()
{
    QString refused;
    // The swap empties the member in the same step, so a reason is handed out once and cannot be
    // reported for a later change.
    refused.swap(m_refusedChange);
    return refused;
}

template <typename T>
QVariant PluginClientSettings::storedValue(const ScalarPreference<T>& row) const
{
    // Such a preference is not kept in the settings file, so there is nothing stored to give.
    // importedRow refuses it for the same reason.
    if (row.reader == ReadRecipe::PassThrough)
        return QVariant();
    const QVariant stored = ClientSettingsStore::read(*m_settings, ClientSettingsStore::groupOf(row.group), *row.key);
    // Converted to the row's type, so the result does not depend on the form in which the file
    // keeps it. An absent value stays invalid and does not become a default of that type.
    return stored.isValid() ? QVariant::fromValue(fromVariant<T>(stored)) : QVariant();
}

QVariant PluginClientSettings::storedValue(const StructuredPreference& row) const
{
    const QVariant current = currentValue(row);
    // The same test as in describe: an empty group gives a valid but empty map, which must not
    // pass for something stored.
    const bool stored = row.key ? current.isValid() : !current.toMap().isEmpty();
    if (!stored || !isListType(row.type))
        return stored ? current : QVariant();
    // The file gives back a list of one as its only element.
    if (!row.argument && row.key)
        return current.userType() == QMetaType::QVariantMap ? current : QVariant(current.toStringList());
    // Reached by lists kept per entry. A station with one suppressed alarm comes back from the
    // file as a plain string and is made a list again, so each entry has the same type.
    return entriesAsLists(current);
}

QVariantMap PluginClientSettings::storedPreferences() const
{
    QVariantMap values;
    if (!m_settings)
        return values;
    // Values that are not stored are left out. This differs from preferenceSnapshot, which has an
    // entry for each row.
    const auto keep = [&values](const char* name, const QVariant& value) {
        if (value.isValid())
            values.insert(QString::fromLatin1(name), value);
    };
    // The scalar storedValue uses m_settings without a test, so the early return above has to stay
    // ahead of this loop.
    for (const AnyScalarPreference& row : kScalarPreferences)
        std::visit([this, &keep](auto* typed) { keep(typed->name, storedValue(*typed)); }, row);
    for (const StructuredPreference& row : structuredPreferences())
        keep(row.name, storedValue(row));
    return values;
}

bool PluginClientSettings::applyPreferences(const QVariantMap& document, QString* problem)
{
    ISettings* store = storeOrWarn();
    if (!store) {
        report(problem, QStringLiteral("no settings store"));
        return false;
    }
    // The document is checked completely before the first write. If its third entry has an unknown
    // name, the first two are not stored either.
    std::vector<ImportedValue> values;
    for (auto entry = document.constBegin(); entry != document.constEnd(); ++entry) {
        QString why;
        ImportedValue imported;
        if (const AnyScalarPreference* row = findScalar(entry.key())) {
            // The problem goes into a local text and is passed on only after a failure, because
            // the scalar check fills it even when the value fits.
            const bool fits = std::visit(
                [&](auto* typed) { return importedRow(*typed, entry.value(), &imported, &why); }, *row);
            if (!fits) {
                report(problem, why);
                return false;
            }
        } else if (const StructuredPreference* row = findStructured(structuredPreferences(), entry.key())) {
            if (!importedStructure(*row, entry.value(), &why)) {
                report(problem, why);
                return false;
            }
            // importedStructure only checks; the address and the stored form are set here. An
            // empty key tells storeImported to replace the whole group.
            imported.group = ClientSettingsStore::groupOf(row->group);
            imported.key = row->key ? *row->key : QString();
            imported.value = asWritten(*row, entry.value());
        } else {
            report(problem, unknownName(entry.key()));
            return false;
        }
        values.push_back(imported);
    }
    // Taken before the first write, so that the signals can be chosen by comparison. The import
    // writes straight to the store, past the setters that would have emitted them.
    const QVariantMap before = preferenceSnapshot();
    {
        // The braces end the lock before the signals go out, so a handler that updates a
        // preference itself does not meet a lock held here.
        const StoreUpdateLock lock(*store);
        // Without the lock nothing has been written yet, so the import can simply be tried again.
        if (!lock.held()) {
            report(problem, QStringLiteral("another client holds the settings file's update lock"));
            return false;
        }
        for (const ImportedValue& imported : values)
            storeImported(*store, imported);
        // Synced while the lock is still held, so that the next client to get it reads the
        // imported values and not the old ones.
        store->sync();
    }
    const QVariantMap after = preferenceSnapshot();
    for (auto entry = after.constBegin(); entry != after.constEnd(); ++entry) {
        // A value that the import stored unchanged gives no signal. The names come from a map, so
        // the signals go out in alphabetical order, not in that of the document.
        if (before.value(entry.key()) != entry.value())
            emitPreferenceChanged(entry.key());
    }
    return true;
}

bool PluginClientSettings::emitPreferenceChanged(const QString& name)
{
    // Stays null for an unknown name and for a row without a signal, such as serverList. Nothing
    // is emitted then, and false tells the caller so.
    ChangeSignal changed = nullptr;
    if (const AnyScalarPreference* row = findScalar(name))
        changed = std::visit([](auto* typed) { return typed->changed; }, *row);
    else if (const StructuredPreference* row = findStructured(structuredPreferences(), name))
        changed = row->changed;
    emitIfAny(changed);
    return changed != nullptr;
}

// Empty without a store, and also for a store without a file of its own, which
// readStoredPreference relies on.
QString PluginClientSettings::settingsFileName() const { return m_settings ? m_settings->fileName() : QString(); }

QString PluginClientSettings::writeProblem() const { return m_settings ? m_settings->writeProblem() : QString(); }

/*
 * Carries out the host's commands on a plug-in's settings object and its preference catalogue,
 * printing the answer and returning an exit code. A command that takes a preference name first
 * goes through describeFor, and the description it fills then decides which arguments are allowed,
 * how the text is converted and whether it is masked. Commands that can change a setting finish
 * with reportWriteProblem, because a change may be accepted and still not be stored. checkSet and
 * checkReset make the refusals that need no write, and set and reset go through the same tests
 * again before they write. eval and run load QML into the shared engine and treat its warnings as
 * failures.
 */
#include "HostCommands.h"

#include "HostOutput.h"
#include "JsonText.h"
#include "PreferenceDescriptions.h"
#include "QmlWarnings.h"
#include "RawText.h"
#include "SecretInput.h"
#include "ShownValue.h"
#include "TypedValue.h"

#include "PreferenceCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExpression>
#include <QScopedPointer>
#include <QUrl>

namespace {

// A secret's VALUE that reads it from standard input.
const QString kFromStandardInput = QStringLiteral("-");
// Every preference to `list`, every entry to `reset`.
const QString kAllOption = QStringLiteral("--all");
// Taken at any position among the arguments of `get`, which removes it before it looks for the
// name.
const QString kRawForm = QStringLiteral("--raw");
// A reader named "getX" is also found as "x".
const QString kReaderPrefix = QStringLiteral("get");

// The catalogue's description keys.
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kFallback = QStringLiteral("fallback");
const QString kArgument = QStringLiteral("argument");
// Opens the error when QML code under `eval` or `run` changed a setting that did not reach the
// store; reportWriteProblem adds a colon and the reason.
const QString kChangeNotStored = QStringLiteral("a change was not stored");
// `describe` sets this to kReadOnly itself, for a property that `set` would refuse.
const QString kAccess = QStringLiteral("access");
const QString kReadOnly = QStringLiteral("read-only");
const QString kChoices = QStringLiteral("choices");
const QString kDescription = QStringLiteral("description");
// A list is reset entry by entry unless every entry is asked for.
const QString kListType = QStringLiteral("QStringList");

// An empty object whose imports decide which names an expression can use. If the settings module
// is not registered with the engine, creating this object fails, and `eval` with it.
const QByteArray kEvalScope = QByteArrayLiteral("import QtQml 2.15\n"
                                                "import com.norvane.pluginclientsettings 1.0\n"
                                                "QtObject {}\n");

// Several errors become one line, "first; second", so that a message never spreads over more than
// its own entry.
QString errorsText(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& error : errors)
        lines.append(error.toString());
    return lines.join(QStringLiteral("; "));
}

// Keeps the entries in the order given, where a QJsonObject would sort them by key. Each entry
// must already be a finished `"name": value` text, as jsonEntry makes it.
QString jsonObject(const QStringList& entries)
{
    return QStringLiteral("{\n%1\n}").arg(entries.join(QStringLiteral(",\n")));
}

// The name is quoted here, but valueText must already be JSON. Both are filled in by one call of
// arg, so a "%2" inside a name is not taken for a placeholder.
QString jsonEntry(const QString& name, const QString& valueText)
{
    return QStringLiteral("  %1: %2").arg(JsonText::fromVariant(name), valueText);
}

// For an argument "host" the hint reads "reset NAME HOST resets one"; a list preference without a
// named argument comes with an empty one and gets "entry" and ENTRY instead.
QString everyEntryRefused(const QString& name, const QString& argument)
{
    const QString entry = argument.isEmpty() ? QStringLiteral("entry") : argument;
    return QStringLiteral("'%1' is kept per %2: pluginhost reset %1 %3 resets one, pluginhost reset %1 --all every one")
        .arg(name, entry, entry.toUpper());
}

// The arguments of `reset` without the option that asks for every entry.
QStringList withoutAllOption(QStringList arguments)
{
    // The parameter is a copy, so the caller's own list still holds the option and can be asked
    // for it.
    arguments.removeAll(kAllOption);
    return arguments;
}

// NAME VALUE, or NAME ARGUMENT VALUE for a preference that takes an argument.
QString entryToSet(const QStringList& arguments) { return arguments.size() == 3 ? arguments.at(1) : QString(); }

// Only a secret gives "-" this meaning; for any other preference it is an ordinary value and goes
// on to the conversion as it stands.
bool readsStandardInput(const QString& name, const QString& valueText)
{
    return ShownValue::isSecret(name) && valueText == kFromStandardInput;
}

// A secret read from standard input stays out of every message.
QString shownText(const QString& name, const QString& valueText)
{
    return ShownValue::isSecret(name) ? ShownValue::mask() : valueText;
}

// SOURCE names a file, or standard input as "-".
bool openForReading(const QString& source, QFile* file)
{
    // Qt does not close a handle passed in this way, so standard input stays open after the QFile
    // is gone.
    if (source == kFromStandardInput)
        return file->open(stdin, QIODevice::ReadOnly);
    file->setFileName(source);
    return file->open(QIODevice::ReadOnly);
}

// Choices map a name to the value behind it: {dark: 1, light: 2} gives "expected one of dark (1),
// light (2)". A QVariantMap is sorted by key, so the names come out in that order.
QString choicesText(const QVariantMap& choices)
{
    QStringList names;
    for (auto choice = choices.constBegin(); choice != choices.constEnd(); ++choice)
        names.append(QStringLiteral("%1 (%2)").arg(choice.key(), choice.value().toString()));
    return QStringLiteral("expected one of ") + names.join(QStringLiteral(", "));
}

} // namespace

// All three pointers are dereferenced here, so none may be null although HostContext allows it.
// Only references are kept: the objects must outlive this one.
HostCommands::HostCommands(const HostContext& context)
    : m_engine(*context.engine)
    , m_settings(*context.settings)
    , m_catalogue(*context.catalogue)
{
}

int HostCommands::list(const QStringList& arguments)
{
    // value(0) is an empty string when no argument was given, so a bare `list` goes on to the
    // properties.
    if (arguments.value(0) == kAllOption)
        return listPreferences();
    const QMetaObject* meta = m_settings.metaObject();
    QStringList entries;
    // Starting at propertyOffset leaves out inherited properties such as QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        entries.append(jsonEntry(name, ShownValue::text(name, property.read(&m_settings))));
    }
    HostOutput::print(jsonObject(entries));
    return 0;
}

int HostCommands::get(const QStringList& commandArguments)
{
    const bool raw = commandArguments.contains(kRawForm);
    QStringList arguments = commandArguments;
    // Removed before positions are read, so that `get --raw NAME` and `get NAME --raw` mean the
    // same. A name must remain, since at(0) needs a list that is not empty.
    arguments.removeAll(kRawForm);
    QVariantMap description;
    if (!describeFor(arguments.at(0), arguments.value(1), &description))
        return HostOutput::kFailure;
    // From here on the catalogue's own name is used, which may be the "get" form of the one typed.
    const QString name = description.value(kName).toString();
    QString problem;
    const QVariant value = m_catalogue.readPreference(name, arguments.value(1), &problem);
    if (!problem.isEmpty())
        return HostOutput::error(problem);
    // What may be seen of the value is settled before the output form is chosen, so raw text and
    // JSON start from the same value.
    const QVariant shown = ShownValue::shown(name, value);
    HostOutput::print(raw ? RawText::fromVariant(shown) : JsonText::fromVariant(shown));
    return 0;
}

// Goes as far as `set` does before its write, except that it leaves standard input alone: reading
// the secret here would use up the line that `set` has to read.
int HostCommands::checkSet(const QStringList& arguments) const
{
    QVariantMap description;
    if (const int code = checkSetTarget(arguments, &description))
        return code;
    // A secret read from standard input is checked as it is read.
    if (readsStandardInput(description.value(kName).toString(), arguments.last()))
        return 0;
    // Dropped afterwards; only whether the conversion succeeds counts here.
    QVariant value;
    return convertValue(arguments.at(0), description, arguments.last(), &value);
}

int HostCommands::set(const QStringList& arguments)
{
    QVariantMap description;
    // The target is checked before the value is read, so that no password is asked for when the
    // preference cannot be set.
    if (const int code = checkSetTarget(arguments, &description))
        return code;
    const QString name = description.value(kName).toString();
    QString valueText;
    if (const int code = readValueText(name, arguments.last(), &valueText))
        return code;
    QVariant value;
    if (const int code = convertValue(arguments.at(0), description, valueText, &value))
        return code;
    QString problem;
    // Both errors below use this text, so a secret's value appears in neither.
    const QString shown = shownText(name, valueText);
    // A false answer is the catalogue refusing the write, with its own reason. A write that it
    // took but that did not reach the store shows only in reportWriteProblem.
    if (!m_catalogue.writePreference(name, value, entryToSet(arguments), &problem))
        return HostOutput::error(QStringLiteral("cannot set '%1' to %2: %3").arg(arguments.at(0), shown, problem));
    return reportWriteProblem(QStringLiteral("cannot set '%1' to %2").arg(arguments.at(0), shown));
}

int HostCommands::describe(const QStringList& arguments)
{
    QVariantMap description;
    if (!describeFor(arguments.at(0), QString(), &description))
        return HostOutput::kFailure;
    const QString name = description.value(kName).toString();
    // A secret's fallback is masked, but an empty one stays empty, so the output still tells
    // whether there is a default.
    if (ShownValue::isSecret(name))
        description.insert(kFallback, description.value(kFallback).toString().isEmpty() ? QString() : ShownValue::mask());
    // As `set` takes it: a read-only property is written from the shell only entry by entry.
    if (isReadOnlyProperty(name) && description.value(kArgument).toString().isEmpty())
        description.insert(kAccess, kReadOnly);
    // insert replaces anything the catalogue itself put under this key.
    description.insert(kDescription, PreferenceDescriptions::of(name));
    HostOutput::print(JsonText::fromVariant(description));
    return 0;
}

// A plain preference passes as `reset NAME` and is refused with --all, as it has no entries. One
// kept per entry is the reverse: a bare NAME is refused, so that all entries are not lost by
// leaving out a word, and --all lets it through.
int HostCommands::checkReset(const QStringList& commandArguments) const
{
    const bool allEntries = commandArguments.contains(kAllOption);
    const QStringList arguments = withoutAllOption(commandArguments);
    QVariantMap description;
    if (!describeFor(arguments.at(0), arguments.value(1), &description))
        return HostOutput::kFailure;
    // A list counts as kept per entry even when its description names no argument.
    const bool perEntry = !description.value(kArgument).toString().isEmpty() || description.value(kType) == kListType;
    if (allEntries && !perEntry)
        return HostOutput::usageError(QStringLiteral("'%1' has no entries: pluginhost reset %1").arg(arguments.at(0)));
    if (perEntry && arguments.size() == 1 && !allEntries)
        return HostOutput::usageError(everyEntryRefused(arguments.at(0), description.value(kArgument).toString()));
    return 0;
}

int HostCommands::reset(const QStringList& commandArguments)
{
    if (const int code = checkReset(commandArguments))
        return code;
    const QStringList arguments = withoutAllOption(commandArguments);
    QString problem;
    // With only a name left, value(1) is empty, which asks for the whole preference. checkReset
    // lets a bare name of a per-entry preference get here only if --all was given.
    if (!m_catalogue.resetPreference(preferenceName(arguments.at(0)), arguments.value(1), &problem))
        return HostOutput::error(QStringLiteral("cannot reset '%1': %2").arg(arguments.at(0), problem));
    return reportWriteProblem(QStringLiteral("cannot reset '%1'").arg(arguments.at(0)));
}

int HostCommands::exportAll(const QStringList&)
{
    const QVariantMap values = m_catalogue.storedPreferences();
    QStringList entries;
    // ShownValue is not used here: a masked value fed back to `import` would take the place of the
    // real one.
    for (auto entry = values.constBegin(); entry != values.constEnd(); ++entry)
        entries.append(jsonEntry(entry.key(), JsonText::fromVariant(entry.value())));
    // jsonObject would put a blank line between the braces for an empty list.
    HostOutput::print(entries.isEmpty() ? QStringLiteral("{}") : jsonObject(entries));
    return 0;
}

int HostCommands::import(const QStringList& arguments)
{
    const QString source = arguments.at(0);
    QFile file;
    if (!openForReading(source, &file))
        return HostOutput::error(QStringLiteral("cannot import %1: %2").arg(source, file.errorString()));
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return HostOutput::error(QStringLiteral("cannot import %1: malformed JSON (%2 at character %3)")
                                     .arg(source, parsed.errorString()).arg(parsed.offset));
    // Well-formed JSON may still be an array, which has no preference names to apply.
    if (!document.isObject())
        return HostOutput::error(QStringLiteral("cannot import %1: expected a JSON object of preferences").arg(source));
    QString problem;
    // The message promises all or nothing, so applyPreferences must leave every setting as it was
    // when it returns false.
    if (!m_catalogue.applyPreferences(document.object().toVariantMap(), &problem))
        return HostOutput::error(QStringLiteral("cannot import %1: %2; nothing was changed").arg(source, problem));
    return reportWriteProblem(QStringLiteral("cannot import %1").arg(source));
}

// Evaluates the expression against a small scope object and prints the result only after three
// tests have passed: the expression's own error, warnings from the engine, and changes that were
// not stored.
int HostCommands::eval(const QStringList& arguments)
{
    // The expression's own error is the one to report; the engine's copy of it is kept back.
    const QmlWarnings warnings(m_engine, QmlWarnings::Report::Keep);
    // A component of our own, so that the expression sees the module's enumerations.
    QQmlComponent scope(&m_engine);
    // The text comes from kEvalScope; the URL is its base address and the file name shown in error
    // messages.
    scope.setData(kEvalScope, QUrl(QStringLiteral("qrc:/pluginhost/eval.qml")));
    QScopedPointer<QObject> scopeObject(scope.create());
    if (!scopeObject)
        return HostOutput::error(errorsText(scope.errors()));

    // Evaluated in the context of the scope object, which carries the imports. The script is
    // declared after that object and so is destroyed before it.
    QQmlExpression script(qmlContext(scopeObject.data()), scopeObject.data(), arguments.at(0));
    const QVariant result = script.evaluate();
    if (script.hasError())
        return HostOutput::error(script.error().toString());
    // hasError speaks for the expression alone; a failure in a binding or handler that it set off
    // is found here.
    if (warnings.any())
        return HostOutput::error(warnings.text());
    // What the expression answers may be a value kept in memory only: the failure is the answer.
    if (const int code = reportWriteProblem(kChangeNotStored))
        return code;
    HostOutput::print(JsonText::fromVariant(result));
    return 0;
}

// Shows a QML file and runs the event loop until the page ends it or a warning does. Failures are
// looked for both before the loop and after it.
int HostCommands::run(const QStringList& arguments)
{
    QmlWarnings warnings(m_engine, QmlWarnings::Report::AsTheyCome);
    // Both connections are queued because a page may call Qt.exit or Qt.quit while it is being
    // created. Leaving an event loop that has not started has no effect, whereas a queued call
    // waits for exec().
    QObject::connect(&m_engine, &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QObject::connect(&m_engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QQmlComponent page(&m_engine, QUrl::fromLocalFile(arguments.at(0)));
    // Errors in the file itself show here; those raised while the object is created show after
    // create().
    if (page.isError())
        return HostOutput::error(errorsText(page.errors()));
    QScopedPointer<QObject> pageObject(page.create());
    if (!pageObject)
        return HostOutput::error(errorsText(page.errors()));
    if (warnings.any())
        return HostOutput::kFailure;
    // Switched on only now, as there was no loop to end during creation; warnings from that time
    // are caught by the test above.
    warnings.endEventLoopOnWarning();
    const int code = QCoreApplication::exec();
    // Tested before the exit code, so a page that warned fails even if it ended with 0.
    if (warnings.any())
        return HostOutput::kFailure;
    // The page's own code comes first: Qt.exit(3) returns 3, and a storage problem is then not
    // reported.
    return code != 0 ? code : reportWriteProblem(kChangeNotStored);
}

QStringList HostCommands::names() const { return m_catalogue.preferenceNames(); }

// An exact match wins. Otherwise the first letter is raised and "get" put before it, so "userName"
// finds "getUserName".
QString HostCommands::preferenceName(const QString& name) const
{
    const QStringList names = m_catalogue.preferenceNames();
    if (names.contains(name))
        return name;
    const QString reader = kReaderPrefix + name.left(1).toUpper() + name.mid(1);
    // Without the test for an empty name, "" would turn into a search for "get".
    return !name.isEmpty() && names.contains(reader) ? reader : QString();
}

// Refuses an argument that is not wanted, but not a missing one: checkSetTarget and checkReset
// look for that, and `get` leaves it to readPreference. For an unknown name the description is
// left untouched.
bool HostCommands::describeFor(const QString& name, const QString& argument, QVariantMap* description) const
{
    const QString found = preferenceName(name);
    if (found.isEmpty()) {
        HostOutput::error(QStringLiteral("unknown property '%1'").arg(name));
        return false;
    }
    *description = m_catalogue.describePreference(found);
    if (!argument.isEmpty() && description->value(kArgument).toString().isEmpty()) {
        HostOutput::error(QStringLiteral("'%1' takes no argument").arg(found));
        return false;
    }
    return true;
}

int HostCommands::checkSetTarget(const QStringList& arguments, QVariantMap* description) const
{
    // Empty for NAME VALUE, the middle argument for NAME ARGUMENT VALUE. The list must have at
    // least a name.
    const QString argument = entryToSet(arguments);
    if (!describeFor(arguments.at(0), argument, description))
        return HostOutput::kFailure;
    const QString name = description->value(kName).toString();
    const QString takes = description->value(kArgument).toString();
    // A read-only property stays read-only from the shell; an entry of it (with an argument) is written.
    if (argument.isEmpty() && isReadOnlyProperty(name))
        return HostOutput::error(QStringLiteral("property '%1' is read-only").arg(name));
    // For a preference that takes a "host", `set NAME VALUE` is answered with "set NAME HOST
    // VALUE".
    if (argument.isEmpty() && !takes.isEmpty())
        return HostOutput::error(QStringLiteral("'%1' takes a %2: pluginhost set %1 %3 VALUE")
                                     .arg(arguments.at(0), takes, takes.toUpper()));
    return 0;
}

int HostCommands::convertValue(const QString& givenName, const QVariantMap& description, const QString& valueText,
                               QVariant* value) const
{
    // The description gives the type by name; QMetaType answers 0, its unknown type, for a name it
    // does not have.
    const int type = QMetaType::type(description.value(kType).toString().toLatin1().constData());
    const QVariantMap choices = description.value(kChoices).toMap();
    // A choice's name is exchanged for its value: with {dark: 1}, "dark" is converted as "1". Text
    // that is no choice name goes on unchanged, so "1" works too.
    const QString text = choices.contains(valueText) ? choices.value(valueText).toString() : valueText;
    QString problem;
    const TypedValue::Conversion conversion = TypedValue::fromText(type, text, value, &problem);
    if (conversion == TypedValue::Conversion::Converted)
        return 0;
    // For a preference with choices the list of them takes the place of the converter's reason.
    const QString refused = QStringLiteral("cannot set '%1' to %2: %3")
                                .arg(givenName, shownText(description.value(kName).toString(), valueText),
                                     choices.isEmpty() ? problem : choicesText(choices));
    if (conversion == TypedValue::Conversion::BeyondWholeNumbers)
        return HostOutput::usageError(refused);
    return HostOutput::error(refused);
}

// indexOfProperty gives -1 for a name that is no property, which is below the offset. A preference
// known only to the catalogue, or an inherited property, therefore does not count as read-only.
bool HostCommands::isReadOnlyProperty(const QString& name) const
{
    const QMetaObject* meta = m_settings.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    return index >= meta->propertyOffset() && !meta->property(index).isWritable();
}

// A secret is handed on as a JSON string, so that a password 1234 reaches the conversion in
// quotes, as text and not as a number.
int HostCommands::readValueText(const QString& name, const QString& argument, QString* text) const
{
    if (!readsStandardInput(name, argument)) {
        *text = argument;
        return 0;
    }
    // Read as it is typed, never as JSON: a password may look like a JSON value.
    QString secret;
    QString problem;
    const SecretInput::Outcome outcome = SecretInput::readLine(QStringLiteral("Password: "), &secret, &problem);
    if (outcome != SecretInput::Outcome::Read) {
        HostOutput::error(QStringLiteral("cannot set '%1': %2").arg(name, problem));
        // An unusable secret counts as wrong usage, any other failed read as a plain failure.
        return outcome == SecretInput::Outcome::Unusable ? HostOutput::kUsageError : HostOutput::kFailure;
    }
    *text = JsonText::fromVariant(secret);
    return 0;
}

// Call this after the write it is to judge. A refused change is named first; the store's problem
// is asked for only when there was none.
int HostCommands::reportWriteProblem(const QString& failure) const
{
    const QString refused = m_catalogue.takeRefusedChange();
    const QString problem = refused.isEmpty() ? m_catalogue.writeProblem() : refused;
    return problem.isEmpty() ? 0 : HostOutput::error(failure + QStringLiteral(": ") + problem);
}

int HostCommands::listPreferences()
{
    QStringList entries;
    // Preferences that take an argument are read without one, and no reason is asked for, so one
    // that cannot be read does not stop the list.
    for (const QString& name : m_catalogue.preferenceNames())
        entries.append(jsonEntry(name, ShownValue::text(name, m_catalogue.readPreference(name))));
    HostOutput::print(jsonObject(entries));
    return 0;
}

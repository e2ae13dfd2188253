#include "HostCommands.h"

#include "HostOutput.h"
#include "JsonText.h"
#include "QmlWarnings.h"
#include "SecretInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExpression>
#include <QScopedPointer>
#include <QUrl>

#include <climits>
#include <cmath>

namespace {

// Shown masked wherever the host prints values, and read from standard input for `-`.
const QStringList kSecretProperties{QStringLiteral("lastLoginPass")};
const QString kMask = QStringLiteral("********");
const QString kFromStandardInput = QStringLiteral("-");

const QByteArray kEvalScope = QByteArrayLiteral("import QtQml 2.15\n"
                                                "import com.norvane.pluginclientsettings 1.0\n"
                                                "QtObject {}\n");

bool isSecret(const QMetaProperty& property)
{
    return kSecretProperties.contains(QLatin1String(property.name()));
}

// JSON numbers arrive as a double or, when whole, as a 64-bit integer.
bool isJsonNumber(const QVariant& value)
{
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::LongLong;
}

bool convertToInt(const QVariant& json, bool isJson, QVariant* value, QString* problem)
{
    const double number = json.toDouble();
    if (!isJson || !isJsonNumber(json) || std::trunc(number) != number) {
        *problem = QStringLiteral("expected a whole number");
        return false;
    }
    if (number < INT_MIN || number > INT_MAX) {
        *problem = QStringLiteral("out of range (%1 to %2)").arg(INT_MIN).arg(INT_MAX);
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

QString errorsText(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& error : errors)
        lines.append(error.toString());
    return lines.join(QStringLiteral("; "));
}

} // namespace

HostCommands::HostCommands(const HostContext& context)
    : m_engine(*context.engine)
    , m_settings(*context.settings)
{
}

int HostCommands::list(const QStringList&)
{
    const QMetaObject* meta = m_settings.metaObject();
    QStringList entries;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        entries.append(QStringLiteral("  %1: %2").arg(JsonText::fromVariant(QString::fromLatin1(property.name())),
                                                      shownValue(property)));
    }
    HostOutput::print(QStringLiteral("{\n%1\n}").arg(entries.join(QStringLiteral(",\n"))));
    return 0;
}

int HostCommands::get(const QStringList& arguments)
{
    const QString& name = arguments.at(0);
    QMetaProperty property;
    if (!findProperty(name, &property))
        return HostOutput::error(QStringLiteral("unknown property '%1'").arg(name));
    HostOutput::print(shownValue(property));
    return 0;
}

int HostCommands::set(const QStringList& arguments)
{
    const QString& name = arguments.at(0);
    QMetaProperty property;
    if (!findProperty(name, &property))
        return HostOutput::error(QStringLiteral("unknown property '%1'").arg(name));
    if (!property.isWritable())
        return HostOutput::error(QStringLiteral("property '%1' is read-only").arg(name));
    QString valueText;
    if (!readValueText(property, arguments.at(1), &valueText))
        return HostOutput::error(QStringLiteral("cannot set '%1': nothing to read on standard input").arg(name));
    // A secret read from standard input stays out of every message.
    const QString shownText = isSecret(property) ? kMask : valueText;
    QVariant value;
    QString problem;
    if (!convertForProperty(property, valueText, &value, &problem))
        return HostOutput::error(QStringLiteral("cannot set '%1' to %2: %3").arg(name, shownText, problem));
    if (!property.write(&m_settings, value))
        return HostOutput::error(QStringLiteral("cannot set '%1' to %2").arg(name, shownText));
    return 0;
}

int HostCommands::eval(const QStringList& arguments)
{
    // The expression's own error is the one to report; the engine's copy of it is kept back.
    const QmlWarnings warnings(m_engine, QmlWarnings::Report::Keep);
    // A component of our own, so that the expression sees the module's enumerations.
    QQmlComponent scope(&m_engine);
    scope.setData(kEvalScope, QUrl(QStringLiteral("qrc:/pluginhost/eval.qml")));
    QScopedPointer<QObject> scopeObject(scope.create());
    if (!scopeObject)
        return HostOutput::error(errorsText(scope.errors()));

    QQmlExpression script(qmlContext(scopeObject.data()), scopeObject.data(), arguments.at(0));
    const QVariant result = script.evaluate();
    if (script.hasError())
        return HostOutput::error(script.error().toString());
    if (warnings.any())
        return HostOutput::error(warnings.text());
    HostOutput::print(JsonText::fromVariant(result));
    return 0;
}

int HostCommands::run(const QStringList& arguments)
{
    QmlWarnings warnings(m_engine, QmlWarnings::Report::AsTheyCome);
    QObject::connect(&m_engine, &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QObject::connect(&m_engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QQmlComponent page(&m_engine, QUrl::fromLocalFile(arguments.at(0)));
    if (page.isError())
        return HostOutput::error(errorsText(page.errors()));
    QScopedPointer<QObject> pageObject(page.create());
    if (!pageObject)
        return HostOutput::error(errorsText(page.errors()));
    if (warnings.any())
        return HostOutput::kFailure;
    warnings.endEventLoopOnWarning();
    const int code = QCoreApplication::exec();
    return warnings.any() ? HostOutput::kFailure : code;
}

QStringList HostCommands::names() const
{
    const QMetaObject* meta = m_settings.metaObject();
    QStringList names;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    return names;
}

bool HostCommands::findProperty(const QString& name, QMetaProperty* property) const
{
    const QMetaObject* meta = m_settings.metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < meta->propertyOffset())
        return false;
    *property = meta->property(index);
    return true;
}

bool HostCommands::readValueText(const QMetaProperty& property, const QString& argument, QString* text) const
{
    if (!isSecret(property) || argument != kFromStandardInput) {
        *text = argument;
        return true;
    }
    // Read as it is typed, never as JSON: a password may look like a JSON value.
    QString secret;
    if (!SecretInput::readLine(QStringLiteral("Password: "), &secret))
        return false;
    *text = JsonText::fromVariant(secret);
    return true;
}

bool HostCommands::convertForProperty(const QMetaProperty& property, const QString& text, QVariant* value,
                                      QString* problem) const
{
    bool isJson = false;
    const QVariant json = JsonText::parse(text, &isJson);
    switch (property.userType()) {
    case QMetaType::Bool:
        *value = json;
        *problem = QStringLiteral("expected true or false");
        return isJson && json.userType() == QMetaType::Bool;
    case QMetaType::Int:
        return convertToInt(json, isJson, value, problem);
    case QMetaType::Double:
        *value = json;
        *problem = QStringLiteral("expected a number");
        return isJson && isJsonNumber(json);
    case QMetaType::QString:
        *value = isJson && json.userType() == QMetaType::QString ? json : QVariant(text);
        return true;
    case QMetaType::QDateTime: {
        const QString iso = isJson ? json.toString() : text;
        *value = QDateTime::fromString(iso, Qt::ISODateWithMs);
        *problem = QStringLiteral("expected an ISO 8601 date and time");
        return value->toDateTime().isValid();
    }
    case QMetaType::QVariantMap:
        *value = json;
        *problem = QStringLiteral("expected a JSON object");
        return isJson && json.userType() == QMetaType::QVariantMap;
    default:
        *problem = QStringLiteral("values of type %1 cannot be set from the shell").arg(property.typeName());
        return false;
    }
}

QString HostCommands::shownValue(const QMetaProperty& property) const
{
    const QVariant value = property.read(&m_settings);
    if (isSecret(property))
        return JsonText::fromVariant(value.toString().isEmpty() ? QString() : kMask);
    return JsonText::fromVariant(value);
}

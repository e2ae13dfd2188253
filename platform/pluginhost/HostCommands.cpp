#include "HostCommands.h"

#include "JsonText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJSValue>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlExpression>
#include <QScopedPointer>
#include <QTextStream>
#include <QUrl>

#include <climits>
#include <cstdio>

namespace {

// Shown masked wherever the host prints values.
const QStringList kSecretProperties{QStringLiteral("lastLoginPass")};
const QString kMask = QStringLiteral("********");

const QByteArray kEvalScope = QByteArrayLiteral("import QtQml 2.15\n"
                                                "import com.norvane.pluginclientsettings 1.0\n"
                                                "QtObject {}\n");

void printLine(const QString& text)
{
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << text << '\n';
}

// JSON numbers arrive as a double or, when whole, as a 64-bit integer.
bool isJsonNumber(const QVariant& value)
{
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::LongLong;
}

QString errorsText(const QList<QQmlError>& errors)
{
    QStringList lines;
    for (const QQmlError& error : errors)
        lines.append(error.toString());
    return lines.join(QStringLiteral("; "));
}

} // namespace

HostCommands::HostCommands(QQmlEngine& engine, QObject& settings)
    : m_engine(engine)
    , m_settings(settings)
{
}

int HostCommands::list()
{
    const QMetaObject* meta = m_settings.metaObject();
    QStringList entries;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        entries.append(QStringLiteral("  %1: %2").arg(JsonText::fromVariant(QString::fromLatin1(property.name())),
                                                      shownValue(property)));
    }
    printLine(QStringLiteral("{\n%1\n}").arg(entries.join(QStringLiteral(",\n"))));
    return 0;
}

int HostCommands::get(const QString& name)
{
    QMetaProperty property;
    if (!findProperty(name, &property))
        return fail(QStringLiteral("unknown property '%1'").arg(name));
    printLine(shownValue(property));
    return 0;
}

int HostCommands::set(const QString& name, const QString& valueText)
{
    QMetaProperty property;
    if (!findProperty(name, &property))
        return fail(QStringLiteral("unknown property '%1'").arg(name));
    if (!property.isWritable())
        return fail(QStringLiteral("property '%1' is read-only").arg(name));
    QVariant value;
    QString problem;
    if (!convertForProperty(property, valueText, &value, &problem))
        return fail(QStringLiteral("cannot set '%1' to %2: %3").arg(name, valueText, problem));
    if (!property.write(&m_settings, value))
        return fail(QStringLiteral("cannot set '%1' to %2").arg(name, valueText));
    return 0;
}

int HostCommands::eval(const QString& expression)
{
    // A component of our own, so that the expression sees the module's enumerations.
    QQmlComponent scope(&m_engine);
    scope.setData(kEvalScope, QUrl(QStringLiteral("qrc:/pluginhost/eval.qml")));
    QScopedPointer<QObject> scopeObject(scope.create());
    if (!scopeObject)
        return fail(errorsText(scope.errors()));

    QQmlExpression script(qmlContext(scopeObject.data()), scopeObject.data(), expression);
    const QVariant result = script.evaluate();
    if (script.hasError())
        return fail(script.error().toString());
    printLine(JsonText::fromVariant(result));
    return 0;
}

int HostCommands::run(const QString& pagePath)
{
    QObject::connect(&m_engine, &QQmlEngine::exit, QCoreApplication::instance(), &QCoreApplication::exit,
                     Qt::QueuedConnection);
    QObject::connect(&m_engine, &QQmlEngine::quit, QCoreApplication::instance(), &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QQmlComponent page(&m_engine, QUrl::fromLocalFile(pagePath));
    QScopedPointer<QObject> pageObject(page.create());
    if (!pageObject)
        return fail(errorsText(page.errors()));
    return QCoreApplication::exec();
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
    case QMetaType::Int: {
        const double number = json.toDouble();
        *problem = QStringLiteral("expected a whole number");
        if (!isJson || !isJsonNumber(json) || number < INT_MIN || number > INT_MAX)
            return false;
        *value = static_cast<int>(number);
        return number == static_cast<int>(number);
    }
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
    if (kSecretProperties.contains(QLatin1String(property.name())))
        return JsonText::fromVariant(value.toString().isEmpty() ? QString() : kMask);
    return JsonText::fromVariant(value);
}

int HostCommands::fail(const QString& message) const
{
    std::fprintf(stderr, "pluginhost: %s\n", message.toLocal8Bit().constData());
    return 1;
}

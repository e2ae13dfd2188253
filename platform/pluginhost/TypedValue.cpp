#include "TypedValue.h"

#include "JsonText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// 2^63: a whole double of smaller magnitude converts to qlonglong exactly.
constexpr double kBeyondLongLong = 9223372036854775808.0;

// JSON numbers arrive as a double or, when whole, as a 64-bit integer.
bool isJsonNumber(const QVariant& value)
{
    return value.userType() == QMetaType::Double || value.userType() == QMetaType::LongLong;
}

bool isWholeNumber(const QVariant& json)
{
    return isJsonNumber(json) && (json.userType() == QMetaType::LongLong || std::trunc(json.toDouble()) == json.toDouble());
}

bool toInt(const QVariant& json, QVariant* value, QString* problem)
{
    const double number = json.toDouble();
    if (number < INT_MIN || number > INT_MAX) {
        *problem = QStringLiteral("out of range (%1 to %2)").arg(INT_MIN).arg(INT_MAX);
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// JSON takes a whole number beyond 64 bits to the nearest double, which may be the limit itself: one written
// out in digits is judged as written.
bool digitsBeyondLongLong(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    bool fits = false;
    text.trimmed().toLongLong(&fits);
    return !fits && digits.match(text.trimmed()).hasMatch();
}

QVariant longLongOf(const QVariant& json)
{
    return json.userType() == QMetaType::LongLong ? json.toLongLong() : static_cast<qlonglong>(json.toDouble());
}

bool isStringList(const QVariant& json)
{
    if (json.userType() != QMetaType::QVariantList)
        return false;
    for (const QVariant& element : json.toList()) {
        if (element.userType() != QMetaType::QString)
            return false;
    }
    return true;
}

QString malformedJson(const QString& parserMessage)
{
    return QStringLiteral("malformed JSON (%1); text is written as a JSON string, e.g. '\"text\"'").arg(parserMessage);
}

// TEXT, read as the whole number JSON, is beyond 64 bits as written or as JSON takes it.
bool beyondLongLong(const QString& text, const QVariant& json)
{
    return digitsBeyondLongLong(text) ||
           (json.userType() == QMetaType::Double && std::fabs(json.toDouble()) >= kBeyondLongLong);
}

bool convertsTo(int type, const QString& text, QVariant* value, QString* problem, bool* beyondWholeNumbers)
{
    bool isJson = false;
    QString malformed;
    const QVariant json = JsonText::parse(text, &isJson, &malformed);
    switch (type) {
    case QMetaType::Bool:
        *value = json;
        *problem = QStringLiteral("expected true or false");
        return isJson && json.userType() == QMetaType::Bool;
    case QMetaType::Int:
    case QMetaType::LongLong:
        *problem = QStringLiteral("expected a whole number");
        if (!isJson || !isWholeNumber(json))
            return false;
        if (beyondLongLong(text, json)) {
            *beyondWholeNumbers = true;
            *problem = QStringLiteral("not a whole number of 64 bits (%1 to %2)")
                           .arg(std::numeric_limits<qlonglong>::min())
                           .arg(std::numeric_limits<qlonglong>::max());
            return false;
        }
        if (type == QMetaType::Int)
            return toInt(json, value, problem);
        *value = longLongOf(json);
        return true;
    case QMetaType::Double:
        *value = json.toDouble();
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
        *problem = isJson ? QStringLiteral("expected a JSON object") : malformedJson(malformed);
        return isJson && json.userType() == QMetaType::QVariantMap;
    case QMetaType::QStringList:
        *value = json.toStringList();
        *problem = isJson ? QStringLiteral("expected a JSON array of strings") : malformedJson(malformed);
        return isJson && isStringList(json);
    case QMetaType::QVariant:
        // Any JSON value; text is taken only in its JSON string form, so that a typing slip is not stored as text.
        *value = json;
        *problem = malformedJson(malformed);
        return isJson;
    default:
        *problem = QStringLiteral("values of type %1 cannot be set from the shell").arg(QMetaType::typeName(type));
        return false;
    }
}

} // namespace

TypedValue::Conversion TypedValue::fromText(int type, const QString& text, QVariant* value, QString* problem)
{
    bool beyondWholeNumbers = false;
    if (convertsTo(type, text, value, problem, &beyondWholeNumbers))
        return Conversion::Converted;
    return beyondWholeNumbers ? Conversion::BeyondWholeNumbers : Conversion::Refused;
}

#include "ShownValue.h"

#include "JsonText.h"

#include <QStringList>

namespace {

const QStringList kSecretPreferences{QStringLiteral("lastLoginPass")};
const QString kMask = QStringLiteral("********");

} // namespace

bool ShownValue::isSecret(const QString& name) { return kSecretPreferences.contains(name); }

QString ShownValue::mask() { return kMask; }

QString ShownValue::text(const QString& name, const QVariant& value) { return JsonText::fromVariant(shown(name, value)); }

QVariant ShownValue::shown(const QString& name, const QVariant& value)
{
    if (isSecret(name))
        return value.toString().isEmpty() ? QString() : kMask;
    return value;
}

#include "PreferenceText.h"

#include "JsonText.h"

#include "PreferenceCatalogue.h"

PreferenceText::PreferenceText(PreferenceCatalogue& catalogue, QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
{
}

QString PreferenceText::read(const QString& name) const { return JsonText::fromVariant(m_catalogue.readPreference(name)); }

QString PreferenceText::readStored(const QString& name) const
{
    return JsonText::fromVariant(m_catalogue.readStoredPreference(name));
}

QString PreferenceText::changeSignal(const QString& name) const
{
    return m_catalogue.describePreference(name).value(QStringLiteral("signal")).toString();
}

QString PreferenceText::takeRefusedChange() { return m_catalogue.takeRefusedChange(); }

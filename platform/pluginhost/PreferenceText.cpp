#include "PreferenceText.h"

#include "JsonText.h"

#include "PreferenceCatalogue.h"

PreferenceText::PreferenceText(PreferenceCatalogue& catalogue, QObject* parent)
    : QObject(parent)
    , m_catalogue(catalogue)
{
}

QString PreferenceText::read(const QString& name) const { return JsonText::fromVariant(m_catalogue.readPreference(name)); }

QString PreferenceText::takeRefusedChange() { return m_catalogue.takeRefusedChange(); }

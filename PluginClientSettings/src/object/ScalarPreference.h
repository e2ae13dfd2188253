#pragma once

#include <QString>

#include <type_traits>

class DefaultClientSettings;
class PluginClientSettings;

// How a preference's reader treats the settings file.
enum class ReadRecipe {
    // A missing key, or a stored value the row does not accept, is answered by the fallback.
    Guarded,
    // The fallback is handed to the store as the default of its read.
    Defaulting,
    // Defaulting, after a sync that picks up what other clients wrote.
    Rereading,
    // A missing key is answered by the fallback, which is also stored. Top-level keys only.
    WriteBack,
    // A missing key is answered by the fallback; nothing is stored. Top-level keys only.
    Presence,
    // The fallback always answers; the settings file is not read.
    PassThrough,
};

// How a preference's writer treats the value it is given.
enum class WriteRecipe {
    // Stores and signals only a value that differs from what the reader answers.
    Compared,
    // Stores and signals every value.
    Unconditional,
    // No writer.
    ReadOnly,
};

// Where the provider's answer to a preference comes from.
enum class ProviderSource {
    // The defaults file at the preference's own address, else a built-in value.
    DefaultsFile,
    // The installer's registry, copied into the defaults file at every start.
    Registry,
    // Always a built-in value.
    BuiltIn,
};

// Whether the tools may see what a preference's reader answers.
enum class Disclosure {
    Shown,
    // The file holds it encrypted: the tools see only that stored text, never the reader's answer or the fallback.
    StoredTextOnly,
};

// One scalar preference, in the manner of one row of a configuration schema:
// where it lives, what answers when the file does not hold it, and which signal
// announces a change. Its reader, its writer and the tools all read this row.
template <typename T>
struct ScalarPreference
{
    using ProviderGetter = T (DefaultClientSettings::*)() const;
    using ChangeSignal = void (PluginClientSettings::*)();
    using Accepts = bool (*)(T);
    // Only numbers and flags have built-in fallbacks; text and times come from the provider.
    using Literal = std::conditional_t<std::is_arithmetic<T>::value, T, std::nullptr_t>;

    constexpr ScalarPreference(const char* name, ReadRecipe reader, WriteRecipe writer, const QString* group,
                               const QString* key, ProviderGetter provider, Literal literal, ChangeSignal changed,
                               ProviderSource source = ProviderSource::DefaultsFile,
                               const QString* registryValue = nullptr, const char* writerName = nullptr,
                               Accepts accepts = nullptr, Disclosure disclosure = Disclosure::Shown)
        : name(name)
        , reader(reader)
        , writer(writer)
        , group(group)
        , key(key)
        , provider(provider)
        , literal(literal)
        , changed(changed)
        , source(source)
        , registryValue(registryValue)
        , writerName(writerName)
        , accepts(accepts)
        , disclosure(disclosure)
    {
    }

    // The reader's name, which is also the property or invokable QML reads it by.
    const char* name;
    ReadRecipe reader;
    WriteRecipe writer;
    // Null for a key at the top level of the file.
    const QString* group;
    const QString* key;
    // The provider's getter answers when set; else the literal.
    ProviderGetter provider;
    Literal literal;
    // Null for a preference whose writer announces nothing.
    ChangeSignal changed;
    ProviderSource source;
    // Of a registry-sourced preference: the installer's value the provider copies; when the registry lacks it,
    // the provider's answer is a built-in one.
    const QString* registryValue;
    // Null for the writer named "set" and the name with its first letter capitalised.
    const char* writerName;
    // Of a guarded reader: a stored value it does not accept answers as an absent one. Null: every value.
    Accepts accepts;
    Disclosure disclosure;
};

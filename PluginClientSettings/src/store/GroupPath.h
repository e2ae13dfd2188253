#pragma once

#include <QString>
#include <QVector>

// The prefix that QSettings puts before a key from the groups and arrays opened
// on it, formed exactly as Qt forms it: the store keeps its groups here, so that
// its QSettings stays at the top level and every key it hands Qt is whole.
class GroupPath
{
public:
    void beginGroup(const QString& prefix);
    void endGroup();
    // Opens an array; sizeToGuess: its size is the highest index written, set when it ends.
    void beginArray(const QString& prefix, bool sizeToGuess);
    void setArrayIndex(int i);
    // Closes the array; its "size" key and the size to store there when it was opened to be guessed, else an
    // empty key.
    QString endArray(int* guessedSize);

    // The groups as QSettings::group() tells them: no trailing slash.
    QString group() const;
    // key inside the groups; empty where key names nothing (empty, or slashes only).
    QString keyFor(const QString& key) const;
    // What remove(key) removes: the current group for an empty key, the whole file where that is empty too.
    QString removalFor(const QString& key) const;

    // Qt's form of a key: no leading, trailing or doubled slashes.
    static QString normalized(const QString& key);

private:
    struct Group
    {
        QString name;
        // 0 before the first index of an array, the index plus one after; -1 for a plain group.
        int number = -1;
        // The size guessed so far; -1 when none is guessed.
        int guessedSize = -1;

        QString text() const;
    };

    void push(const Group& group);
    Group pop();

    QVector<Group> m_groups;
    QString m_prefix;
};

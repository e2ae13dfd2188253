#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// What Qt answered for the whole keys one store read, kept while the answer
// generation stands (QtAnswerGeneration): the store answers a repeated read
// from here instead of searching Qt's map of every key in the file again.
class QtAnswerMemo
{
public:
    struct Answer
    {
        bool found = false;
        QVariant value;
    };

    // Qt's answer for key, or null when Qt has not been asked for it since the generation last moved.
    const Answer* find(const QString& key);
    // Keeps Qt's answer for key, asked once the generation was asked (taken before Qt was asked).
    const Answer& remember(const QString& key, const Answer& answer, quint64 asked);

private:
    QHash<QString, Answer> m_answers;
    quint64 m_generation = 0;
};

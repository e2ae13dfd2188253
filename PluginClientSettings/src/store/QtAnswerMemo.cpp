#include "store/QtAnswerMemo.h"

#include "store/QtAnswerGeneration.h"

const QtAnswerMemo::Answer* QtAnswerMemo::find(const QString& key)
{
    const quint64 now = QtAnswerGeneration::current();
    if (now != m_generation) {
        m_answers.clear();
        m_generation = now;
        return nullptr;
    }
    const auto known = m_answers.constFind(key);
    return known == m_answers.constEnd() ? nullptr : &*known;
}

const QtAnswerMemo::Answer& QtAnswerMemo::remember(const QString& key, const Answer& answer, quint64 asked)
{
    // Kept as of the generation before Qt was asked: if Qt's state changed meanwhile, the next find drops it.
    if (asked != m_generation) {
        m_answers.clear();
        m_generation = asked;
    }
    return *m_answers.insert(key, answer);
}

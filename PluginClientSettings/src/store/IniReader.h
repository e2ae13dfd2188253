#pragma once

#include "store/IniText.h"
#include "store/VariantStreamCheck.h"

class QTextCodec;

// One read of an INI file's bytes into an IniParse, made from the previous parse of the same file: the lines
// before and after the changed bytes are taken over and only the lines between are decoded; while no key comes
// from two lines, the previous maps are patched for those lines instead of being built again. A previous parse
// handed over whole is changed in place; one that is only shared is copied where it changes.
class IniReader
{
public:
    IniReader(const QByteArray& content, IniParse previous);
    IniParse run();

    // The key of a key=value line of data, in section ("" or a name with a trailing '/').
    static QString lineKey(const QByteArray& data, const QString& section, const IniLine& line);

private:
    using Verdict = VariantStreamCheck::Verdict;
    struct Decoded {
        QString key;
        QVariant value;
        Verdict verdict = Verdict::Loadable;
    };

    int addSection(const QString& name);
    void findCommonEnds();
    int takePrefix(int& pos, int& section) const;
    int oldLineInSync(int pos, int section) const;
    int scanUntilInSync(int pos, int section);
    bool nextLine(int& pos, int& section);
    QHash<QString, int> removedKeys(int oldMiddleEnd, int* malformedRemoved) const;
    void splice(int oldMiddleEnd);

    QString keyOf(const IniLine& line) const;
    Verdict valueOf(const IniLine& line, QVariant* value) const;
    const Decoded* decodedNew(int line) const;

    bool patchMaps(const QHash<QString, int>& removed, int malformedRemoved);
    bool keysStayUnique(const QHash<QString, int>& removed, const QHash<QString, int>& added) const;
    void rebuildMaps();
    QVector<int> keyLinesInQtOrder() const;
    void place(const QString& key, Verdict verdict, const QVariant& value, const IniLine& line);
    // The same for a key after every key placed so far.
    void placeLast(const QString& key, Verdict verdict, const QVariant& value, const IniLine& line);
    void unplace(const QString& key);
    bool isPlaced(const QString& key) const;

    IniParse m_parse;           // the previous parse until the new lines are spliced in
    QByteArray m_oldContent;
    QVector<IniLine> m_fresh;   // the lines read anew, and what they decode to
    QVector<Decoded> m_decoded;
    QTextCodec* m_codec = nullptr;
    int m_prefix = 0;
    int m_suffix = 0;
    int m_shift = 0;
    int m_oldMiddleBegin = 0;
    int m_firstNew = 0;
};

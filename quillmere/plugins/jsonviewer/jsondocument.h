#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <vector>

// The text of a JSON document, checked once when it is loaded. Values are spans of that text:
// the children of a container are found by parsing its span when they are asked for, and
// scalars are decoded only when they are shown, so numbers keep the digits they were
// written with.
class JsonDocument
{
    Q_DECLARE_TR_FUNCTIONS(JsonDocument)

public:
    enum class Type : quint8 { Null, Bool, Number, String, Array, Object };

    struct Span
    {
        qint64 offset = 0;
        qint64 length = 0;
    };
    // Kept small: a tree holds one per row it has made.
    struct Member
    {
        qint64 keyOffset = 0;
        qint64 valueOffset = 0;
        qint64 valueLength = 0;
        qint32 keyLength = -1; // inside the quotes; -1 for array elements
        Type type = Type::Null;
        Span key() const { return {keyOffset, keyLength}; }
        Span value() const { return {valueOffset, valueLength}; }
    };

    // Takes the text followed by padding() zero bytes; `size` is the length of the text.
    // Returns an error message, empty when the document is valid JSON.
    QString load(QByteArray bytes, qsizetype size);
    void clear();
    static qsizetype padding();
    static int maxDepth();

    bool isLoaded() const { return m_size > 0; }
    Member root() const { return m_root; }
    qint64 size() const { return m_size; }
    const char *data() const { return m_bytes.constData(); }

    // The members of an array or object, in document order.
    std::vector<Member> children(const Member &container) const;
    qint64 childCount(const Member &container) const;
    bool isEmptyContainer(const Member &container) const;

    QByteArray raw(const Span &span) const;
    // The text of a string (its span inside the quotes) with escapes decoded; at most
    // maxLength characters when that is not negative.
    QString decodeString(const Span &span, qsizetype maxLength = -1) const;

private:
    QByteArray m_bytes;
    qint64 m_size = 0;
    Member m_root;
};

#pragma once
// A forward reader over JSON text that accepts only what QJsonDocument surely reads the same way: strict
// JSON, strict UTF-8, no surrogate, NUL or noncharacter escapes, no deep nesting, finite numbers. The
// catalog cache reads its products through it without building a QJsonDocument; whatever it refuses is
// read the old way, so refusing is always safe.
#include <QByteArrayView>
#include <QString>

namespace tamrik {

class StrictJsonReader
{
public:
    explicit StrictJsonReader(QByteArrayView text) : _at(text.data()), _begin(text.data()), _end(text.end()) {}

    // The next character after blanks, or 0 at the end; what the next value is: '{', '[', '"', 't', 'f',
    // 'n', or '-'/a digit.
    char peek()
    {
        _skipBlanks();
        return _at < _end ? *_at : 0;
    }
    // Takes the next character after blanks when it is c.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++_at;
        return true;
    }
    // Only blanks are left.
    bool atEnd()
    {
        _skipBlanks();
        return _at == _end;
    }
    // Offset of the next unread byte.
    qsizetype offset() const { return _at - _begin; }

    // Each reads one value of its kind; false when the next value is not one or is not strict JSON.
    bool readString(QString &out);
    // A string without escapes, as its bytes (object keys).
    bool readPlainString(QByteArrayView &out);
    bool readNumber(double &out);
    bool readBool(bool &out);
    bool readNull();
    // Takes an empty array; anything else stays unread.
    bool takeEmptyArray();
    // An object whose keys have no escapes: readValue(key) reads each member's value and answers whether it
    // could.
    template <typename ReadValue> bool readObject(ReadValue readValue)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QByteArrayView key;
            if (!readPlainString(key) || !take(':') || !readValue(key))
                return false;
        } while (take(','));
        return take('}');
    }
    // Any one value, checked and dropped.
    bool skipValue() { return _skip(0); }
    // How often c occurs in the rest of the text, but no more than once per leastBytes bytes: an upper
    // bound of what is left to read, to reserve room for it at once (a growing list or hash of 20,000
    // entries costs more than reading them).
    qsizetype countAhead(char c, qsizetype leastBytes) const;

private:
    bool _skip(int depth);
    bool _scanString(const char *&contentEnd, bool &escaped);
    static QString _decodeEscaped(const char *from, const char *to);
    void _skipBlanks()
    {
        while (_at < _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t'))
            ++_at;
    }

    const char *_at;
    const char *_begin;
    const char *_end;
};

} // namespace tamrik

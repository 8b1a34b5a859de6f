/*
 * Checks a JSON text once with simdjson's on-demand parser and keeps it as bytes, from which
 * containers are listed and strings decoded on request. load() passes every value through check()
 * before it stores the text; the other methods rely on that pass and on an error just stop early.
 * children() and childCount() each set up a parser of their own over the span of one container, so
 * no parser state is shared between calls. Offsets always count from the start of m_bytes, and the
 * padding behind the text must stay there for these later parses.
 */
#include "jsondocument.h"

#include <simdjson.h>

using namespace simdjson;

namespace {
// The root container counts as level 1: 1024 arrays inside one another are accepted, 1025 are not.
// This also bounds the recursion of check().
constexpr int depthLimit = 1024;

// A parser for a text of that many bytes. Its own depth limit lies above ours: the on-demand
// parser does not check depth itself, check() below does.
bool prepare(ondemand::parser &parser, qint64 bytes)
{
    // Every parse in this file comes through here first, so all of them run with the same depth
    // setting, 1026. The floor of 64 keeps the capacity above zero for an empty text.
    return parser.allocate(size_t(qMax<qint64>(bytes, 64)), size_t(depthLimit + 2)) == SUCCESS;
}

JsonDocument::Type typeOf(ondemand::json_type type)
{
    switch (type) {
    case ondemand::json_type::array:
        return JsonDocument::Type::Array;
    case ondemand::json_type::object:
        return JsonDocument::Type::Object;
    case ondemand::json_type::number:
        return JsonDocument::Type::Number;
    case ondemand::json_type::string:
        return JsonDocument::Type::String;
    case ondemand::json_type::boolean:
        return JsonDocument::Type::Bool;
    default:
        break;
    }
    return JsonDocument::Type::Null;
}

// Length of a scalar token: up to the next delimiter.
qint64 tokenLength(const char *begin, const char *end)
{
    // For a string the length includes both quotes, and a backslash skips the character behind it:
    // "a\"b" gives 6. In an unterminated string p can run past the end, hence the qMin().
    const char *p = begin;
    if (p < end && *p == '"') {
        for (++p; p < end && *p != '"'; ++p) {
            if (*p == '\\')
                ++p;
        }
        return qMin(p + 1, end) - begin;
    }
    // A zero byte ends the token too, since strchr() also finds the terminator of its list.
    while (p < end && !strchr(",]} \t\r\n:", *p) && *p)
        ++p;
    return p - begin;
}

// Whether a token (with the white space that may follow it) is a number by JSON's grammar:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isNumberToken(std::string_view token)
{
    while (!token.empty() && strchr(" \t\r\n", token.back()))
        token.remove_suffix(1);
    const char *p = token.data();
    const char *end = p + token.size();
    // Moves p over a run of digits and tells whether there was at least one, which the grammar
    // asks for in the integer part, the fraction and the exponent.
    auto digits = [&] {
        const char *start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    };
    if (p < end && *p == '-')
        ++p;
    // A leading zero stands alone. For 01 the 1 is left over, p does not reach the end, and the
    // token is refused.
    if (p < end && *p == '0')
        ++p;
    else if (!digits())
        return false;
    if (p < end && *p == '.') {
        ++p;
        if (!digits())
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return false;
    }
    return p == end;
}

// simdjson parses numbers into 64-bit integers or doubles. Integers beyond 64 bits and
// numbers beyond the double range (1e400) are valid JSON all the same; the latter it refuses
// with the error of a malformed number, so the token's grammar decides. Numbers are shown
// as written, never as parsed.
error_code checkNumber(error_code error, std::string_view token)
{
    // 1e400 comes with NUMBER_ERROR but fits the grammar, so it passes; 1.e5 has no digit behind
    // the point and keeps its error.
    if (error == BIGINT_ERROR || (error == NUMBER_ERROR && isNumberToken(token)))
        return SUCCESS;
    return error;
}

// Checks every value below v, so that nothing shown later can be malformed.
error_code check(ondemand::value value, int depth)
{
    // The on-demand parser validates a value when it is read, so each branch reads its value even
    // where the result is dropped. Values have to be read in document order, and the first error
    // ends the whole walk.
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return error;
    switch (type) {
    case ondemand::json_type::array: {
        // Tested for containers only: a scalar inside the deepest allowed array is still accepted.
        if (depth > depthLimit)
            return DEPTH_ERROR;
        ondemand::array array;
        if (auto error = value.get_array().get(array))
            return error;
        for (auto element : array) {
            ondemand::value child;
            if (auto error = element.get(child))
                return error;
            if (auto error = check(child, depth + 1))
                return error;
        }
        return SUCCESS;
    }
    case ondemand::json_type::object: {
        if (depth > depthLimit)
            return DEPTH_ERROR;
        ondemand::object object;
        if (auto error = value.get_object().get(object))
            return error;
        for (auto field : object) {
            std::string_view key;
            // Unescaping checks the escapes in the key. children() later takes the raw key without
            // looking at them, and decodeString() relies on their being well formed.
            if (auto error = field.unescaped_key().get(key))
                return error;
            ondemand::value child;
            if (auto error = field.value().get(child))
                return error;
            if (auto error = check(child, depth + 1))
                return error;
        }
        return SUCCESS;
    }
    case ondemand::json_type::number:
        return checkNumber(value.get_number().error(), value.raw_json_token());
    case ondemand::json_type::string:
        return value.get_string().error();
    case ondemand::json_type::boolean:
        return value.get_bool().error();
    case ondemand::json_type::null: {
        // is_null() can answer without an error and still say no; that counts as malformed as
        // well.
        bool null = false;
        if (auto error = value.is_null().get(null))
            return error;
        return null ? SUCCESS : INCORRECT_TYPE;
    }
    default:
        break;
    }
    return TAPE_ERROR;
}

// `end` is the end of the document's text.
error_code checkDocument(ondemand::document &document, const char *end)
{
    ondemand::json_type type;
    if (auto error = document.type().get(type))
        return error;
    // simdjson does not hand out a scalar root as a value, so only containers can go to check().
    // Scalars are read from the document itself.
    if (type == ondemand::json_type::array || type == ondemand::json_type::object) {
        ondemand::value value;
        if (auto error = document.get_value().get(value))
            return error;
        if (auto error = check(value, 1))
            return error;
    } else {
        error_code error = SUCCESS;
        switch (type) {
        case ondemand::json_type::number:
            error = document.get_number().error();
            if (error) {
                // A refused number is not consumed: it must reach to the end of the text.
                std::string_view token;
                if (document.raw_json_token().get(token) == SUCCESS
                    && checkNumber(error, token) == SUCCESS) {
                    // The token includes white space up to the next token. A text of just 1e400
                    // and a line break reaches the end; in "1e400 2" the token stops before the 2,
                    // which is trailing content.
                    return token.data() + token.size() == end ? SUCCESS : TRAILING_CONTENT;
                }
            }
            break;
        case ondemand::json_type::string:
            error = document.get_string().error();
            break;
        case ondemand::json_type::boolean:
            error = document.get_bool().error();
            break;
        default: {
            bool null = false;
            error = document.is_null().get(null);
            if (!error && !null)
                error = INCORRECT_TYPE;
        }
        }
        if (error)
            return error;
    }
    // Reading the root does not look at what follows it, so a text such as "[1] 2" is caught only
    // here.
    return document.at_end() ? SUCCESS : TRAILING_CONTENT;
}
} // namespace

qsizetype JsonDocument::padding()
{
    // simdjson reads in whole blocks and may touch bytes behind the text, so the buffer given to
    // load() must be longer than the text by this much.
    return SIMDJSON_PADDING;
}

int JsonDocument::maxDepth()
{
    return depthLimit;
}

void JsonDocument::clear()
{
    m_bytes = {};
    m_size = 0;
    m_root = {};
}

QString JsonDocument::load(QByteArray bytes, qsizetype size)
{
    // Clearing first and storing last means that a failed load leaves an empty document, not the
    // previous one.
    clear();
    Q_ASSERT(bytes.size() >= size + padding());
    ondemand::parser parser;
    if (!prepare(parser, size))
        return tr("Invalid JSON: %1").arg(QString::fromUtf8(error_message(MEMALLOC)));
    const char *base = bytes.constData();
    ondemand::document document;
    error_code error = parser.iterate(padded_string_view(base, size_t(size), size_t(bytes.size())))
                               .get(document);
    // The document can be asked for its current location only if iterate() has produced it.
    const bool iterated = !error;
    if (iterated)
        error = checkDocument(document, base + size);
    if (error) {
        if (error == DEPTH_ERROR)
            return tr("The JSON document is nested deeper than %1 levels.").arg(depthLimit);
        // Stays -1 when no position is known. When current_location() fails, the parser has run
        // off the end, so the length of the text is reported instead.
        qint64 offset = -1;
        const char *location = nullptr;
        if (error == INCOMPLETE_ARRAY_OR_OBJECT || error == UNCLOSED_STRING)
            offset = size; // found missing at the end
        else if (iterated && document.current_location().get(location) == SUCCESS && location)
            offset = location - base;
        else if (iterated)
            offset = size;
        else if (error == EMPTY)
            offset = 0;
        if (offset < 0) // the first pass over the whole text found it
            return tr("Invalid JSON: %1").arg(QString::fromUtf8(error_message(error)));
        return tr("Invalid JSON at offset %1: %2")
                .arg(offset)
                .arg(QString::fromUtf8(error_message(error)));
    }

    // The root value's span, from its first token to the end of the text.
    qint64 begin = 0;
    while (begin < size && strchr(" \t\r\n", base[begin]))
        ++begin;
    qint64 end = size;
    while (end > begin && strchr(" \t\r\n", base[end - 1]))
        --end;
    // For "  [1, 2]" with a line break behind it, begin is 2, end is 8 and the length 6. A text
    // without any token has already failed with EMPTY, so base[begin] is a real character, and
    // after the check it is enough to tell the type.
    m_root.valueOffset = begin;
    m_root.valueLength = end - begin;
    m_root.keyLength = -1;
    switch (base[begin]) {
    case '[':
        m_root.type = Type::Array;
        break;
    case '{':
        m_root.type = Type::Object;
        break;
    case '"':
        m_root.type = Type::String;
        break;
    case 't':
    case 'f':
        m_root.type = Type::Bool;
        break;
    case 'n':
        m_root.type = Type::Null;
        break;
    default:
        m_root.type = Type::Number;
    }
    m_bytes = std::move(bytes);
    m_size = size;
    return {};
}

std::vector<JsonDocument::Member> JsonDocument::children(const Member &container) const
{
    // Takes a member of this same document, as its offsets count from m_bytes. The parser indexes
    // the whole span before the first child is read, so a call costs time by the container's
    // length, not by its number of children. If parsing stops early, the members found so far are
    // returned.
    std::vector<Member> members;
    if (container.type != Type::Array && container.type != Type::Object)
        return members;
    const char *base = m_bytes.constData();
    const char *end = base + m_size;
    ondemand::parser parser;
    if (!prepare(parser, container.valueLength))
        return {};
    ondemand::document document;
    const char *start = base + container.valueOffset;
    // The capacity runs from the start of the container to the end of the buffer. Behind the span
    // lies either more text or the padding, so nothing has to be copied: at offset 100 of a
    // 1064-byte buffer it is 964.
    if (parser.iterate(padded_string_view(start, size_t(container.valueLength),
                                          size_t(m_bytes.size() - container.valueOffset)))
                .get(document))
        return members;

    // Appends one member; false tells the loops below to stop.
    auto add = [&](Span key, ondemand::value value) {
        Member member;
        member.keyOffset = key.offset;
        member.keyLength = qint32(key.length);
        ondemand::json_type type;
        if (value.type().get(type))
            return false;
        member.type = typeOf(type);
        // The start of the token is taken before raw_json() moves the parser past the container.
        const char *token = value.raw_json_token().data();
        member.valueOffset = token - base;
        if (member.type == Type::Array || member.type == Type::Object) {
            std::string_view raw;
            if (value.raw_json().get(raw))
                return false;
            // raw_json() ends at the closing bracket.
            member.valueLength = qint64(raw.data() + raw.size() - token);
        } else {
            // The raw token may carry blanks behind the scalar, so its length is measured afresh:
            // for the first element of "[12 , 3]" it is 2.
            member.valueLength = tokenLength(token, end);
        }
        members.push_back(member);
        return true;
    };

    if (container.type == Type::Array) {
        ondemand::array array;
        if (document.get_array().get(array))
            return members;
        for (auto element : array) {
            ondemand::value value;
            if (element.get(value) || !add({0, -1}, value))
                break;
        }
    } else {
        ondemand::object object;
        if (document.get_object().get(object))
            return members;
        for (auto field : object) {
            ondemand::raw_json_string key;
            ondemand::value value;
            if (field.key().get(key) || field.value().get(value))
                break;
            // raw() points just behind the opening quote. Stepping back one lets tokenLength() see
            // a string, and taking off 2 removes both quotes: "id" measures 4 and gives 2.
            const char *keyText = key.raw();
            const qint64 keyLength = tokenLength(keyText - 1, end) - 2;
            if (!add({keyText - base, keyLength}, value))
                break;
        }
    }
    return members;
}

qint64 JsonDocument::childCount(const Member &container) const
{
    // isEmptyContainer() also says yes to a scalar, so neither case needs a parser.
    if (isEmptyContainer(container))
        return 0;
    if (container.type != Type::Array && container.type != Type::Object)
        return 0;
    const char *base = m_bytes.constData();
    ondemand::parser parser;
    if (!prepare(parser, container.valueLength))
        return {};
    ondemand::document document;
    const char *start = base + container.valueOffset;
    if (parser.iterate(padded_string_view(start, size_t(container.valueLength),
                                          size_t(m_bytes.size() - container.valueOffset)))
                .get(document))
        return 0;
    // Counting walks the container without making a Member for each child. An error gives 0.
    size_t count = 0;
    if (container.type == Type::Array) {
        ondemand::array array;
        if (document.get_array().get(array) || array.count_elements().get(count))
            return 0;
    } else {
        ondemand::object object;
        if (document.get_object().get(object) || object.count_fields().get(count))
            return 0;
    }
    return qint64(count);
}

bool JsonDocument::isEmptyContainer(const Member &container) const
{
    if (container.type != Type::Array && container.type != Type::Object)
        return true;
    // Looks at the first byte behind the bracket that is not blank, without parsing: "[ ]" is
    // empty, "[0]" is not. The extra test of *p is needed because strchr() also matches a zero
    // byte.
    const char *p = m_bytes.constData() + container.valueOffset + 1;
    const char *end = m_bytes.constData() + container.valueOffset + container.valueLength;
    while (p < end && strchr(" \t\r\n", *p) && *p)
        ++p;
    return p >= end || *p == ']' || *p == '}';
}

QByteArray JsonDocument::raw(const Span &span) const
{
    // Array elements have a key length of -1, and QByteArray would take a negative length to mean
    // "up to the next zero byte".
    if (span.length < 0)
        return {};
    return QByteArray(m_bytes.constData() + span.offset, span.length);
}

QString JsonDocument::decodeString(const Span &span, qsizetype maxLength) const
{
    if (span.length <= 0)
        return {};
    const char *p = m_bytes.constData() + span.offset;
    const char *end = p + span.length;
    QString text;
    text.reserve(maxLength >= 0 ? qMin<qsizetype>(maxLength, span.length) : span.length);
    // Expects four hex digits, which the check at load time has made sure of. Setting bit 0x20
    // turns capitals into small letters, so E gives 14 and 00E9 becomes 0xE9.
    auto hex4 = [](const char *h) {
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = h[i];
            value = char16_t(value << 4
                             | (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10));
        }
        return value;
    };
    // Each turn takes either one run without escapes or one escape, so the limit is looked at
    // again after every escape.
    while (p < end && (maxLength < 0 || text.size() < maxLength)) {
        // A run without escapes is decoded as one piece, whole characters only.
        const char *run = p;
        // Room is counted in UTF-16 units. Without a limit the span's length is enough, as each
        // unit takes at least one byte. With room for 1, a four-byte character is still taken
        // whole and adds 2 units.
        qsizetype room = maxLength < 0 ? span.length : maxLength - text.size();
        while (p < end && *p != '\\' && room > 0) {
            const uchar lead = uchar(*p);
            // The lead byte gives the length of the character, for example 3 for 0xE2. This works
            // because a run starts at a character's first byte.
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            room -= length == 4 ? 2 : 1; // a surrogate pair
            p += length;
        }
        p = qMin(p, end);
        if (p > run) {
            text.append(QString::fromUtf8(run, p - run));
            continue;
        }
        if (p + 1 >= end)
            break;
        const char c = p[1];
        p += 2;
        switch (c) {
        case 'b': text.append(u'\b'); break;
        case 'f': text.append(u'\f'); break;
        case 'n': text.append(u'\n'); break;
        case 'r': text.append(u'\r'); break;
        case 't': text.append(u'\t'); break;
        case 'u':
            if (end - p >= 4) {
                // A surrogate pair written as two escapes is appended one half at a time; the
                // halves form one character once they stand side by side.
                text.append(QChar(hex4(p)));
                p += 4;
            }
            break;
        default: text.append(QLatin1Char(c)); break; // " \ /
        }
    }
    return text;
}

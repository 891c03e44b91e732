/*
 * Serialises a small JSON tree of strings, objects and arrays to compact text, with no spaces.
 * object() and array() set the kind; add and append grow a container and refuse the wrong kind.
 * toJson calls write, which recurses through members and items in the order they were inserted.
 * writeString emits every string, member names included.
 */
#include "platform/OrderedJson.h"

#include <stdexcept>

// The default kind is String, so this constructor also makes the empty string "" when given no
// text.
OrderedJson::OrderedJson(const QString &text) : m_text(text) {}

OrderedJson OrderedJson::object()
{
    OrderedJson value;
    value.m_kind = Kind::Object;
    return value;
}

OrderedJson OrderedJson::array()
{
    OrderedJson value;
    value.m_kind = Kind::Array;
    return value;
}

OrderedJson &OrderedJson::add(const QString &name, const OrderedJson &value)
{
    // Adding to a string or array is a logic error and throws; the value is left unchanged.
    if (m_kind != Kind::Object)
        throw std::logic_error("OrderedJson::add on a value that is not an object");
    m_members.append({name, value});
    return *this;
}

OrderedJson &OrderedJson::append(const OrderedJson &value)
{
    if (m_kind != Kind::Array)
        throw std::logic_error("OrderedJson::append on a value that is not an array");
    m_items.append(value);
    return *this;
}

QByteArray OrderedJson::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

// Recurses into nested values. A member or item is stored as a value, so adding the same value
// twice writes it twice.
void OrderedJson::write(QByteArray &out) const
{
    switch (m_kind) {
    case Kind::String:
        writeString(out, m_text);
        break;
    case Kind::Object:
        out += '{';
        // Commas go before every entry except the first, so an empty object writes {}.
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (i)
                out += ',';
            writeString(out, m_members[i].first);
            out += ':';
            m_members[i].second.write(out);
        }
        out += '}';
        break;
    case Kind::Array:
        out += '[';
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (i)
                out += ',';
            m_items[i].write(out);
        }
        out += ']';
        break;
    }
}

void OrderedJson::writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are negative as char and fall to default, where u
        // is 0x80 or more, so they are copied unchanged.
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

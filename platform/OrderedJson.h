#pragma once
// A JSON value that keeps the members of its objects in the order they were
// added (QJsonObject sorts them by name), written as compact UTF-8 text.
// Peers that read a body by position, and people who compare bodies by eye,
// get the order the code gives.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <utility>

class OrderedJson {
public:
    enum class Kind { String, Object, Array };

    /// A JSON string.
    OrderedJson(const QString &text = QString());
    static OrderedJson object();
    static OrderedJson array();

    Kind kind() const { return m_kind; }

    /// Adds a member at the end of an object.
    OrderedJson &add(const QString &name, const OrderedJson &value);
    /// Adds an element at the end of an array.
    OrderedJson &append(const OrderedJson &value);

    QByteArray toJson() const;

private:
    void write(QByteArray &out) const;
    static void writeString(QByteArray &out, const QString &text);

    Kind m_kind = Kind::String;
    QString m_text;
    QVector<std::pair<QString, OrderedJson>> m_members;
    QVector<OrderedJson> m_items;
};

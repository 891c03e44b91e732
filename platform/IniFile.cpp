#include "platform/IniFile.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly))
        parse(f.readAll());
}

IniFile IniFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    IniFile ini;
    ini.m_path = path;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) // a UTF-8 mark: take the text as UTF-8
        data = Cp1252::encode(QString::fromUtf8(data.mid(3)));
    m_eol = data.contains("\r\n") || !data.contains('\n') ? QByteArray("\r\n") : QByteArray("\n");
    const QList<QByteArray> raw = data.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == raw.size() - 1 && line.isEmpty())
            break; // the text ended with a line end
        m_lines.append(Cp1252::decode(line));
    }
}

bool IniFile::isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    const int close = t.indexOf(']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

QString IniFile::keyOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return QString();
    const int eq = t.indexOf('=');
    if (eq <= 0)
        return QString();
    return t.left(eq).trimmed();
}

int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i]))
            break;
        const QString k = keyOf(m_lines[i]);
        if (!k.isEmpty() && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    const QString &line = m_lines[k];
    QString value = line.mid(line.indexOf('=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    int base = 10;
    bool negative = false;
    if (t.startsWith('-') || t.startsWith('+')) {
        negative = t.startsWith('-');
        t = t.mid(1);
    }
    if (t.startsWith("0x", Qt::CaseInsensitive) && t.size() > 2) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith('$') && t.size() > 1) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(base == 16 ? (c.isDigit() || QString("abcdefABCDEF").contains(c)) : c.isDigit()))
            return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -v : v;
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        *value = static_cast<int>(static_cast<quint32>(v)); // hexadecimal fills all 32 bits
        return true;
    }
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = static_cast<int>(signedValue);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    return parseInteger(readString(section, key, QString()), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append('[' + section + ']');
        m_lines.append(entry);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString &old = m_lines[k];
        m_lines[k] = old.left(old.indexOf('=')).trimmed() + '=' + value; // keep the key's spelling
        return;
    }
    // After the last non-blank line of the section.
    int last = s;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            last = i;
    m_lines.insert(last + 1, entry);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const QString &l : m_lines)
        if (isSectionLine(l, &name))
            out << name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const QString k = keyOf(m_lines[i]);
        if (!k.isEmpty())
            out << k;
    }
    return out;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    for (const QString &l : m_lines) {
        out += Cp1252::encode(l);
        out += m_eol;
    }
    return out;
}

void IniFile::save() const
{
    QSaveFile f(m_path);
    // Unbuffered, so a short write (a full disk) is seen before the rename.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, f.errorString()));
    if (m_ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, f.errorString()));
    }
    if (!f.commit())
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, f.errorString()));
}

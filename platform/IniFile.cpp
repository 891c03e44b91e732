/*
 * Keeps an INI file as its list of text lines and edits those lines in place, so untouched lines,
 * comments and blank lines survive a save unchanged. Parsing records the encoding, byte-order mark
 * and line ending, and `toBytes` writes the file back the same way. Lookups scan the lines
 * case-insensitively: first the section header, then keys up to the next header. `save` writes
 * through QSaveFile, so the file is replaced only when the whole write succeeds.
 */
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    const QFileInfo info(path);
    // A missing file gives an empty line list with the path kept, so a later `save` creates it.
    if (!info.exists())
        return;
    QFile f(path);
    if (info.isDir())
        throw IniFileError(QStringLiteral("Cannot read the file %1: it is a folder").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw IniFileError(QStringLiteral("Cannot read the file %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw IniFileError(QStringLiteral("Cannot read the file %1: %2").arg(path, f.errorString()));
    parse(bytes);
}

IniFile IniFile::fromBytes(const QByteArray &bytes, const QString &path)
{
    IniFile ini;
    ini.m_path = path;
    ini.parse(bytes);
    return ini;
}

namespace {

// UTF-16 without a byte-order mark: most ASCII text has a zero byte in every
// other place, on the odd places for little endian, the even ones for big.
bool looksLikeUtf16(const QByteArray &data, bool *littleEndian)
{
    // An odd size or no zero byte at all rules UTF-16 out at once.
    if (data.size() < 2 || data.size() % 2 != 0 || !data.contains('\0'))
        return false;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        evenZeros += data[i] == '\0';
        oddZeros += data[i + 1] == '\0';
    }
    const qsizetype pairs = data.size() / 2;
    // Example: "a=1" in little-endian UTF-16 is 61 00 3D 00 31 00, which has 3 pairs, oddZeros 3
    // and evenZeros 0; 6 > 3 and 0 < 3, so it is little endian.
    if (oddZeros * 2 > pairs && evenZeros * 4 < pairs) {
        *littleEndian = true;
        return true;
    }
    if (evenZeros * 2 > pairs && oddZeros * 4 < pairs) {
        *littleEndian = false;
        return true;
    }
    return false;
}

} // namespace

// Any previous lines are dropped; the lines are rebuilt from the bytes given.
void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    QString text;
    bool little = true;
    auto decodeWith = [&](QStringConverter::Encoding enc, const QByteArray &data) {
        QStringDecoder decoder(enc, QStringConverter::Flag::Stateless);
        text = decoder(data);
        if (decoder.hasError())
            throw IniFileError(QStringLiteral("Cannot read the file %1: it is not valid %2 text")
                                   .arg(m_path, enc == QStringConverter::Utf8 ? QStringLiteral("UTF-8")
                                                                              : QStringLiteral("UTF-16")));
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8Bom;
        m_bom = true;
        decodeWith(QStringConverter::Utf8, bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        little = bytes.startsWith("\xFF\xFE");
        m_encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_bom = true;
        // UTF-16 needs whole code units, so an odd byte count is refused before decoding.
        if (bytes.size() % 2 != 0)
            throw IniFileError(QStringLiteral("Cannot read the file %1: it is not valid UTF-16 text").arg(m_path));
        decodeWith(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes.mid(2));
    } else if (looksLikeUtf16(bytes, &little)) {
        m_encoding = little ? Encoding::Utf16LE : Encoding::Utf16BE;
        decodeWith(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes);
    } else {
        // Anything that is not UTF-8 with a BOM or UTF-16 is read as Windows-1252.
        m_encoding = Encoding::Ansi;
        text = Cp1252::decode(bytes);
    }
    // Keeps CRLF if any CRLF is present or if the text has no line end at all; "a=1\nb=2\n" keeps
    // LF.
    m_eol = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n')) ? QByteArray("\r\n")
                                                                                      : QByteArray("\n");
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", which gives the two lines a and
        // b.
        if (i == raw.size() - 1 && line.isEmpty())
            break; // the text ended with a line end
        m_lines.append(line);
    }
}

// Example: "[Main] ; note" gives the name "Main", anything after ']' is ignored, and "[Main" is
// not a section.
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

// Blank lines, ';' comments, and lines whose '=' is missing or first give no key; for example "=x"
// has none.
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

// When a section name appears more than once, the first one wins for every lookup and write.
int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The scan stops at the next section header, so keys are local to their section; the first
// matching key wins.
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
    // The value is everything after the first '=', so "a=b=c" reads as "b=c".
    return valueOf(line.mid(line.indexOf('=') + 1));
}

QString IniFile::valueOf(const QString &raw)
{
    QString value = raw.trimmed();
    // Strips one pair of matching outer quotes: "\"a b\"" gives a b, while "\"a'" is kept as
    // written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// Whether `writeString` followed by `readString` would give this exact value back.
bool IniFile::holdsExactly(const QString &value) const
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) || value.contains(QChar(0)))
        return false;
    if (m_encoding == Encoding::Ansi && !Cp1252::canEncode(value))
        return false;
    // Surrounding spaces or matching quotes would be stripped on reading; for example " x" reads
    // back as "x".
    return valueOf(value) == value;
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
    // A hex prefix needs at least one digit after it, so "0x" alone stays decimal and then fails
    // the digit check.
    if (t.startsWith("0x", Qt::CaseInsensitive) && t.size() > 2) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith('$') && t.size() > 1) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty())
        return false;
    // Each character must be a digit of the chosen base, so "0x0x5", " 5" or "1e3" are refused.
    for (QChar c : t)
        if (!(base == 16 ? (c.isDigit() || QString("abcdefABCDEF").contains(c)) : c.isDigit()))
            return false;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -v : v;
    // Non-negative hex up to 32 bits is kept as a bit pattern: "0xFFFFFFFF" gives -1 and
    // "$80000000" gives INT_MIN.
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        *value = static_cast<int>(static_cast<quint32>(v)); // hexadecimal fills all 32 bits
        return true;
    }
    // Decimal and negative values must fit an int: "2147483648" is refused, while "-0x10" gives
    // -16.
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = static_cast<int>(signedValue);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    // A missing key reads as an empty string, which fails to parse and so yields `def`; the same
    // happens with unparsable text.
    return parseInteger(readString(section, key, QString()), &v) ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer is true; text such as "yes" is not an integer and gives `def`.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &text)
{
    // Each run of line breaks becomes one space: "a\r\nb" is written as "a b".
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QString value = text;
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        value.replace(lineBreaks, QStringLiteral(" "));
    const QString entry = key + '=' + value;
    int s = findSection(section);
    if (s < 0) {
        // A new section is separated by one blank line unless the list is empty or already ends
        // blank.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append('[' + section + ']');
        m_lines.append(entry);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString &old = m_lines[k];
        // Everything after the old '=' is replaced, including any text that followed the value.
        m_lines[k] = old.left(old.indexOf('=')).trimmed() + '=' + value; // keep the key's spelling
        return;
    }
    // After the last non-blank line of the section.
    int last = s;
    // Inserting after the last non-blank line keeps the blank lines that separate this section
    // from the next header; in an empty section the entry goes right under the header.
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
    // Every line, the last included, is followed by the recorded line end, so a file without a
    // final line end gains one on save.
    if (m_encoding == Encoding::Ansi) {
        QByteArray out;
        for (const QString &l : m_lines) {
            out += Cp1252::encode(l);
            out += m_eol;
        }
        return out;
    }
    QString text;
    const QString eol = QString::fromLatin1(m_eol);
    for (const QString &l : m_lines)
        text += l + eol;
    const auto enc = m_encoding == Encoding::Utf8Bom   ? QStringConverter::Utf8
                     : m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                       : QStringConverter::Utf16BE;
    // The mark is written only when the file was read with one; BOM-less UTF-16 stays without one.
    QStringEncoder encoder(enc, m_bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

void IniFile::save() const
{
    QSaveFile f(m_path);
    // Unbuffered, so a short write (a full disk) is seen before the rename.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, f.errorString()));
    // Applied to the file being written, so the replaced file carries owner-only permissions.
    if (m_ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = toBytes();
    if (f.write(bytes) != bytes.size()) {
        const QString cause = FileError::cause(f, errno); // before cancelWriting() puts its own text there
        f.cancelWriting();
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, cause));
    }
    // Cleared so a failing commit is not described by an earlier, unrelated errno.
    errno = 0;
    if (!f.commit())
        throw IniFileError(QStringLiteral("Cannot write the file %1: %2").arg(m_path, FileError::cause(f, errno)));
}

#pragma once
// INI files with the rules of the Windows profile API, which the till's own
// programs use on the same files:
//  - section and key names are compared without regard to case;
//  - values are trimmed, and one pair of enclosing quotes is removed on read;
//  - a write replaces a value where it stands, adds a new key after the last
//    entry of its section and a new section at the end of the file; nothing
//    else in the file is touched (comments, order, unknown keys, line ends);
//  - the text is held in the Windows-1252 code page, unless the file starts
//    with a byte-order mark (UTF-8 or UTF-16) or is UTF-16 without one; a
//    file is written back in the encoding it was read in.
// Writes change the file held in memory; `save` writes it to a temporary file
// and renames that over the old one, so a failed save leaves the old file whole.
// A file that exists but cannot be read is an error, never an empty file: a
// later save would otherwise replace it with defaults.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

class IniFileError : public std::runtime_error {
public:
    explicit IniFileError(const QString &message);
};

class IniFile {
public:
    enum class Encoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

    /// Reads `path` when it exists; a missing file is an empty one. Throws
    /// IniFileError naming the file when it exists but cannot be read or
    /// decoded.
    explicit IniFile(const QString &path);

    /// An INI text held in memory (for instance one taken from a database).
    static IniFile fromBytes(const QByteArray &bytes, const QString &path = QString());

    QString fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    /// Decimal, or hexadecimal with the prefix 0x (or $); anything else gives `def`.
    int readInteger(const QString &section, const QString &key, int def) const;
    /// An integer; any number other than 0 is true, text that is no number gives `def`.
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool hasKey(const QString &section, const QString &key) const;

    /// A line break in `value` would end the line and lose the keys after it
    /// at the next read: each run of CR/LF is written as one blank.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    /// True when `value`, written as a key's value, reads back exactly: no
    /// line break or NUL, nothing the reader trims or unquotes, and every
    /// character in the file's encoding.
    bool holdsExactly(const QString &value) const;

    Encoding encoding() const { return m_encoding; }

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    /// Files that hold passwords or tokens are written readable by the owner only.
    void setOwnerOnly(bool ownerOnly) { m_ownerOnly = ownerOnly; }

    /// Writes the whole text atomically; throws IniFileError naming the file.
    void save() const;
    QByteArray toBytes() const;

    /// Parses an integer the way the profile API's readers do.
    static bool parseInteger(const QString &text, int *value);

private:
    IniFile() = default;
    void parse(const QByteArray &bytes);
    int findSection(const QString &section) const;       // line index of the header, -1
    int findKey(int sectionLine, const QString &key) const; // line index, -1
    static QString keyOf(const QString &line);
    /// The value as the reader gives it: trimmed, one pair of quotes removed.
    static QString valueOf(const QString &raw);
    static bool isSectionLine(const QString &line, QString *name = nullptr);

    QString m_path;
    QVector<QString> m_lines; // decoded lines without their line ends
    QByteArray m_eol = "\r\n";
    Encoding m_encoding = Encoding::Ansi;
    bool m_bom = false;
    bool m_ownerOnly = false;
};

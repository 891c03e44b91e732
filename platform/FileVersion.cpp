#include "platform/FileVersion.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#ifndef ZZ_FILE_VERSION
#define ZZ_FILE_VERSION ""
#endif

// The record read by FileVersion::of: a marker, then "FileVersion=" and the
// text up to the next zero byte. Kept in the program even though nothing
// reads it directly.
extern "C" {
__attribute__((used)) const char zz_version_record[] = "\0ZZVERSIONRECORD\0FileVersion=" ZZ_FILE_VERSION "\0";
}

namespace FileVersion {

namespace {

// Built at run time, so the search text itself never matches in the file.
QByteArray marker()
{
    QByteArray name("DROCERNOISREVZZ");
    std::reverse(name.begin(), name.end());
    return QByteArray(1, '\0') + name + QByteArray(1, '\0') + QByteArray("File") + QByteArray("Version=");
}

bool looksLikeVersion(const QByteArray &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]+){0,3}$"));
    return re.match(QString::fromLatin1(text)).hasMatch();
}

} // namespace

QString of(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray needle = marker();
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray block = carry + f.read(1 << 20);
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = block.indexOf(needle, from);
            if (at < 0)
                break;
            const qsizetype start = at + needle.size();
            const qsizetype end = block.indexOf('\0', start);
            if (end < 0)
                break; // the rest arrives with the next block
            const QByteArray value = block.mid(start, end - start).trimmed();
            if (value.isEmpty() || looksLikeVersion(value))
                return QString::fromLatin1(value);
            from = at + 1;
        }
        carry = block.right(needle.size() + 64);
    }
    return QString();
}

QString built()
{
    return QString::fromLatin1(ZZ_FILE_VERSION).trimmed();
}

int compare(const QString &a, const QString &b, bool *ok)
{
    auto parts = [](const QString &v, bool *good) {
        QList<qulonglong> out;
        const QStringList texts = v.trimmed().split(QLatin1Char('.'));
        *good = !v.trimmed().isEmpty();
        for (const QString &t : texts) {
            bool n = false;
            const qulonglong value = t.toULongLong(&n);
            // Only plain digits: no signs, blanks or empty parts.
            if (!n || t.isEmpty() || t.contains(QRegularExpression(QStringLiteral("[^0-9]"))))
                *good = false;
            out << value;
        }
        return out;
    };
    bool okA = false;
    bool okB = false;
    QList<qulonglong> pa = parts(a, &okA);
    QList<qulonglong> pb = parts(b, &okB);
    if (ok)
        *ok = okA && okB;
    if (!okA || !okB)
        return 0;
    while (pa.size() < pb.size())
        pa << 0;
    while (pb.size() < pa.size())
        pb << 0;
    for (int i = 0; i < pa.size(); ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

} // namespace FileVersion

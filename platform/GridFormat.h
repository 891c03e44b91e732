#pragma once
// Display formats of grid columns, written the way the layouts give them:
//  - numbers: "#,##0", "#,##0.00", ",0. kr;-,0. kr", "Samtals : #,##0 kr";
//    "," in the pattern asks for thousands grouping (shown as "."), the digits
//    after "." are the decimals (shown after ","); text around the pattern is
//    kept; sections "positive;negative;zero" as usual; halves round away
//    from zero;
//  - dates: "dd.mm.yyyy", "dd.mm.yyyy hh:nn:ss" ("nn" minutes; "mm" right
//    after "hh" is minutes too).
// An empty format gives the natural form: numbers with "," before decimals,
// dates "dd.mm.yyyy", date-times "dd.mm.yyyy hh:nn:ss".

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace GridFormat {

QString number(double value, const QString &pattern);
/// The natural form of a floating-point value (up to 15 significant digits).
QString naturalNumber(double value);
QString date(const QDate &d, const QString &pattern);
QString dateTime(const QDateTime &dt, const QString &pattern);
/// One run of a date pattern: a run of one letter (of either case) read as
/// a field ("mm" right after "hh" is minutes), other letters, or text.
struct DatePart {
    enum Kind { Day, Month, Year, Hour, Minute, Second, Millisecond, Letters, Text };
    Kind kind;
    int count;    // characters in the run
    QString text; // the run as written
};
/// The runs of a date pattern, in order.
QVector<DatePart> dateParts(const QString &pattern);
/// A date pattern in Qt's notation ("dd.mm.yyyy hh:nn" -> "dd.MM.yyyy HH:mm").
QString qtDatePattern(const QString &pattern);
/// The Excel number format of a number pattern ("#,##0", ",0. kr" -> "#,##0\" kr\"").
QString excelNumberFormat(const QString &pattern);
/// The Excel form of a date pattern ("dd.mm.yyyy hh:nn" -> "dd.mm.yyyy hh:mm").
QString excelDatePattern(const QString &pattern);
/// True when `pattern` is a number pattern (it holds "0" or "#").
bool isNumberPattern(const QString &pattern);
/// A value as plain text, a figure as the database gives it ("2.5", not
/// "2,5"): for a column that shows a number as text (with setColumnTextOf).
QString plainText(const QVariant &value);

} // namespace GridFormat

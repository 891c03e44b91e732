#pragma once
// The booking sheet ("Bókunarblað"): the general-ledger lines of one till
// settlement (Z report) or of a period of whole days over all tills, built
// from `uppgjor`, `uppgjor_greidsla` and the account keys in
// `bokhaldslyklar`. The model only reads the database; the outputs (report,
// PDF, HTML) read a loaded sheet.

#include "platform/DataSet.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <stdexcept>

class DbConnection;
class SqlQuery;

/// A booking sheet that cannot be built (account keys missing, unknown Z
/// report). The message is meant for the user.
class EndOfDayError : public std::runtime_error {
public:
    explicit EndOfDayError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum TReportType { tSingle, tPeriod };

/// One line of the sheet. Only one side carries an amount; a zero amount
/// never makes a line.
class TEndOfDayV1Lines {
public:
    QString ID; // not filled by the model
    QString Text;
    QString AccountKey; // empty on the correction line
    qint64 Debet = 0;   // whole krónur, 0 or positive
    qint64 Kredit = 0;  // whole krónur, 0 or positive
};

class TEndOfDayV1 {
public:
    /// The six first `bokhaldslyklar` rows are the accounts of the sales side.
    static constexpr int RequiredAccountKeys = 6;
    /// Text of the line that carries the settlement's correction of sales.
    static QString correctionText();

    explicit TEndOfDayV1(DbConnection &dbConnection);
    TEndOfDayV1(const TEndOfDayV1 &) = delete;
    TEndOfDayV1 &operator=(const TEndOfDayV1 &) = delete;

    /// The sheet of one Z report (`uppgjor`.`id` = id). Throws EndOfDayError
    /// when the Z report does not exist or `bokhaldslyklar` holds fewer than
    /// six rows, DbError on database errors; the sheet is unchanged then.
    void loadEndOfDayFromID(const QString &id);
    /// The sheet of all Z reports of all tills from the day of `fromDate` to
    /// the day of `toDate`, whole days (time parts are ignored). Throws as
    /// loadEndOfDayFromID (except for a missing Z report: an empty period gives
    /// an empty sheet).
    void loadEndOfDayFromDates(const QDateTime &fromDate, const QDateTime &toDate);

    /// A new in-memory table of the lines: "texti" (string), "lykill"
    /// (string), "debet" (double), "kredit" (double), one row per line in
    /// order. Reports and grids bind to these names.
    DataSet DataSetEndOfDay() const;
    qint64 SumDebet() const;
    qint64 SumKredit() const;

    TReportType ReportType = tSingle;
    QString ID;             // Z number (single sheet)
    QDateTime date;         // time of the Z report (single sheet)
    qint64 CashInDrawerCount = 0; // change money counted, or its sum over the period
    int tillno = 0;         // till number (single sheet)
    QVector<TEndOfDayV1Lines> EndOfDayLines;
    QDateTime DateFrom;     // as passed (period sheet)
    QDateTime DateTo;       // as passed (period sheet)

private:
    struct Totals {
        qint64 vskA = 0, vskB = 0, vskC = 0;
        qint64 giftCertificates = 0, paymentsOnAccount = 0, cashPaidOut = 0;
        qint64 correction = 0, changeMoney = 0;
        /// The amounts of a settlement row (or of their sums, same names).
        static Totals of(const SqlQuery &row);
    };
    struct AccountKey {
        QString lykill;
        QString texti;
        int paymentType = 0;
    };

    QVector<AccountKey> readAccountKeys();
    template <typename CountedPayment>
    QVector<TEndOfDayV1Lines> buildLines(const QVector<AccountKey> &keys, const Totals &totals,
                                         CountedPayment countedPayment) const;

    DbConnection &_dbConnection;
};

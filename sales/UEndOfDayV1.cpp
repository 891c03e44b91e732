#include "sales/UEndOfDayV1.h"

#include "platform/Db.h"
#include "platform/Format.h"

#include <QHash>
#include <cmath>

namespace {

// The six sales-side amounts, in the order their account keys stand in
// `bokhaldslyklar`.
const char *const kAmountColumns[] = {"VskA_samt_mVsk",  "VskB_samt_mVsk", "VskC_samt_mVsk",
                                      "UtgGjafab_upph", "InnbReikn_upph", "PenUrKassa_upph"};

// The payment type to which the counted change money is added.
constexpr int kCashPaymentType = 3;

// The largest whole amount the sheet books: its lines go out as doubles (the
// dataset, the report, the HTML), which hold every whole number only up to
// 2^53. A larger amount is refused, never wrapped or rounded onto the other
// side of the sheet.
constexpr qint64 kLargestAmount = qint64(1) << 53;

[[noreturn]] void refuseAmount(const QString &column, const QString &amount)
{
    throw EndOfDayError(QStringLiteral("Ekki er hægt að gera bókunarblað: upphæðin %1 (%2) er of há til að "
                                       "bóka hana nákvæmlega (mest %3).")
                            .arg(amount, column, Format::amount(double(kLargestAmount))));
}

qint64 checkedAmount(qint64 amount, const QString &column)
{
    if (amount > kLargestAmount || amount < -kLargestAmount)
        refuseAmount(column, Format::amount(double(amount)));
    return amount;
}

// Settlement amounts are whole krónur; a fraction (the columns are DOUBLE) is
// rounded half away from zero.
qint64 wholeKronur(const QVariant &v, const QString &column)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(kLargestAmount))
            refuseAmount(column, v.toString());
        return v.toLongLong();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return checkedAmount(v.toLongLong(), column);
    default:
        break;
    }
    bool ok = false;
    if (v.typeId() != QMetaType::Double) {
        // DECIMAL under the high-precision policy comes as text.
        const qint64 whole = v.toString().toLongLong(&ok);
        if (ok)
            return checkedAmount(whole, column);
    }
    const double d = v.toDouble(&ok);
    if (!ok)
        return 0;
    const double rounded = Format::roundHalfAway(d, 0);
    if (!std::isfinite(rounded) || std::fabs(rounded) > double(kLargestAmount))
        refuseAmount(column, std::isfinite(d) ? Format::amount(d) : v.toString());
    return qint64(rounded);
}

QString amountSelectList(bool summed)
{
    QStringList parts;
    for (const char *c : kAmountColumns) {
        const QString col = QString::fromLatin1(c);
        parts << (summed ? QStringLiteral("SUM(%1) AS SUM_OF_%1") : QStringLiteral("%1 AS SUM_OF_%1")).arg(col);
    }
    return parts.join(QStringLiteral(", "));
}

// Sales amounts are booked as credit when positive, payments as debit; a
// negative amount goes to the other side, a zero amount gives no line.
enum class Side { SalesCredit, PaymentDebit };

void addLine(QVector<TEndOfDayV1Lines> &lines, Side side, const QString &text, const QString &key, qint64 amount)
{
    if (amount == 0)
        return;
    checkedAmount(amount, text);
    TEndOfDayV1Lines line;
    line.Text = text;
    line.AccountKey = key;
    const bool credit = (amount > 0) == (side == Side::SalesCredit);
    (credit ? line.Kredit : line.Debet) = amount > 0 ? amount : -amount;
    lines.append(line);
}

} // namespace

EndOfDayError::EndOfDayError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString TEndOfDayV1::correctionText()
{
    return QStringLiteral("Mismunur til leiðréttingar á sölu");
}

TEndOfDayV1::TEndOfDayV1(DbConnection &dbConnection)
    : _dbConnection(dbConnection)
{
}

QVector<TEndOfDayV1::AccountKey> TEndOfDayV1::readAccountKeys()
{
    // No ORDER BY on purpose: the stored order of the table decides which
    // account each amount is booked to.
    SqlQuery q(_dbConnection, QStringLiteral("SELECT * from bokhaldslyklar"));
    q.exec();
    QVector<AccountKey> keys;
    while (q.next())
        keys.append(AccountKey{q.asString(QStringLiteral("lykill")), q.asString(QStringLiteral("Texti")),
                               q.asInteger(QStringLiteral("greidslu_ID"))});
    // With fewer rows the amounts would land on the wrong accounts.
    if (keys.size() < RequiredAccountKeys)
        throw EndOfDayError(
            QStringLiteral("Ekki er hægt að gera bókunarblað: í töflunni bokhaldslyklar þurfa að vera "
                           "að minnsta kosti %1 bókhaldslyklar (fyrir VSK A, VSK B, VSK C, útgefin gjafabréf, "
                           "innborganir á reikning og greitt úr kassa) en þeir eru %2.")
                .arg(RequiredAccountKeys)
                .arg(keys.size()));
    return keys;
}

TEndOfDayV1::Totals TEndOfDayV1::Totals::of(const SqlQuery &row)
{
    Totals t;
    auto amount = [&row](const char *column) {
        QString name = QLatin1String(column);
        const QVariant value = row.value(name);
        name.remove(QLatin1String("SUM_OF_")); // the table's own column name in a message
        return wholeKronur(value, name);
    };
    t.vskA = amount("SUM_OF_VskA_samt_mVsk");
    t.vskB = amount("SUM_OF_VskB_samt_mVsk");
    t.vskC = amount("SUM_OF_VskC_samt_mVsk");
    t.giftCertificates = amount("SUM_OF_UtgGjafab_upph");
    t.paymentsOnAccount = amount("SUM_OF_InnbReikn_upph");
    t.cashPaidOut = amount("SUM_OF_PenUrKassa_upph");
    t.correction = amount("leidretting");
    t.changeMoney = amount("skiptimynt_talid");
    return t;
}

template <typename CountedPayment>
QVector<TEndOfDayV1Lines> TEndOfDayV1::buildLines(const QVector<AccountKey> &keys, const Totals &t,
                                                  CountedPayment countedPayment) const
{
    QVector<TEndOfDayV1Lines> lines;
    addLine(lines, Side::SalesCredit, keys[0].texti, keys[0].lykill, t.vskA);
    addLine(lines, Side::SalesCredit, keys[1].texti, keys[1].lykill, t.vskB);
    addLine(lines, Side::SalesCredit, keys[2].texti, keys[2].lykill, t.vskC);
    // The correction takes no account key of its own.
    addLine(lines, Side::SalesCredit, correctionText(), QString(), t.correction);
    addLine(lines, Side::SalesCredit, keys[3].texti, keys[3].lykill, t.giftCertificates);
    addLine(lines, Side::SalesCredit, keys[4].texti, keys[4].lykill, t.paymentsOnAccount);
    addLine(lines, Side::SalesCredit, keys[5].texti, keys[5].lykill, t.cashPaidOut);

    for (const AccountKey &key : keys) {
        if (key.paymentType == 0)
            continue;
        qint64 amount = countedPayment(key.paymentType);
        if (key.paymentType == kCashPaymentType)
            amount += t.changeMoney;
        addLine(lines, Side::PaymentDebit, key.texti, key.lykill, amount);
    }
    // The totals go out as doubles too.
    qint64 debit = 0, credit = 0;
    for (const TEndOfDayV1Lines &line : lines) {
        debit = checkedAmount(debit + line.Debet, QStringLiteral("samtölu debet"));
        credit = checkedAmount(credit + line.Kredit, QStringLiteral("samtölu kredit"));
    }
    return lines;
}

void TEndOfDayV1::loadEndOfDayFromID(const QString &id)
{
    const QVector<AccountKey> keys = readAccountKeys();

    SqlQuery z(_dbConnection, QStringLiteral("SELECT %1, date, skiptimynt_talid, leidretting, id, kassi_nr "
                                             "FROM uppgjor WHERE id = :id")
                                  .arg(amountSelectList(false)));
    z.bind(QStringLiteral("id"), id);
    z.exec();
    if (!z.next())
        throw EndOfDayError(QStringLiteral("Uppgjör númer Z%1 fannst ekki.").arg(id));

    const Totals t = Totals::of(z);
    const QString zId = z.asString(QStringLiteral("id"));
    const QDateTime zDate = z.asDateTime(QStringLiteral("date"));
    const int zTill = z.asInteger(QStringLiteral("kassi_nr"));

    auto counted = [this, &zId](int paymentType) -> qint64 {
        SqlQuery p(_dbConnection, QStringLiteral("SELECT Greidsla_talid FROM uppgjor_greidsla "
                                                 "WHERE ZNumer = :ZNumer AND Greidsla_Tegund = :Tegund "
                                                 "ORDER BY id LIMIT 1"));
        p.bind(QStringLiteral("ZNumer"), zId);
        p.bind(QStringLiteral("Tegund"), paymentType);
        p.exec();
        return p.next() ? wholeKronur(p.value(0), QStringLiteral("Greidsla_talid")) : 0;
    };
    QVector<TEndOfDayV1Lines> lines = buildLines(keys, t, counted);

    // Nothing is changed until everything has been read.
    ReportType = tSingle;
    ID = zId;
    date = zDate;
    CashInDrawerCount = t.changeMoney;
    tillno = zTill;
    DateFrom = DateTo = QDateTime();
    EndOfDayLines = std::move(lines);
}

void TEndOfDayV1::loadEndOfDayFromDates(const QDateTime &fromDate, const QDateTime &toDate)
{
    const QVector<AccountKey> keys = readAccountKeys();

    // One pair of whole-day bounds for the totals and the payments alike, so a
    // Z report is never counted in one and not the other.
    const QDateTime from = Format::dayStart(fromDate.date());
    const QDateTime after = Format::dayAfter(toDate.date());

    SqlQuery s(_dbConnection,
               QStringLiteral("SELECT %1, SUM(skiptimynt_talid) AS skiptimynt_talid, SUM(leidretting) AS leidretting "
                              "FROM uppgjor WHERE date >= :fromDate AND date < :toDate")
                   .arg(amountSelectList(true)));
    s.bind(QStringLiteral("fromDate"), from);
    s.bind(QStringLiteral("toDate"), after);
    s.exec();
    const Totals t = s.next() ? Totals::of(s) : Totals{};

    // The counted takings of every payment type in one grouped read (one
    // join per type costs seconds over years of Z reports).
    SqlQuery p(_dbConnection, QStringLiteral("SELECT g.Greidsla_Tegund, SUM(g.Greidsla_talid) AS Greidsla_talid "
                                             "FROM uppgjor_greidsla g JOIN uppgjor u ON u.id = g.ZNumer "
                                             "WHERE u.date >= :fromDate AND u.date < :toDate "
                                             "GROUP BY g.Greidsla_Tegund"));
    p.bind(QStringLiteral("fromDate"), from);
    p.bind(QStringLiteral("toDate"), after);
    p.exec();
    QHash<int, qint64> countedByType;
    while (p.next())
        countedByType.insert(p.asInteger(0), wholeKronur(p.value(1), QStringLiteral("Greidsla_talid")));
    auto counted = [&countedByType](int paymentType) -> qint64 { return countedByType.value(paymentType, 0); };
    QVector<TEndOfDayV1Lines> lines = buildLines(keys, t, counted);

    ReportType = tPeriod;
    ID.clear();
    date = QDateTime();
    tillno = 0;
    DateFrom = fromDate;
    DateTo = toDate;
    CashInDrawerCount = t.changeMoney;
    EndOfDayLines = std::move(lines);
}

DataSet TEndOfDayV1::DataSetEndOfDay() const
{
    DataSet ds;
    ds.addField(QStringLiteral("texti"), QMetaType::QString);
    ds.addField(QStringLiteral("lykill"), QMetaType::QString);
    ds.addField(QStringLiteral("debet"), QMetaType::Double);
    ds.addField(QStringLiteral("kredit"), QMetaType::Double);
    for (const TEndOfDayV1Lines &line : EndOfDayLines)
        ds.appendRow({line.Text, line.AccountKey, static_cast<double>(line.Debet), static_cast<double>(line.Kredit)});
    return ds;
}

qint64 TEndOfDayV1::SumDebet() const
{
    qint64 sum = 0;
    for (const TEndOfDayV1Lines &line : EndOfDayLines)
        sum += line.Debet;
    return sum;
}

qint64 TEndOfDayV1::SumKredit() const
{
    qint64 sum = 0;
    for (const TEndOfDayV1Lines &line : EndOfDayLines)
        sum += line.Kredit;
    return sum;
}

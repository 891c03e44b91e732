/*
 * Writes changes to pending documents. Inserting, updating or deleting a line each runs in one
 * transaction that locks the header row, changes the line, recomputes the header's `sum` and
 * `vsk`, and only then commits. Line updates and deletes go through LoadedRow, which is given the
 * values as read, so a line changed or gone meanwhile is refused through refuseLine. Header edits
 * use LoadedRow on `temp_kvittanir` without a transaction, and the soft delete is a plain update.
 */
#include "sales/UTempInvoiceEdit.h"

#include "platform/Db.h"
#include "platform/LoadedRow.h"

namespace {

// `id` is not listed; AddLine reads it back through lastInsertId after the insert.
const char *const SqlInsertLine =
    "insert into temp_kvittanir_items (kvitt_name, vorunr, voruheiti, verd, afslattur, magn, samtals, vskFlokkur) "
    "values (:kvitt_name, :vorunr, :voruheiti, :verd, :afslattur, :magn, :samtals, :vskFlokkur)";
// `for update` holds the header row until the transaction ends, so it only has effect inside one.
const char *const SqlLockDocument = "select id from temp_kvittanir where id = :id for update";
// The VAT share of each line's gross total: amount × r / (100 + r), r the
// rate of the line's VAT class (a class that is not there counts no VAT).
const char *const SqlTotals =
    "update temp_kvittanir set "
    "sum = (select coalesce(sum(l.samtals), 0) from temp_kvittanir_items l where l.kvitt_name = :id1), "
    "vsk = (select coalesce(sum(l.samtals * v.VSK / (100 + v.VSK)), 0) from temp_kvittanir_items l "
    "join vsk_flokkar v on v.id = l.vskFlokkur where l.kvitt_name = :id2) "
    "where id = :id3";
const char *const SqlMarkDeleted = "update temp_kvittanir set stada = :status where id = :id";

void bindLine(SqlQuery &q, int tempinvoiceID, const TTempInvoiceEdit::Line &line)
{
    q.bind(QStringLiteral("kvitt_name"), tempinvoiceID);
    q.bind(QStringLiteral("vorunr"), line.vorunr);
    q.bind(QStringLiteral("voruheiti"), line.voruheiti);
    q.bind(QStringLiteral("verd"), line.verd);
    q.bind(QStringLiteral("afslattur"), line.afslattur);
    q.bind(QStringLiteral("magn"), line.magn);
    // samtals is always computed here from price, quantity and discount; line.samtals is ignored.
    q.bind(QStringLiteral("samtals"), TTempInvoiceEdit::LineTotal(line));
    q.bind(QStringLiteral("vskFlokkur"), line.vskFlokkur);
}

// samtals is passed separately: readLine hands in the stored total as read, and UpdateLine hands
// in the newly computed one.
ColumnValues lineValues(const TTempInvoiceEdit::Line &line, double samtals)
{
    return {{QStringLiteral("vorunr"), line.vorunr},        {QStringLiteral("voruheiti"), line.voruheiti},
            {QStringLiteral("verd"), line.verd},            {QStringLiteral("afslattur"), line.afslattur},
            {QStringLiteral("magn"), line.magn},            {QStringLiteral("samtals"), samtals},
            {QStringLiteral("vskFlokkur"), line.vskFlokkur}};
}

LoadedRow readLine(int tempinvoiceID, int lineID, const TTempInvoiceEdit::Line &read)
{
    // The key holds the document as well as the line id, and the values as read are remembered as
    // the guard for the later write or removal.
    LoadedRow row(QStringLiteral("temp_kvittanir_items"),
                  {{QStringLiteral("id"), lineID}, {QStringLiteral("kvitt_name"), tempinvoiceID}});
    row.remember(lineValues(read, read.samtals));
    return row;
}

StaleRowError documentGone(int tempinvoiceID)
{
    return StaleRowError(StaleRowError::Reason::Gone,
                         QStringLiteral("Verk nr. %1 er ekki lengur til; því hefur verið eytt. Ekkert var vistað.")
                             .arg(tempinvoiceID));
}

// Every change of a document's lines first takes hold of the document: a
// second editor waits for the first, and a document deleted meanwhile is
// told apart from a line that is gone.
void lockDocument(DbConnection &db, int tempinvoiceID)
{
    SqlQuery doc(db, QString::fromLatin1(SqlLockDocument));
    doc.bind(QStringLiteral("id"), tempinvoiceID);
    doc.exec();
    // No header row means the whole document is gone; this is reported before any line is looked
    // at.
    if (!doc.next())
        throw documentGone(tempinvoiceID);
}

// A line refused: it is gone, or someone else changed it after it was read.
[[noreturn]] void refuseLine(int tempinvoiceID, const TTempInvoiceEdit::Line &read, LoadedRow::Outcome outcome)
{
    // Gone gets its own message; every other failed outcome is reported as Changed.
    if (outcome == LoadedRow::Outcome::Gone)
        throw StaleRowError(StaleRowError::Reason::Gone,
                            QStringLiteral("Línan „%1“ á verki nr. %2 er ekki lengur til; henni hefur verið eytt. "
                                           "Ekkert var vistað.")
                                .arg(read.voruheiti)
                                .arg(tempinvoiceID));
    throw StaleRowError(StaleRowError::Reason::Changed,
                        QStringLiteral("Línan „%1“ á verki nr. %2 hefur breyst síðan verkið var opnað. Ekkert var "
                                       "vistað; línurnar eru sýndar eins og þær eru núna.")
                            .arg(read.voruheiti)
                            .arg(tempinvoiceID));
}

} // namespace

// Example: verd 1000, magn 3 and afslattur 10 give 1000 × 3 × 0.9 = 2700; a discount of 100 gives
// 0.
double TTempInvoiceEdit::LineTotal(const Line &line) { return line.verd * line.magn * (1 - line.afslattur / 100); }

// Each of id1 to id3 is bound on its own, all to the same id. Example: one line with samtals 12400
// in a class of rate 24 adds 12400 to sum and 12400 × 24 / 124 = 2400 to vsk. A document with no
// lines gets 0 for both through coalesce.
void TTempInvoiceEdit::UpdateTotals(DbConnection &db, int tempinvoiceID)
{
    SqlQuery q(db, QString::fromLatin1(SqlTotals));
    q.bind(QStringLiteral("id1"), tempinvoiceID);
    q.bind(QStringLiteral("id2"), tempinvoiceID);
    q.bind(QStringLiteral("id3"), tempinvoiceID);
    q.exec();
}

int TTempInvoiceEdit::AddLine(DbConnection &db, int tempinvoiceID, const Line &line)
{
    // Commit is reached only when every step before it has succeeded.
    DbTransaction transaction(db, DbTransaction::LockWait::Brief);
    lockDocument(db, tempinvoiceID);
    SqlQuery q(db, QString::fromLatin1(SqlInsertLine));
    bindLine(q, tempinvoiceID, line);
    q.exec();
    // Read right after the insert, before UpdateTotals runs another statement on the connection.
    const int id = int(SqlQuery::lastInsertId(db));
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
    return id;
}

void TTempInvoiceEdit::UpdateLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &read, const Line &line)
{
    DbTransaction transaction(db, DbTransaction::LockWait::Brief);
    lockDocument(db, tempinvoiceID);
    // The total follows from price, quantity and discount: its guard refuses
    // a change over any of them changed meanwhile.
    LoadedRow row = readLine(tempinvoiceID, lineID, read);
    // The new total is computed from the new values, while the guard holds the stored total as
    // read.
    const LoadedRow::Result r = row.write(db, lineValues(line, LineTotal(line)));
    if (!r.ok())
        refuseLine(tempinvoiceID, read, r.outcome);
    // Totals are recomputed only after the line write has passed its guard, so a refused change
    // never reaches them.
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
}

void TTempInvoiceEdit::DeleteLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &read)
{
    DbTransaction transaction(db, DbTransaction::LockWait::Brief);
    lockDocument(db, tempinvoiceID);
    LoadedRow row = readLine(tempinvoiceID, lineID, read);
    const LoadedRow::Result r = row.remove(db);
    if (!r.ok())
        refuseLine(tempinvoiceID, read, r.outcome);
    UpdateTotals(db, tempinvoiceID);
    transaction.commit();
}

void TTempInvoiceEdit::UpdateHeader(DbConnection &db, int tempinvoiceID, const QDateTime &readDate,
                                    const QString &readAnnad, const QDateTime &date, const QString &annad)
{
    // Unlike the line changes, this runs without a transaction or a header lock and leaves sum and
    // vsk alone.
    LoadedRow header(QStringLiteral("temp_kvittanir"), {{QStringLiteral("id"), tempinvoiceID}});
    header.remember(QStringLiteral("date"), readDate);
    header.remember(QStringLiteral("annad"), readAnnad);
    const LoadedRow::Result r = header.save(db, {{QStringLiteral("date"), date}, {QStringLiteral("annad"), annad}});
    if (r.outcome == LoadedRow::Outcome::Gone)
        throw documentGone(tempinvoiceID);
    if (r.outcome == LoadedRow::Outcome::Conflict) {
        QStringList changed;
        for (const QString &column : r.conflicting)
            changed << (column == QLatin1String("date") ? QStringLiteral("Dagsetning") : QStringLiteral("Verklýsing"));
        // The conflicting columns are also passed on with the error, for the caller.
        throw StaleRowError(StaleRowError::Reason::Changed,
                            QStringLiteral("Verk nr. %1 hefur breyst síðan það var opnað (breytt: %2). Ekkert var vistað. "
                                           "Opnaðu það aftur og gerðu breytinguna á ný; hún stendur enn á skjánum.")
                                .arg(tempinvoiceID)
                                .arg(changed.join(QStringLiteral(", "))),
                            r.conflicting);
    }
}

void TTempInvoiceEdit::MarkDeleted(DbConnection &db, int tempinvoiceID)
{
    // There is no transaction and no row-count check here, so an unknown id changes nothing and
    // raises no StaleRowError.
    SqlQuery q(db, QString::fromLatin1(SqlMarkDeleted));
    q.bind(QStringLiteral("status"), 1);
    q.bind(QStringLiteral("id"), tempinvoiceID);
    q.exec();
}

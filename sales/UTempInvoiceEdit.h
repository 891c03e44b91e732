#pragma once
// Changes to a pending document (a work order or a service agreement) made
// on the project-hours screens: its lines added, changed and removed, its
// date and description, and its soft delete. A line change and the
// document's stored totals (`sum`, `vsk`) are written in one transaction, so
// the header always matches its lines.
//
// Two people may have the same document open. Every change is made against
// what the editor read: a line or a header value that someone else changed
// meanwhile, or a document or line that is gone, refuses the change with
// StaleRowError (a DbError naming the document) and writes nothing.

#include <QDateTime>
#include <QString>

class DbConnection;

class TTempInvoiceEdit {
public:
    struct Line {
        QString vorunr;
        QString voruheiti;
        double verd = 0;      // unit price including VAT
        double magn = 0;      // quantity; hours for project work
        double afslattur = 0; // discount in percent
        int vskFlokkur = 1;   // VAT class id
        double samtals = 0;   // the stored total of a line as read (a change writes LineTotal)
    };

    /// verd × magn × (1 − afslattur/100).
    static double LineTotal(const Line &line);

    /// Adds a line to document `tempinvoiceID`; returns the line's id.
    /// Throws StaleRowError when the document is gone, DbError otherwise.
    static int AddLine(DbConnection &db, int tempinvoiceID, const Line &line);
    /// Writes what changed from `read` to `line` on line `lineID` of the
    /// document (its total computed anew).
    static void UpdateLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &read, const Line &line);
    /// Removes line `lineID`, as it was read.
    static void DeleteLine(DbConnection &db, int tempinvoiceID, int lineID, const Line &read);
    /// The document's date and description, as read and as they are now on
    /// the screen; only what changed is written.
    static void UpdateHeader(DbConnection &db, int tempinvoiceID, const QDateTime &readDate, const QString &readAnnad,
                             const QDateTime &date, const QString &annad);
    /// Marks the document deleted (`stada` 1); rows are never removed.
    static void MarkDeleted(DbConnection &db, int tempinvoiceID);
    /// Recomputes the document's `sum` and `vsk` from its lines.
    static void UpdateTotals(DbConnection &db, int tempinvoiceID);
};

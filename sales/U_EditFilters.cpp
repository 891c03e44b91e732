/*
 * Stores named grid filters per form key in the filters table and lets a form pick, save, rename
 * and delete them. The SavedFilters functions each run one statement. TSavedFilterPicker ties a
 * PickBox and a DataGrid to one key: it fills the picker, applies the picked filter or clears
 * filtering for the "Enginn Sía" row, and saves the grid's current filter under a typed name.
 * TF_EditFilters lists the key's filters for renaming and deleting. After each write the list is
 * read again, so the picker or grid shows what is stored.
 */
#include "sales/U_EditFilters.h"

#include "platform/DataGrid.h"
#include "platform/Db.h"
#include "platform/Dialogs.h"
#include "platform/FormLoader.h"
#include "platform/GridFilter.h"
#include "platform/PickBox.h"
#include "platform/TextLimits.h"
#include "shell/Unit2.h"

#include <QPushButton>
#include <QShowEvent>

namespace {

// "Enginn Sía" is offered only when the key has a filter of its own: it comes
// from the key's rows, which the union collapses into one. Three parameters
// carry the same key (one name per place it is used).
const char *const SqlPicker =
    "select 0 as id, :formName1 as formName, 'NOFILTER' as Filter, 'Enginn Sía' as FilterDescription "
    "from filters where formName = :formName2 "
    "union "
    "select id, formName, Filter, FilterDescription from filters where formName = :formName3 "
    "order by id";
// Same order by id as the picker; the editor grid shows only the description column.
const char *const SqlList = "select * from filters where formName = :formName order by id";
// The null first value lets the database assign the id; the values follow the table's column
// order.
const char *const SqlInsert = "insert into filters values(null, :formName, :filter, :filterdescription)";
const char *const SqlRename = "update filters set FilterDescription = :filterdescription where id = :id";
const char *const SqlDelete = "delete from filters where id = :id";

// Column shown as the filter's name in the picker and in the delete question.
const QString kDescription = QStringLiteral("FilterDescription");

// Runs the query and copies its rows into a DataSet.
DataSet rowsOf(SqlQuery &q)
{
    q.exec();
    DataSet ds;
    ds.loadFrom(q);
    return ds;
}

/// The name typed for a filter, or an empty text after telling why it cannot be used.
QString checkedName(const QString &typed)
{
    // An empty result means either a blank name or one refused as too long after a warning;
    // callers tell the two apart.
    const QString name = typed.trimmed();
    const qsizetype length = TextLimits::characters(name);
    if (length > SavedFilters::MaxNameLength) {
        Dialogs::warning(QStringLiteral("Nafn síunnar er of langt (%1 stafir, mest %2).")
                             .arg(length)
                             .arg(SavedFilters::MaxNameLength));
        return QString();
    }
    return name;
}

} // namespace

namespace SavedFilters {

DataSet pickerRows(DbConnection &db, const QString &formName)
{
    SqlQuery q(db, QString::fromUtf8(SqlPicker));
    q.bind(QStringLiteral("formName1"), formName);
    q.bind(QStringLiteral("formName2"), formName);
    q.bind(QStringLiteral("formName3"), formName);
    return rowsOf(q);
}

DataSet list(DbConnection &db, const QString &formName)
{
    SqlQuery q(db, QString::fromLatin1(SqlList));
    q.bind(QStringLiteral("formName"), formName);
    return rowsOf(q);
}

int insert(DbConnection &db, const QString &formName, const QString &filter, const QString &description)
{
    SqlQuery q(db, QString::fromLatin1(SqlInsert));
    q.bind(QStringLiteral("formName"), formName);
    q.bind(QStringLiteral("filter"), filter);
    q.bind(QStringLiteral("filterdescription"), description);
    q.exec();
    // The new row's id comes from the connection; FilterButtonSaveClick does not use it.
    return int(SqlQuery::lastInsertId(db));
}

// Matches by id alone; the form key is not checked.
void rename(DbConnection &db, int id, const QString &description)
{
    SqlQuery q(db, QString::fromLatin1(SqlRename));
    q.bind(QStringLiteral("filterdescription"), description);
    q.bind(QStringLiteral("id"), id);
    q.exec();
}

void remove(DbConnection &db, int id)
{
    SqlQuery q(db, QString::fromLatin1(SqlDelete));
    q.bind(QStringLiteral("id"), id);
    q.exec();
}

} // namespace SavedFilters

// ---- TSavedFilterPicker -------------------------------------------------------

TSavedFilterPicker::TSavedFilterPicker(const QString &formName, PickBox *picker, DataGrid *grid, bool selectFirst)
    : m_formName(formName)
    , m_picker(picker)
    , m_grid(grid)
    , m_selectFirst(selectFirst)
{
    m_picker->setListColumns({{kDescription, QStringLiteral("Nafn"), 160}, {QStringLiteral("Filter"), QStringLiteral("Sía")}});
    m_picker->setDropDownWidth(420);
    m_picker->setDropDownResizable(true);
}

void TSavedFilterPicker::UpdateFilterComboBox()
{
    m_rows = SavedFilters::pickerRows(*Form2->LocalDBConnection, m_formName);
    m_picker->setList(m_rows, QStringLiteral("id"), kDescription);
    // Ordering by id puts the id-0 "Enginn Sía" row first whenever the key has filters, so
    // selectFirst picks it.
    if (m_selectFirst && m_rows.rowCount() > 0)
        m_picker->setCurrentRow(0);
}

void TSavedFilterPicker::ClearAllFiltering() { GridFilter::clear(*m_grid); }

void TSavedFilterPicker::ApplyFilterToGrid()
{
    // With nothing picked the grid is left as it is.
    if (m_picker->currentRow() < 0)
        return;
    const QString filter = m_picker->currentValue(QStringLiteral("Filter")).toString();
    // Matches the Filter value of the id-0 row that the picker query adds.
    if (filter == SavedFilters::NoFilter) {
        ClearAllFiltering();
        return;
    }
    // Checked before the grid is touched: a filter that cannot be read leaves
    // the grid as it was, and the stored row as it is.
    const GridFilter::ReadResult read = GridFilter::read(filter, m_grid->columnNames());
    if (!read.ok) {
        Dialogs::warning(QStringLiteral("Ekki er hægt að nota síuna „%1“.\n%2")
                             .arg(m_picker->currentValue(kDescription).toString(), read.error));
        return;
    }
    // Criteria are applied only once the whole filter has been read.
    GridFilter::apply(*m_grid, read.criteria);
}

void TSavedFilterPicker::FilterButtonSaveClick()
{
    // A filter that could not be read back is not stored, nor is a name asked for it.
    const QString filter = GridFilter::save(*m_grid);
    // A non-empty text is the reason the filter is refused, which is shown to the user.
    const QString tooLong = GridFilter::lengthRefusal(filter);
    if (!tooLong.isEmpty()) {
        Dialogs::warning(QStringLiteral("Ekki er hægt að vista síuna.\n%1").arg(tooLong));
        return;
    }
    const QString name = checkedName(Dialogs::inputText(QStringLiteral("Sía"), QStringLiteral("Nafn : ")));
    // A blank or too-long name stores nothing.
    if (name.isEmpty())
        return;
    SavedFilters::insert(*Form2->LocalDBConnection, m_formName, filter, name);
    // Refilled so the new filter is offered at once.
    UpdateFilterComboBox();
}

void TSavedFilterPicker::EditFilters(QWidget *parent)
{
    TF_EditFilters editor(parent);
    // Set before exec so the first show lists this key's filters.
    editor.LookupFormName = m_formName;
    editor.exec();
}

// ---- TF_EditFilters ----------------------------------------------------------

TF_EditFilters::TF_EditFilters(QWidget *parent)
    : QDialog(parent)
{
    FormLoader::load(this, QStringLiteral("U_EditFilters"));
    cxGrid1 = FormLoader::child<DataGrid>(this, "cxGrid1");
    cxButton1 = FormLoader::child<QPushButton>(this, "cxButton1");
    cxButton2 = FormLoader::child<QPushButton>(this, "cxButton2");
    cxGrid1->addColumn(QStringLiteral("filterDescription"), QStringLiteral("Nafn Síu"));
    // Only the name can be edited; the filter text itself is not shown here.
    cxGrid1->setColumnEditor(QStringLiteral("filterDescription"), CellEditor::Text);
    cxGrid1->setColumnAutoWidth(true);
}

TF_EditFilters::~TF_EditFilters() = default;

void TF_EditFilters::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous and repeat shows are skipped, so centring and the first load happen once.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    Dialogs::centre(this);
    initGridFilters();
}

void TF_EditFilters::initGridFilters()
{
    // The focused row number is kept across the reload when it still exists.
    const int keep = cxGrid1->focusedRow();
    m_filters = SavedFilters::list(*Form2->LocalDBConnection, LookupFormName);
    cxGrid1->setDataSet(m_filters);
    if (keep >= 0 && keep < cxGrid1->rowCount())
        cxGrid1->setFocusedRow(keep);
}

void TF_EditFilters::cxGrid1CellEdited(int row, const QString &column, const QVariant &value)
{
    // Edits to other columns are ignored; the column name is compared case-insensitively.
    if (row < 0 || row >= m_filters.rowCount() || column.compare(QStringLiteral("filterDescription"), Qt::CaseInsensitive) != 0)
        return;
    const QString name = checkedName(value.toString());
    if (name.isEmpty()) {
        // A too-long name was already reported by checkedName, so only a blank one warns here;
        // both reload to restore the stored name.
        if (value.toString().trimmed().isEmpty())
            Dialogs::warning(QStringLiteral("Sían verður að hafa nafn."));
        initGridFilters();
        return;
    }
    // The id is read from m_filters before the reload replaces it.
    SavedFilters::rename(*Form2->LocalDBConnection, m_filters.value(row, QStringLiteral("id")).toInt(), name);
    initGridFilters();
}

void TF_EditFilters::cxGrid1DeleteRequested(int row)
{
    if (row < 0 || row >= m_filters.rowCount())
        return;
    // Nothing is deleted unless the user confirms.
    if (!Dialogs::confirm(QStringLiteral("Eyða síunni „%1“?").arg(m_filters.asString(row, kDescription))))
        return;
    SavedFilters::remove(*Form2->LocalDBConnection, m_filters.value(row, QStringLiteral("id")).toInt());
    initGridFilters();
}

// With no focused row the range check in cxGrid1DeleteRequested returns at once.
void TF_EditFilters::cxButton1Click() { cxGrid1DeleteRequested(cxGrid1->focusedRow()); }

void TF_EditFilters::cxButton2Click() { close(); }

/*
 * Offers a text box with an arrow button that opens a popup table of DataSet rows, filtered as the
 * user types; picking a row makes it the current choice. PickListModel shows the chosen fields of
 * m_rows as text, a QSortFilterProxyModel filters them, and the QTableView in the popup frame
 * displays the filtered rows. The choice is held as a source row in m_current, and the edit shows
 * that row's text field or the no-choice text. Event filters on the edit, popup, view and viewport
 * send list keys to the list and other typing to the edit. The popup's Hide event tells a pick
 * apart from a close without a choice.
 */
#include "platform/PickBox.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSizeGrip>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// The rows of the list: the chosen fields of the table as text.

class PickListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Reset signals make every attached view and the filter proxy read the rows and columns again.
    void reset(const DataSet *rows, const QVector<int> &fields, const QStringList &captions)
    {
        beginResetModel();
        m_rows = rows;
        m_fields = fields;
        m_captions = captions;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A null row set gives an empty list; a valid parent gets no children, since the model is
        // flat.
        return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_fields.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        const int field = m_fields[index.column()];
        // A negative field index, from a column naming an unknown field, shows an empty cell.
        return field < 0 ? QVariant() : m_rows->value(index.row(), field).toString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Sections without a caption fall back to the base class's default header text.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_captions.size())
            return m_captions[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    const DataSet *m_rows = nullptr;
    QVector<int> m_fields;
    QStringList m_captions;
};

namespace {
constexpr int kShownRows = 12; // rows the list shows before it scrolls
}

// ---------------------------------------------------------------------------

PickBox::PickBox(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_view(new QTableView(m_popup))
    , m_model(new PickListModel(this))
    , m_filter(new QSortFilterProxyModel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAutoRaise(true);
    // Focus given to the box goes to the edit.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    m_filter->setSourceModel(m_model);
    // Column -1 makes the filter match text in any shown column, ignoring case.
    m_filter->setFilterKeyColumn(-1);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_popup->setFrameShape(QFrame::Box);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->setSpacing(0);
    popupLayout->addWidget(m_view);
    auto *grip = new QSizeGrip(m_popup);
    grip->setObjectName(QStringLiteral("grip"));
    popupLayout->addWidget(grip, 0, Qt::AlignRight | Qt::AlignBottom);
    // Hidden until setDropDownResizable(true); placePopup adds its height only while it is shown.
    grip->hide();
    // Typing goes on in the box while the list is open (keys reach the popup,
    // and so does an input method's text, which the popup hands on too).
    m_popup->setFocusProxy(m_edit);
    m_popup->setAttribute(Qt::WA_InputMethodEnabled);
    m_view->setFocusProxy(m_edit);
    m_view->setModel(m_filter);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height taken from the font; placePopup uses it to size the popup.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->horizontalHeader()->setHighlightSections(false);

    // The edit, popup, view and viewport all report to eventFilter, which decides where keys go.
    m_edit->installEventFilter(this);
    m_popup->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_edit, &QLineEdit::textEdited, this, &PickBox::onTextEdited);
    // The button toggles the list. Focus moves to the edit first so typing goes on there.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (isPopupVisible()) {
            hidePopup();
        } else {
            m_edit->setFocus();
            showPopup();
        }
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            pickShown(index.row());
    });
}

PickBox::~PickBox()
{
    // The list may still show the rows while the popup goes.
    m_view->setModel(nullptr);
}

void PickBox::setList(const DataSet &rows, const QString &keyField, const QString &textField)
{
    // The model points at m_rows, so the new rows replace what the list shows. Field names are
    // resolved once here; an unknown name gives a negative index, which is treated as absent.
    m_rows = rows;
    m_keyField = m_rows.fieldIndex(keyField);
    m_textField = m_rows.fieldIndex(textField);
    // No row is chosen after a new list, so the edit shows the no-choice text.
    m_current = -1;
    setListColumns(m_columns);
    restoreText();
}

void PickBox::setListColumns(const QVector<Column> &columns)
{
    m_columns = columns;
    QVector<int> fields;
    QStringList captions;
    // Without configured columns the list shows one column, the text field, with no header.
    if (m_columns.isEmpty()) {
        fields << m_textField;
        captions << QString();
    }
    for (const Column &c : m_columns) {
        fields << m_rows.fieldIndex(c.field);
        captions << c.caption;
    }
    // The filter is cleared before the model reset so the new rows show unfiltered.
    m_filter->setFilterFixedString(QString());
    m_model->reset(&m_rows, fields, captions);
    m_view->horizontalHeader()->setVisible(!m_columns.isEmpty());
    applyColumnWidths();
}

void PickBox::applyColumnWidths()
{
    QHeaderView *header = m_view->horizontalHeader();
    header->setStretchLastSection(false);
    if (m_columns.isEmpty()) {
        header->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        // A positive width gives a column of that starting width that the user may resize; zero or
        // less makes it share the leftover space.
        if (c.width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, c.width);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

void PickBox::setDropDownWidth(int width) { m_dropDownWidth = width; }

void PickBox::setDropDownResizable(bool resizable)
{
    // The grip is found by its object name, set in the constructor.
    if (auto *grip = m_popup->findChild<QSizeGrip *>(QStringLiteral("grip")))
        grip->setVisible(resizable);
}

int PickBox::rowCount() const { return m_rows.rowCount(); }

QVariant PickBox::key() const
{
    // No choice, or no key field, gives a null QVariant.
    if (m_current < 0 || m_keyField < 0)
        return QVariant();
    return m_rows.value(m_current, m_keyField);
}

QVariant PickBox::currentValue(const QString &field) const
{
    const int f = m_rows.fieldIndex(field);
    if (m_current < 0 || f < 0)
        return QVariant();
    return m_rows.value(m_current, f);
}

void PickBox::setKey(const QVariant &key)
{
    int found = -1;
    if (!key.isNull() && m_keyField >= 0) {
        // Keys are compared as text, and the first matching row wins; a null key or no match
        // clears the choice.
        const QString wanted = key.toString();
        for (int r = 0; r < m_rows.rowCount() && found < 0; ++r)
            if (m_rows.value(r, m_keyField).toString() == wanted)
                found = r;
    }
    setCurrentRow(found);
}

void PickBox::setCurrentRow(int row)
{
    // An out-of-range row becomes -1, meaning no choice.
    m_current = row >= 0 && row < m_rows.rowCount() ? row : -1;
    restoreText();
}

QString PickBox::text() const { return m_edit->text(); }

void PickBox::setNoChoiceText(const QString &text)
{
    m_noChoiceText = text;
    // Only the shown text changes, and only while nothing is chosen.
    if (m_current < 0)
        restoreText();
}

void PickBox::restoreText()
{
    // A chosen row with no text field shows an empty edit.
    const QString t = m_current < 0 ? m_noChoiceText
                      : m_textField >= 0 ? m_rows.value(m_current, m_textField).toString()
                                         : QString();
    // Setting the text only when it differs keeps the cursor and selection of an unchanged edit.
    if (m_edit->text() != t)
        m_edit->setText(t);
}

bool PickBox::isPopupVisible() const { return m_popup->isVisible(); }

void PickBox::placePopup()
{
    const int width = m_dropDownWidth > 0 ? m_dropDownWidth : this->width();
    const int rowHeight = m_view->verticalHeader()->defaultSectionSize();
    // Sizes for 1 to kShownRows rows. With a row height of 20 and 30 matches, 12 rows give 240
    // pixels plus frames, margins, header and grip.
    const int shown = qBound(1, m_filter->rowCount(), kShownRows);
    const QMargins margins = m_popup->layout()->contentsMargins();
    int height = shown * rowHeight + 2 * m_view->frameWidth() + 2 * m_popup->frameWidth() + margins.top() + margins.bottom();
    if (!m_view->horizontalHeader()->isHidden())
        height += m_view->horizontalHeader()->sizeHint().height();
    if (auto *grip = m_popup->findChild<QSizeGrip *>(QStringLiteral("grip")); grip && !grip->isHidden())
        height += grip->sizeHint().height();
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // Opens upwards only when it would cross the bottom of the screen and fits above;
        // otherwise it stays below.
        if (at.y() + height > avail.bottom() && at.y() - this->height() - height >= avail.top())
            at.setY(at.y() - this->height() - height); // no room below: open upwards
        // Shifts left to fit, but never past the screen's left edge: with right edge 1920, x 1800
        // and width 300, x becomes 1620.
        if (at.x() + width > avail.right())
            at.setX(qMax(avail.left(), avail.right() - width));
    }
    m_popup->setGeometry(QRect(at, QSize(width, height)));
    // Column widths are applied again once the popup has its size.
    applyColumnWidths();
}

void PickBox::showPopup()
{
    if (isPopupVisible())
        return;
    // When the popup opens because of typing, aboutToShowPopup is not emitted.
    if (!m_typing)
        emit aboutToShowPopup();
    placePopup();
    m_popup->show();
    m_edit->setFocus();
    const QModelIndex chosen = m_current >= 0 ? m_filter->mapFromSource(m_model->index(m_current, 0)) : QModelIndex();
    // Selects the chosen row if the filter still shows it, otherwise the first shown row,
    // otherwise nothing.
    selectShown(chosen.isValid() ? chosen.row() : (m_filter->rowCount() > 0 ? 0 : -1));
}

void PickBox::hidePopup()
{
    if (isPopupVisible())
        m_popup->hide();
}

QVariantList PickBox::shownKeys() const
{
    QVariantList out;
    for (int i = 0; i < m_filter->rowCount(); ++i) {
        const int src = m_filter->mapToSource(m_filter->index(i, 0)).row();
        // Without a key field each shown row yields its source row number.
        out << (m_keyField >= 0 ? m_rows.value(src, m_keyField) : QVariant(src));
    }
    return out;
}

void PickBox::selectShown(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_filter->rowCount()) {
        m_view->selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_filter->index(shownRow, 0);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

void PickBox::moveInList(int steps)
{
    const int count = m_filter->rowCount();
    if (count == 0)
        return;
    const QModelIndex now = m_view->currentIndex();
    // With no selected row, moving down starts above the first row and moving up below the last.
    // With 5 rows, Down selects row 0 and Up selects row 4.
    const int from = now.isValid() && m_view->selectionModel()->isSelected(now) ? now.row() : (steps > 0 ? -1 : count);
    // Clamped to the list: PageDown (11 rows) from row 3 of 5 lands on row 4.
    selectShown(qBound(0, from + steps, count - 1));
}

void PickBox::pickShown(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_filter->rowCount())
        return;
    m_current = m_filter->mapToSource(m_filter->index(shownRow, 0)).row();
    // m_picking tells the Hide handler in eventFilter that this close is a pick, so it does not
    // clear the choice or emit closedWithoutChoice.
    m_picking = true;
    hidePopup();
    m_picking = false;
    // The filter is cleared after hiding so the next opening shows every row; m_current is a
    // source row, so it is not affected.
    m_filter->setFilterFixedString(QString());
    restoreText();
    m_edit->selectAll();
    emit picked(key());
}

void PickBox::onTextEdited(const QString &text)
{
    // textEdited fires only for the user's edits, so restoreText's setText does not filter the
    // list.
    m_filter->setFilterFixedString(text);
    if (!isPopupVisible()) {
        // m_typing keeps showPopup from emitting aboutToShowPopup for a popup opened by typing.
        m_typing = true;
        showPopup();
        m_typing = false;
    }
    else
        placePopup();
    selectShown(m_filter->rowCount() > 0 ? 0 : -1);
}

bool PickBox::handleListKey(QKeyEvent *event)
{
    // Moves one row less than the list shows, so the edge row stays in view.
    const int pageRows = kShownRows - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        moveInList(1);
        return true;
    case Qt::Key_Up:
        moveInList(-1);
        return true;
    case Qt::Key_PageDown:
        moveInList(pageRows);
        return true;
    case Qt::Key_PageUp:
        moveInList(-pageRows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QModelIndex current = m_view->currentIndex();
        // Enter picks only a row that is selected; with none selected it just closes the list, and
        // the Hide handler then restores the text.
        if (current.isValid() && m_view->selectionModel()->isSelected(current))
            pickShown(current.row());
        else
            hidePopup();
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_F4:
        hidePopup();
        return true;
    default:
        return false;
    }
}

bool PickBox::eventFilter(QObject *watched, QEvent *event)
{
    // Any close that is not a pick clears the filter, puts back the chosen row's text and reports
    // that no choice was made.
    if (watched == m_popup && event->type() == QEvent::Hide) {
        if (!m_picking) {
            m_filter->setFilterFixedString(QString());
            restoreText();
            emit closedWithoutChoice();
        }
        return false;
    }
    if ((event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery) && watched == m_popup) {
        // The input method talks to the window that has the keyboard: the
        // open list. Its text, and its questions, are the box's.
        QApplication::sendEvent(m_edit, event);
        // The event is consumed here after the edit has handled it.
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);

    if (event->type() == QEvent::ShortcutOverride) {
        // Enter and Escape belong to the open list, not to a dialog's buttons.
        if (isPopupVisible() && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            event->accept();
            return true;
        }
        return false;
    }

    if (watched == m_edit) {
        if (isPopupVisible())
            return handleListKey(key);
        // F4, a plain Down or Alt+Down opens the list; Down with Shift or Ctrl alone does not.
        const bool opens = key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        if (opens) {
            // Opening from the keyboard shows the whole list, not the last filter.
            m_filter->setFilterFixedString(QString());
            showPopup();
            return true;
        }
        return false;
    }
    // The open popup has the keyboard: the list keys move in it, the others
    // type in the box. A key the box ignores goes on to the box's parents,
    // as if typed there; they never lead back to the popup, a window of its
    // own, so it cannot come round again.
    if (watched == m_popup || watched == m_view || watched == m_view->viewport()) {
        if (handleListKey(key))
            return true;
        QApplication::sendEvent(m_edit, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PickBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isPopupVisible())
        placePopup();
}

void PickBox::hideEvent(QHideEvent *event)
{
    // The list is a window of its own: it does not go with the box by itself.
    hidePopup();
    QWidget::hideEvent(event);
}

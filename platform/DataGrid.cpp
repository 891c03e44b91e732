/*
 * A grid widget made of a GridModel (column settings over a RowStore), a GridProxy that filters,
 * sorts, groups and summarises the model's rows, and a QTableView with its own header, cell editor
 * delegate and footer. Screens name columns by field name, and requireColumn turns a name into the
 * model's logical index, throwing std::out_of_range for an unknown one. applyHeaderState pushes
 * the model's column order, visibility and widths into the header, while the header's signals
 * write the user's drags back into the model; m_applyingHeader keeps these two paths apart. Filter
 * texts typed under the captions, sort keys held in m_sort, group columns and summaries all go to
 * the proxy, and row numbers crossing the API are model rows mapped through the proxy. With a
 * storage name set, the column layout is read back by restoreLayout and written by saveLayout,
 * which the destructor also calls.
 */
#include "platform/DataGrid.h"

#include "platform/DataSet.h"
#include "platform/Db.h"
#include "platform/GridLayoutStore.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QPointer>
#include <QVBoxLayout>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <stdexcept>

// ---------------------------------------------------------------------------
// The caption row with the filter row's editors under the captions.

class GridHeader : public QHeaderView {
public:
    // The editors' height is taken from a default QLineEdit, so the filter row is exactly one
    // editor tall; any change to a section's size, order or geometry places the editors again.
    explicit GridHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
        setSortIndicatorShown(true);
        setSortIndicator(-1, Qt::AscendingOrder);
        setStretchLastSection(false);
        setMinimumSectionSize(16);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setContextMenuPolicy(Qt::CustomContextMenu);
        m_editorHeight = QLineEdit().sizeHint().height();
        connect(this, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
    }

    // Called with the logical column and the new text when the user changes a filter editor; when
    // isFilterable is unset, every column gets an editor.
    std::function<void(int column, const QString &text)> onEdited;
    std::function<bool(int column)> isFilterable;

    // The header's height changes with the filter row, so its size hint is given up for a new
    // layout.
    void setFilterRowVisible(bool visible)
    {
        m_filterVisible = visible;
        placeEditors();
        updateGeometry();
    }
    bool filterRowVisible() const { return m_filterVisible; }

    /// One editor per column; texts kept for the columns that stay.
    void syncEditors(int count, const std::function<QString(int)> &textOf)
    {
        // Editors are taken from and added at the end only, so each one's captured column index
        // stays its column, and the editors of the lower columns keep their typed texts.
        while (m_editors.size() > count)
            delete m_editors.takeLast();
        while (m_editors.size() < count) {
            const int column = m_editors.size();
            auto *e = new QLineEdit(viewport());
            e->setPlaceholderText(DataGrid::filterHint());
            e->setClearButtonEnabled(true);
            e->setFrame(true);
            e->hide();
            // Typing, pasting and the clear button; not our own setEditorText.
            connect(e, &QLineEdit::textChanged, this, [this, column](const QString &t) {
                if (!m_settingText && onEdited)
                    onEdited(column, t);
            });
            m_editors << e;
        }
        for (int i = 0; i < m_editors.size(); ++i)
            setEditorText(i, textOf(i));
        placeEditors();
    }

    /// Shows a filter text without reporting it as typed.
    void setEditorText(int column, const QString &text)
    {
        // Leaving an equal text alone avoids a textChanged signal; a column with no editor is
        // ignored.
        QLineEdit *e = editor(column);
        if (!e || e->text() == text)
            return;
        // While m_settingText is set, the editor's textChanged handler does not report the text as
        // typed.
        m_settingText = true;
        e->setText(text);
        m_settingText = false;
    }

    // Returns nullptr for a negative column or one past the editors, so callers may pass
    // columnIndex's -1 unchecked.
    QLineEdit *editor(int column) const { return column >= 0 && column < m_editors.size() ? m_editors[column] : nullptr; }

    // Editors sit under the captions: top is the caption row's height from the base size hint,
    // which leaves the filter row out.
    void placeEditors()
    {
        const int top = QHeaderView::sizeHint().height();
        for (int i = 0; i < m_editors.size(); ++i) {
            QLineEdit *e = m_editors[i];
            // An editor hides when the filter row is off, when its column has no section yet
            // (editors can outnumber sections while the columns change), when its section is
            // hidden, or when the column is not filterable.
            const bool show = m_filterVisible && i < count() && !isSectionHidden(i) && (!isFilterable || isFilterable(i));
            if (!show) {
                e->hide();
                continue;
            }
            // The viewport position follows scrolling and moved sections, so the editor stays
            // under its own caption.
            e->setGeometry(sectionViewportPosition(i), top, sectionSize(i), m_editorHeight);
            e->show();
        }
    }

    // With a caption row of 24 pixels and editors of 22, the header asks for 46.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (m_filterVisible)
            s.setHeight(s.height() + m_editorHeight);
        return s;
    }

protected:
    // The caption is painted only in the caption row's height, so its text is not centred over the
    // strip the editors cover.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        QRect r = rect;
        if (m_filterVisible)
            r.setHeight(QHeaderView::sizeHint().height());
        QHeaderView::paintSection(painter, r, logical);
    }
    // Sections move when the header lays itself out or scrolls sideways, and the editors must
    // follow both.
    void updateGeometries() override
    {
        QHeaderView::updateGeometries();
        placeEditors();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QHeaderView::scrollContentsBy(dx, dy);
        placeEditors();
    }

private:
    // Owned here: deleted when the column count falls, otherwise children of the viewport.
    QList<QLineEdit *> m_editors;
    bool m_filterVisible = true;
    bool m_settingText = false;
    int m_editorHeight = 22;
};

// ---------------------------------------------------------------------------
// The table, which paints the empty text when there is no row.

class GridTableView : public QTableView {
public:
    using QTableView::QTableView;
    // Painted in the middle at the top when the model has no row; an empty text paints nothing.
    QString emptyText;
    // Set by DataGrid; without it no group rows are painted.
    GridProxy *proxy = nullptr;
    /// Enter outside an editor; true when the grid used it.
    std::function<bool()> onEnter;
    // Delete pressed outside an editor with no modifier key goes here instead of to the base view.
    std::function<void()> onDelete;
    std::function<void()> onResized;
    // Exposes the protected updateGeometries, so a header that changed height moves the viewport.
    void relayout() { updateGeometries(); }
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // All triggers are passed, so the edit starts whatever edit triggers the view has.
    bool startEdit(const QModelIndex &index) { return QTableView::edit(index, AllEditTriggers, nullptr); }

protected:
    // The grid re-applies a best fit waiting for a width from this callback.
    void resizeEvent(QResizeEvent *event) override
    {
        QTableView::resizeEvent(event);
        if (onResized)
            onResized();
    }

    // With a modifier held, or while a cell is being edited, keys go to the base view untouched.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isEditing() && event->modifiers() == Qt::NoModifier) {
            if (event->key() == Qt::Key_Delete && onDelete) {
                onDelete();
                event->accept();
                return;
            }
            // onEnter returning false lets the base view handle Enter as usual.
            if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter && onEnter()) {
                event->accept();
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    // The base view paints the cells first; the empty text and the group rows go on top of them.
    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() == 0 && !emptyText.isEmpty()) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            p.drawText(viewport()->rect().adjusted(4, 12, -4, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText);
        }
        paintGroupRows();
    }

private:
    // Group rows are drawn across the whole row: their text from the first
    // shown column on, their summaries under their columns.
    void paintGroupRows()
    {
        // Only rows on screen are painted: the first from the top of the viewport, the last from
        // its bottom, or the final row when the rows end above the bottom.
        if (!proxy || proxy->groupColumns().isEmpty() || model()->rowCount() == 0)
            return;
        const int first = rowAt(0);
        if (first < 0)
            return;
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = model()->rowCount() - 1;
        QHeaderView *h = horizontalHeader();
        // x0 is the left edge of the first section shown in visual order, where the group text
        // begins; it stays 0 when every section is hidden.
        int x0 = 0;
        for (int v = 0; v < h->count(); ++v)
            if (!h->isSectionHidden(h->logicalIndex(v))) {
                x0 = h->sectionViewportPosition(h->logicalIndex(v));
                break;
            }
        QPainter p(viewport());
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics fm(bold);
        for (int r = first; r <= last; ++r) {
            if (!proxy->isGroupRow(r))
                continue;
            // The band spans the whole viewport width and covers the cells the proxy gives the
            // group row.
            const QRect row(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
            const bool selected = selectionModel() && selectionModel()->isRowSelected(r, QModelIndex());
            p.fillRect(row, selected ? palette().highlight() : QBrush(QColor(0xEE, 0xEE, 0xEE)));
            p.setPen(selected ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
            // The group text ends 8 pixels left of the leftmost summary lying right of x0: a
            // summary cell starting at 300 leaves the text room up to 292.
            int textRight = row.right();
            for (int c = 0; c < model()->columnCount(); ++c) {
                if (h->isSectionHidden(c))
                    continue;
                const QString s = proxy->groupSummaryText(r, c);
                if (s.isEmpty())
                    continue;
                // The summary is right-aligned, 4 pixels in from each side of its column.
                const QRect cell(h->sectionViewportPosition(c) + 4, row.y(), h->sectionSize(c) - 8, row.height());
                p.drawText(cell, int(Qt::AlignRight | Qt::AlignVCenter), fm.elidedText(s, Qt::ElideRight, cell.width()));
                if (cell.left() > x0)
                    textRight = qMin(textRight, cell.left() - 8);
            }
            const QString marker = proxy->isCollapsed(r) ? QStringLiteral("\u25B8 ") : QStringLiteral("\u25BE ");
            // Each group level indents 16 pixels, so level 2 begins 32 pixels further right; a
            // negative level gets none.
            const int indent = 16 * qMax(0, proxy->groupLevel(r));
            // The width is clamped at 0, so a summary reaching over x0 leaves an empty text
            // rectangle rather than a negative one.
            const QRect text(x0 + 4 + indent, row.y(), qMax(0, textRight - x0 - 4 - indent), row.height());
            p.drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter), fm.elidedText(marker + proxy->groupText(r), Qt::ElideRight, text.width()));
        }
    }
};

// ---------------------------------------------------------------------------
// Cell editors: a text box (the shown text) or a PickBox over the column's
// pick list. Nothing is written unless the user changed the text or picked a
// row; Enter commits and moves on to the next cell.

class GridEditDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, which it reads for column editors and pick lists.
    explicit GridEditDelegate(DataGrid *grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    // The editor open now, or nullptr; the QPointer also becomes null when the widget is deleted
    // elsewhere.
    QWidget *openEditor() const { return m_open; }

    // Pick columns get a PickBox set up from the grid's pick list for that column (a plain box
    // when none is set), the others a frameless line edit, right-aligned for Currency editors and
    // numeric columns.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const GridColumn &c = m_grid->m_model->column(index.column());
        QWidget *editor = nullptr;
        if (c.editor == CellEditor::Pick) {
            auto *box = new PickBox(parent);
            if (const DataGrid::PickSetup *pick = m_grid->pickSetup(index.column())) {
                box->setList(pick->rows, pick->keyField, pick->keyField);
                box->setListColumns(pick->columns);
                box->setDropDownWidth(pick->dropDownWidth);
                box->setDropDownResizable(true);
            }
            // createEditor is const, while emitting the delegate's signals from the lambda needs a
            // non-const object.
            auto *self = const_cast<GridEditDelegate *>(this);
            // Picking a row marks the box, so setModelData writes its key, then commits and closes
            // at once.
            connect(box, &PickBox::picked, self, [self, box] {
                box->setProperty("zzPicked", true);
                emit self->commitData(box);
                emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            });
            // The list opens as soon as the cell is entered.
            QTimer::singleShot(0, box, [box] {
                if (box->isVisible() && !box->isPopupVisible())
                    box->showPopup();
            });
            editor = box;
        } else {
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            const bool right = c.editor == CellEditor::Currency || m_grid->m_model->isNumeric(index.column());
            line->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            editor = line;
        }
        editor->setAutoFillBackground(true);
        m_open = editor;
        return editor;
    }

    // m_open is cleared before the base deletes the editor, so openEditor never returns a closing
    // widget.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // A PickBox starts on the cell's key; when the key matches no row of the list, the cell's
    // shown text is put in its line. A line edit keeps the text it started with in zzInitial.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<PickBox *>(editor)) {
            box->setKey(index.data(Qt::EditRole));
            if (box->currentRow() < 0)
                box->lineEdit()->setText(index.data(Qt::DisplayRole).toString());
            box->lineEdit()->selectAll();
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const QString text = index.data(Qt::DisplayRole).toString();
            line->setText(text);
            line->setProperty("zzInitial", text);
            line->selectAll();
        }
    }

    // Nothing is written unless something changed: a PickBox only after a pick, a line edit only
    // when its text differs from zzInitial. zzInitial is moved on, so a second commit of the same
    // text writes nothing again.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<PickBox *>(editor)) {
            if (box->property("zzPicked").toBool()) {
                box->setProperty("zzPicked", false);
                model->setData(index, box->key(), Qt::EditRole);
            }
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            if (line->text() != line->property("zzInitial").toString()) {
                line->setProperty("zzInitial", line->text());
                model->setData(index, line->text(), Qt::EditRole);
            }
        }
    }

    // The editor covers the cell exactly, with no frame of its own.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    // Enter in an editor commits, closes and moves to the next cell; returning true keeps the view
    // from also handling the key.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->focusNextCell();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // The grid outlives the delegate, which it owns.
    DataGrid *m_grid;
    // Mutable, as the const createEditor and destroyEditor keep it.
    mutable QPointer<QWidget> m_open;
};

// ---------------------------------------------------------------------------
// The footer: summaries drawn under their columns, one a line, in the part
// of each column that is on screen (a column wider than the view keeps its
// total in sight).

class GridFooter : public QWidget {
public:
    // The height is fixed by sizeHint, so the layout never stretches the footer.
    GridFooter(QWidget *parent, GridTableView *view, GridProxy *proxy)
        : QWidget(parent)
        , m_view(view)
        , m_proxy(proxy)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The height is one font line per summary row plus 8 pixels: two lines of 16 pixels give 40.
    QSize sizeHint() const override { return QSize(100, lineCount() * fontMetrics().height() + 8); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    /// The texts of a column's summaries, one a line (a summary whose text
    /// is empty shows nothing).
    QStringList lines(int column) const
    {
        // Summaries appear in the order they were added; one whose text is empty takes no line
        // here.
        QStringList out;
        const auto &summaries = m_proxy->footerSummaries();
        for (int i = 0; i < summaries.size(); ++i)
            if (summaries[i].column == column) {
                const QString text = m_proxy->footerText(i);
                if (!text.isEmpty())
                    out << text;
            }
        return out;
    }

    /// Where a column's texts are drawn: the part of the column on screen,
    /// 4 pixels in from each side; empty when none of it is.
    QRect textRect(int column) const
    {
        // A column hidden or out of range gets no rectangle.
        QHeaderView *header = m_view->horizontalHeader();
        if (column < 0 || column >= header->count() || header->isSectionHidden(column))
            return QRect();
        // The footer is the grid's child, not the view's, so the view's frame and any vertical
        // header are added to the section positions.
        const int x0 = viewportLeft();
        const QRect cell(x0 + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
        // A column partly scrolled off keeps its text in the part on screen: one starting 50
        // pixels left of the viewport, 200 wide, is drawn in its right 150.
        const QRect shown = cell.intersected(QRect(x0, 0, m_view->viewport()->width(), height()));
        // 8 pixels or less leave nothing after the 4-pixel insets on both sides.
        if (shown.width() <= 8)
            return QRect();
        return shown.adjusted(4, 4, -4, -4);
    }

    /// A column's texts as they are drawn: elided to the room they have.
    QStringList shownLines(int column) const
    {
        const QRect r = textRect(column);
        QStringList out;
        if (r.isEmpty())
            return out;
        for (const QString &line : lines(column))
            out << fontMetrics().elidedText(line, Qt::ElideRight, r.width());
        return out;
    }

protected:
    // A line in the Mid colour across the top divides the footer from the table; numeric columns
    // are right-aligned.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        const int lineHeight = fontMetrics().height();
        // Iterates logical columns; textRect gives hidden ones an empty rectangle, so they draw
        // nothing.
        for (int column = 0; column < m_view->horizontalHeader()->count(); ++column) {
            const QStringList texts = shownLines(column);
            const QRect r = textRect(column);
            const Qt::Alignment a = m_proxy->model()->isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft;
            for (int i = 0; i < texts.size(); ++i)
                p.drawText(QRect(r.left(), r.top() + i * lineHeight, r.width(), lineHeight), int(a | Qt::AlignVCenter), texts[i]);
        }
    }

private:
    // The x offset of the view's viewport within the footer's coordinates.
    int viewportLeft() const
    {
        return m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    }
    /// The most summaries under one shown column (at least one line).
    int lineCount() const
    {
        // Summaries under hidden or unknown columns do not count; starting at 1 keeps one line
        // even when no summary is shown.
        QHeaderView *header = m_view->horizontalHeader();
        QHash<int, int> perColumn;
        int most = 1;
        for (const GridSummary &s : m_proxy->footerSummaries())
            if (s.column >= 0 && s.column < header->count() && !header->isSectionHidden(s.column))
                most = qMax(most, ++perColumn[s.column]);
        return most;
    }

    // Both belong to the grid, which deletes the footer before the view.
    GridTableView *m_view;
    GridProxy *m_proxy;
};

// ---------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_proxy(new GridProxy(m_model, this))
{
    // The view gets the proxy for painting group rows over the cells.
    m_view = new GridTableView(this);
    m_view->proxy = m_proxy;
    // The header is parented to the view, which takes it over.
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    // The view turns the new header's sort arrow off (its own sorting is not
    // used: the proxy sorts); the grid shows the arrow of its sort column.
    m_header->setSortIndicatorShown(true);
    // The view shows the proxy, so its row numbers are proxy rows and are mapped back with
    // sourceRow before any signal leaves the grid.
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell opens an editor until some column gets one; updateEditTriggers then turns triggers
    // on.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one fixed height, which availableWidth uses to tell whether a vertical scroll bar
    // will appear.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_delegate = new GridEditDelegate(this);
    m_view->setItemDelegate(m_delegate);
    // deleteRequested carries the focused model row, -1 when there is none.
    m_view->onDelete = [this] { emit deleteRequested(focusedRow()); };
    // A best fit made before the grid was shown is fitted to the width it got.
    m_view->onResized = [this] {
        // The wait ends once applyFit finds a width, so later resizes leave the user's widths
        // alone.
        if (m_fitWaitsForWidth)
            m_fitWaitsForWidth = !applyFit();
    };
    // Enter moves on only in a grid that can edit; otherwise the base view handles it.
    m_view->onEnter = [this] {
        if (m_view->editTriggers() == QAbstractItemView::NoEditTriggers)
            return false;
        focusNextCell();
        return true;
    };

    m_footer = new GridFooter(this, m_view, m_proxy);
    // Shown once a footer summary exists.
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // One shot restarted on every keystroke, so the filter is applied only after a pause in
    // typing.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(DefaultFilterDelayMs);
    connect(&m_filterTimer, &QTimer::timeout, this, &DataGrid::applyFilterNow);

    m_header->onEdited = [this](int column, const QString &text) { onFilterEdited(column, text); };
    // A column beyond the model's count, while the editors catch up, gets no editor.
    m_header->isFilterable = [this](int column) { return column < m_model->columnCount() && m_model->column(column).filterable; };
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onSectionClicked);
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(m_header, &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    // The menu deletes itself once closed, so each right click makes a fresh one.
    connect(m_header, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createHeaderMenu(m_header->logicalIndexAt(pos), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_header->mapToGlobal(pos));
    });
    // Footer texts follow columns scrolled sideways, so the footer repaints on every scroll.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    // The focused row is remembered before the proxy resets and restored after it.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::onProxyAboutToReset);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DataGrid::onProxyReset);
    connect(m_proxy, &GridProxy::rowsRebuilt, m_footer, qOverload<>(&QWidget::update));

    // A double click on a group row opens or closes the group and is not reported as a row.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        if (m_proxy->isGroupRow(index.row())) {
            m_proxy->setCollapsed(index.row(), !m_proxy->isCollapsed(index.row()));
            return;
        }
        emit rowDoubleClicked(m_proxy->sourceRow(index.row()));
    });
    // Reported as a model row, -1 when nothing is current.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit focusedRowChanged(current.isValid() ? m_proxy->sourceRow(current.row()) : -1); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionChanged(); });
    // Moving onto a pick column opens its list without a further key or click.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { openPickEditorLater(current); });
    // Reported once the editor has closed and the focus has moved on, so the
    // screen may give the grid new rows from its handler.
    connect(m_proxy, &GridProxy::cellCommitted, this, [this](int row, int column, const QVariant &value) {
        // The name is looked up now, while the index still means the column that was edited.
        const QString name = m_model->column(column).name;
        QMetaObject::invokeMethod(this, [this, row, name, value] { emit cellEdited(row, name, value); },
                                  Qt::QueuedConnection);
    });
}

// Exceptions from saving are caught and logged, since a destructor must not throw.
DataGrid::~DataGrid()
{
    if (!m_storageName.isEmpty()) {
        try {
            saveLayout();
        } catch (const std::exception &e) {
            qWarning("The column layout %s was not saved: %s", qPrintable(m_storageName), e.what());
        }
    }
    // The view and its header go first, while the grid is still whole: left
    // to QWidget's destructor they would go after the model and proxy, and
    // the header, laying out its filter editors as it is hidden, would call
    // back into a grid that is no longer there.
    m_header->onEdited = nullptr;
    m_header->isFilterable = nullptr;
    m_view->onResized = nullptr;
    // The pending filter timeout is cancelled, so applyFilterNow cannot run during teardown.
    m_filterTimer.stop();
    m_header->disconnect(this);
    m_view->disconnect(this);
    if (QItemSelectionModel *selection = m_view->selectionModel())
        selection->disconnect(this);
    m_proxy->disconnect(this);
    delete m_footer;
    m_footer = nullptr;
    delete m_view;
    m_view = nullptr;
}

// ---- Columns ---------------------------------------------------------------

int DataGrid::requireColumn(const QString &name) const
{
    // Unknown names throw std::out_of_range carrying the grid's objectName and the name.
    const int i = m_model->columnIndex(name);
    if (i < 0)
        throw std::out_of_range(QStringLiteral("The grid %1 has no column %2").arg(objectName(), name).toStdString());
    return i;
}

// Returns the new column's logical index.
int DataGrid::addColumn(const QString &field, const QString &caption)
{
    GridColumn c;
    c.name = field;
    c.caption = caption;
    return addColumn(c);
}

// The new column goes last, both logically and on screen: with three columns it gets index 3.
int DataGrid::addColumn(const GridColumn &column)
{
    if (m_autoColumns) {
        // Columns given by the screen replace the ones made from the data.
        m_autoColumns = false;
        m_model->setColumns({});
        m_visualOrder.clear();
    }
    QVector<GridColumn> columns = m_model->columns();
    columns << column;
    m_visualOrder << column.name;
    // The model takes the whole column list again, with the new one appended.
    m_model->setColumns(columns);
    columnsChanged();
    return columns.size() - 1;
}

// Keys are stored case-folded, so lookups ignore case; rows with a null key are skipped, and of
// duplicate keys the later row's value stays. A missing key or result field throws
// std::out_of_range, and the result field's type becomes the column's value type.
static QHash<QString, QVariant> lookupValuesOf(const DataSet &lookup, const QString &keyField, const QString &resultField,
                                               RowStore::Type *type)
{
    const int k = lookup.fieldIndex(keyField);
    const int r = lookup.fieldIndex(resultField);
    if (k < 0 || r < 0)
        throw std::out_of_range(QStringLiteral("The lookup has no field %1").arg(k < 0 ? keyField : resultField).toStdString());
    QHash<QString, QVariant> values;
    for (int row = 0; row < lookup.rowCount(); ++row) {
        const QVariant key = lookup.value(row, k);
        if (!key.isNull())
            values.insert(key.toString().toCaseFolded(), lookup.value(row, r));
    }
    *type = RowStore::typeOf(lookup.field(r).type);
    return values;
}

// The column shows, for each row, the lookup's resultField of the row whose key equals the row's
// keyField value.
int DataGrid::addLookupColumn(const QString &name, const QString &caption, const QString &keyField, const DataSet &lookup,
                              const QString &lookupKeyField, const QString &resultField)
{
    GridColumn c;
    c.kind = GridColumn::Kind::Lookup;
    c.name = name;
    c.caption = caption;
    c.keyField = keyField;
    c.lookupValues = lookupValuesOf(lookup, lookupKeyField, resultField, &c.resultType);
    return addColumn(c);
}

// The new values are read before the column is touched, so a bad field throws and leaves the old
// values in place.
void DataGrid::setLookupSource(const QString &name, const DataSet &lookup, const QString &lookupKeyField,
                               const QString &resultField)
{
    const int i = requireColumn(name);
    RowStore::Type type;
    const QHash<QString, QVariant> values = lookupValuesOf(lookup, lookupKeyField, resultField, &type);
    m_model->updateColumn(i, [&](GridColumn &c) {
        c.lookupValues = values;
        c.resultType = type;
    });
}

// The column's values come from calculate, given the row store and the model row, and are of the
// given type.
int DataGrid::addCalculatedColumn(const QString &name, const QString &caption, RowStore::Type type,
                                  std::function<QVariant(const RowStore &, int)> calculate)
{
    GridColumn c;
    c.kind = GridColumn::Kind::Calculated;
    c.name = name;
    c.caption = caption;
    c.resultType = type;
    c.calculate = std::move(calculate);
    return addColumn(c);
}

// Sort keys, group columns and summaries hold column indexes, so they are emptied together with
// the columns.
void DataGrid::clearColumns()
{
    m_autoColumns = false;
    m_sort.clear();
    m_visualOrder.clear();
    m_proxy->setSortKeys({});
    m_proxy->setGroupColumns({});
    m_proxy->setFooterSummaries({});
    m_proxy->setGroupSummaries({});
    m_model->setColumns({});
    columnsChanged();
}

// Re-applies the header and shows the footer only while there are footer summaries.
void DataGrid::columnsChanged()
{
    m_footer->setVisible(!m_proxy->footerSummaries().isEmpty());
    applyHeaderState();
    m_footer->updateGeometry();
}

int DataGrid::columnCount() const { return m_model->columnCount(); }
int DataGrid::columnIndex(const QString &name) const { return m_model->columnIndex(name); }

QStringList DataGrid::columnNames() const
{
    QStringList out;
    for (const auto &c : m_model->columns())
        out << c.name;
    return out;
}

// Throws for an unknown name, like every name-taking accessor here.
const GridColumn &DataGrid::column(const QString &name) const { return m_model->column(requireColumn(name)); }

void DataGrid::setColumnCaption(const QString &name, const QString &caption)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.caption = caption; });
}

QString DataGrid::columnCaption(const QString &name) const { return m_model->captionOf(requireColumn(name)); }

void DataGrid::setColumnVisible(const QString &name, bool visible)
{
    const int i = requireColumn(name);
    m_model->updateColumn(i, [&](GridColumn &c) { c.visible = visible; });
    applyHeaderState();
}

// Reads the model's setting, which the header follows after applyHeaderState.
bool DataGrid::isColumnVisible(const QString &name) const { return m_model->column(requireColumn(name)).visible; }

void DataGrid::setColumnWidth(const QString &name, int width)
{
    const int i = requireColumn(name);
    m_model->updateColumn(i, [&](GridColumn &c) { c.width = width; });
    applyHeaderState();
}

// A width of 0 means never set, and the header's current size is given instead.
int DataGrid::columnWidth(const QString &name) const
{
    const int i = requireColumn(name);
    const int w = m_model->column(i).width;
    return w > 0 ? w : m_header->sectionSize(i);
}

// Only a repaint is needed; widths and order stay.
void DataGrid::setColumnAlignment(const QString &name, Qt::Alignment alignment)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.alignment = alignment; });
    m_view->viewport()->update();
}

void DataGrid::setColumnDisplayFormat(const QString &name, const QString &format)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.displayFormat = format; });
}

void DataGrid::setColumnCheckBox(const QString &name, bool checkBox)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.checkBox = checkBox; });
}

// A column made unfilterable loses its filter text at once, as its editor goes away and could no
// longer clear it.
void DataGrid::setColumnFilterable(const QString &name, bool filterable)
{
    const int i = requireColumn(name);
    m_model->updateColumn(i, [&](GridColumn &c) { c.filterable = filterable; });
    if (!filterable) {
        m_proxy->setFilterText(i, QString());
        m_proxy->applyFilters();
    }
    m_header->placeEditors();
}

void DataGrid::setColumnGroupInterval(const QString &name, GroupInterval interval)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.groupInterval = interval; });
}

void DataGrid::setColumnTextOf(const QString &name, std::function<QString(const QVariant &)> textOf)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.textOf = std::move(textOf); });
}

// The position is clamped: with the order a, b, c, moving a to 5 gives b, c, a.
void DataGrid::moveColumn(const QString &name, int position)
{
    const int i = requireColumn(name);
    m_visualOrder.removeAll(m_model->column(i).name);
    m_visualOrder.insert(qBound(0, position, int(m_visualOrder.size())), m_model->column(i).name);
    applyHeaderState();
}

// Follows the screen order, skipping hidden columns and names the model no longer has.
QStringList DataGrid::visibleColumns() const
{
    QStringList out;
    for (const QString &name : m_visualOrder) {
        const int i = m_model->columnIndex(name);
        if (i >= 0 && m_model->column(i).visible)
            out << m_model->column(i).name;
    }
    return out;
}

// ---- Header state ----------------------------------------------------------

void DataGrid::applyHeaderState()
{
    // The previous guard is restored rather than cleared, so a call nested in another leaves it
    // set. Sections are moved, hidden and resized only once the header has one section per model
    // column; before that only editors, sort mark and group text column are brought up to date.
    const bool was = m_applyingHeader;
    m_applyingHeader = true;
    const int n = m_model->columnCount();
    if (m_header->count() == n) {
        // Columns are put in place left to right: with logical a=0, b=1, c=2 and the order c, a,
        // b, c moves from visual 2 to 0 and the other two are then already right.
        for (int pos = 0; pos < m_visualOrder.size() && pos < n; ++pos) {
            const int logical = m_model->columnIndex(m_visualOrder[pos]);
            if (logical < 0)
                continue;
            const int from = m_header->visualIndex(logical);
            if (from != pos)
                m_header->moveSection(from, pos);
        }
        for (int i = 0; i < n; ++i) {
            const GridColumn &c = m_model->column(i);
            // Hidden equal to visible means the header is wrong for this column.
            if (m_header->isSectionHidden(i) == c.visible)
                m_header->setSectionHidden(i, !c.visible);
            // A column with no width of its own keeps the header's size.
            if (c.visible && c.width > 0 && m_header->sectionSize(i) != c.width)
                m_header->resizeSection(i, c.width);
        }
    }
    // The editors show the proxy's filter texts, so texts survive a change of columns.
    m_header->syncEditors(n, [this](int column) { return m_proxy->filterText(column); });
    updateSortIndicator();
    updateGroupTextColumn();
    m_applyingHeader = was;
    m_footer->update();
}

// Only the first sort key gets the arrow; -1 shows none.
void DataGrid::updateSortIndicator()
{
    if (m_sort.isEmpty())
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
    else
        m_header->setSortIndicator(m_sort.first().column, m_sort.first().order);
}

// Group text starts in the first shown column in screen order; with every column hidden the old
// one stays.
void DataGrid::updateGroupTextColumn()
{
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(logical)) {
            m_proxy->setGroupTextColumn(logical);
            return;
        }
    }
}

// A drag by the user becomes the column's width; changes made by applyHeaderState, hidden sections
// reporting 0 and sections beyond the model are not stored.
void DataGrid::onSectionResized(int logical, int, int newSize)
{
    m_footer->update();
    if (m_applyingHeader || newSize <= 0 || logical >= m_model->columnCount())
        return;
    m_model->updateColumn(logical, [&](GridColumn &c) { c.width = newSize; });
}

// The screen order is read back from the header after a drag, and the group text moves to the new
// first column.
void DataGrid::onSectionMoved()
{
    m_footer->update();
    if (m_applyingHeader)
        return;
    m_visualOrder.clear();
    for (int v = 0; v < m_header->count(); ++v)
        m_visualOrder << m_model->column(m_header->logicalIndex(v)).name;
    updateGroupTextColumn();
}

// A Shift-click adds the column as an ascending key or flips its existing key; a plain click on
// the one sole key flips it; any other plain click makes the column the only ascending key. From
// keys A ascending, B descending, a plain click on B gives B ascending alone.
void DataGrid::onSectionClicked(int logical)
{
    if (logical < 0 || logical >= m_model->columnCount())
        return;
    const bool add = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    auto it = std::find_if(m_sort.begin(), m_sort.end(), [logical](const GridProxy::SortKey &k) { return k.column == logical; });
    if (add) {
        if (it != m_sort.end())
            it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            m_sort.append({logical, Qt::AscendingOrder});
    } else if (m_sort.size() == 1 && it != m_sort.end()) {
        it->order = it->order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sort = {{logical, Qt::AscendingOrder}};
    }
    pushSort();
}

// ---- Rows ------------------------------------------------------------------

void DataGrid::setRows(std::shared_ptr<const RowStore> rows)
{
    // A null store is treated as an empty one. With no columns, or only columns made from earlier
    // rows, one column per field is made again, so a new query's fields replace the old ones.
    if (!rows)
        rows = std::make_shared<RowStore>();
    if (m_model->columnCount() == 0 || m_autoColumns) {
        // No columns given: show every field of the rows.
        QVector<GridColumn> columns;
        m_visualOrder.clear();
        for (int i = 0; i < rows->columnCount(); ++i) {
            GridColumn c;
            c.name = rows->column(i).name;
            columns << c;
            m_visualOrder << c.name;
        }
        m_autoColumns = true;
        m_model->setColumns(columns);
    }
    // No remembered focus carries into the new rows; the first row is focused afterwards.
    m_keepFocus = -1;
    m_model->setRows(std::move(rows));
    columnsChanged();
    widenForSummaries();
    focusFirstRow();
    emit rowsLoaded();
}

void DataGrid::setRows(RowStore rows) { setRows(std::make_shared<const RowStore>(std::move(rows))); }
void DataGrid::setDataSet(const DataSet &dataSet) { setRows(RowStore::fromDataSet(dataSet)); }

// beforeBlock is called by fetchAll for the blocks of blockSize rows; the filled store is then
// handed over as read-only.
void DataGrid::loadFrom(SqlQuery &query, int blockSize, const std::function<void(int)> &beforeBlock)
{
    auto store = std::make_shared<RowStore>();
    query.fetchAll(*store, blockSize, beforeBlock);
    setRows(std::shared_ptr<const RowStore>(std::move(store)));
}

// The fields, types and labels stay while the rows go, so columns made from the data survive.
void DataGrid::clearRows()
{
    auto empty = std::make_shared<RowStore>();
    const RowStore &now = m_model->rows();
    for (int i = 0; i < now.columnCount(); ++i)
        empty->addColumn(now.column(i).name, now.column(i).type, now.column(i).displayLabel);
    setRows(std::shared_ptr<const RowStore>(std::move(empty)));
}

const RowStore &DataGrid::rows() const { return m_model->rows(); }
int DataGrid::rowCount() const { return m_model->rows().rowCount(); }
// Counts the proxy's ordered rows, with the filter applied.
int DataGrid::filteredRowCount() const { return int(m_proxy->orderedRows().size()); }

// An out-of-range row gives a null value, but an unknown column still throws.
QVariant DataGrid::value(int row, const QString &column) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    return m_model->value(row, requireColumn(column));
}

QString DataGrid::displayText(int row, const QString &column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    return m_model->displayText(row, requireColumn(column));
}

// ---- Focus and selection ---------------------------------------------------

int DataGrid::focusedRow() const
{
    // Returns a model row, -1 when nothing is current or the current proxy row maps to none.
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_proxy->sourceRow(current.row()) : -1;
}

// -1 clears the selection; a row the proxy does not show leaves the focus where it was.
void DataGrid::setFocusedRow(int row)
{
    if (row < 0) {
        m_view->selectionModel()->clear();
        return;
    }
    const QModelIndex source = m_model->index(row, 0);
    QModelIndex index = m_proxy->mapFromSource(source);
    if (!index.isValid())
        return;
    // The current cell goes into the first column shown on screen, so it is never in a hidden
    // column.
    int column = 0;
    for (int v = 0; v < m_header->count(); ++v)
        if (!m_header->isSectionHidden(m_header->logicalIndex(v))) {
            column = m_header->logicalIndex(v);
            break;
        }
    index = m_proxy->index(index.row(), column);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QVariant DataGrid::focusedValue(const QString &column) const { return value(focusedRow(), column); }

void DataGrid::setMultiSelect(bool multiSelect)
{
    m_view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool DataGrid::multiSelect() const { return m_view->selectionMode() == QAbstractItemView::ExtendedSelection; }

// Proxy rows with no model row behind them are dropped; the rest are sorted by model row, not by
// screen order.
QList<int> DataGrid::selectedRows() const
{
    QList<int> out;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows()) {
        const int r = m_proxy->sourceRow(i.row());
        if (r >= 0)
            out << r;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Group rows appear as negative entries and are skipped; with no data row shown, nothing changes.
void DataGrid::focusFirstRow()
{
    const auto &rows = m_proxy->visibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] >= 0) {
            setFocusedRow(rows[i]);
            return;
        }
}

void DataGrid::onProxyAboutToReset() { m_keepFocus = focusedRow(); }

// The remembered row is focused again when it still exists and is shown, otherwise the first row;
// focusedRowChanged is emitted either way, even for the same row.
void DataGrid::onProxyReset()
{
    applyHeaderState();
    const int keep = m_keepFocus;
    m_keepFocus = -1;
    if (keep >= 0 && keep < rowCount() && m_proxy->mapFromSource(m_model->index(keep, 0)).isValid())
        setFocusedRow(keep);
    else
        focusFirstRow();
    emit focusedRowChanged(focusedRow());
    m_view->viewport()->update();
}

// ---- Filter row ------------------------------------------------------------

void DataGrid::setRowBackground(std::function<QColor(const RowStore &, int)> colourOf)
{
    // The callback gets the row store and the model row and gives the row's colour.
    m_model->setRowBackground(std::move(colourOf));
}

QColor DataGrid::rowBackground(int row) const { return m_model->rowBackground(row); }

QString DataGrid::filterHint() { return QStringLiteral("Smelltu hér til að leita"); }

// The view relayouts, so its viewport moves to match the header's new height.
void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
    m_view->relayout();
}

bool DataGrid::filterRowVisible() const { return m_header->filterRowVisible(); }
void DataGrid::setFilterDelay(int milliseconds) { m_filterTimer.setInterval(milliseconds); }
int DataGrid::filterDelay() const { return m_filterTimer.interval(); }

QLineEdit *DataGrid::filterEditor(const QString &column) const { return m_header->editor(m_model->columnIndex(column)); }

// The text reaches the proxy at once but is applied only when the timer fires, and every keystroke
// restarts the timer.
void DataGrid::onFilterEdited(int column, const QString &text)
{
    m_proxy->setFilterText(column, text);
    m_filterTimer.start();
}

// A filter set by the program is shown without being reported as typed and is applied at once,
// cancelling any pending timeout.
void DataGrid::setFilterText(const QString &column, const QString &text)
{
    const int i = requireColumn(column);
    m_header->setEditorText(i, text);
    m_proxy->setFilterText(i, text);
    applyFilterNow();
}

QString DataGrid::filterText(const QString &column) const { return m_proxy->filterText(requireColumn(column)); }

void DataGrid::clearFilter()
{
    for (int i = 0; i < m_model->columnCount(); ++i) {
        m_header->setEditorText(i, QString());
        m_proxy->setFilterText(i, QString());
    }
    applyFilterNow();
}

// Stopping the timer keeps a pending timeout from applying the same filters a second time.
void DataGrid::applyFilterNow()
{
    m_filterTimer.stop();
    m_proxy->applyFilters();
    emit filterApplied();
}

// Gives a compact JSON object from column name to filter text, for example {"name":"abc"}.
QString DataGrid::filterState() const
{
    QJsonObject o;
    const auto &filters = m_proxy->filterTexts();
    for (auto it = filters.constBegin(); it != filters.constEnd(); ++it)
        o.insert(m_model->column(it.key()).name, it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Every column takes the JSON's text or an empty one, so earlier filters are replaced; text that
// is not a JSON object clears them all.
void DataGrid::setFilterState(const QString &state)
{
    const QJsonObject o = QJsonDocument::fromJson(state.toUtf8()).object();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const QString text = o.value(m_model->column(i).name).toString();
        m_header->setEditorText(i, text);
        m_proxy->setFilterText(i, text);
    }
    applyFilterNow();
}

// ---- Sorting and grouping ----------------------------------------------------

void DataGrid::pushSort()
{
    // Sort keys go to the proxy and the first one's arrow to the header.
    m_proxy->setSortKeys(m_sort);
    updateSortIndicator();
}

void DataGrid::setSort(const QString &column, Qt::SortOrder order)
{
    // Replaces every earlier key with this column alone.
    m_sort = {{requireColumn(column), order}};
    pushSort();
}

// An existing key of the column is removed first, so the column appears once, as the last key.
void DataGrid::addSort(const QString &column, Qt::SortOrder order)
{
    const int i = requireColumn(column);
    m_sort.erase(std::remove_if(m_sort.begin(), m_sort.end(), [i](const GridProxy::SortKey &k) { return k.column == i; }),
                 m_sort.end());
    m_sort.append({i, order});
    pushSort();
}

void DataGrid::clearSort()
{
    m_sort.clear();
    pushSort();
}

QVector<QPair<QString, Qt::SortOrder>> DataGrid::sortColumns() const
{
    QVector<QPair<QString, Qt::SortOrder>> out;
    for (const auto &k : m_sort)
        out.append({m_model->column(k.column).name, k.order});
    return out;
}

void DataGrid::setGroupingAllowed(bool allowed) { m_groupingAllowed = allowed; }
bool DataGrid::groupingAllowed() const { return m_groupingAllowed; }

// Every name is resolved before the proxy is touched, so an unknown name throws and leaves the
// grouping as it was.
void DataGrid::setGroupColumns(const QStringList &columns)
{
    QVector<int> indexes;
    for (const QString &c : columns)
        indexes << requireColumn(c);
    m_proxy->setGroupColumns(indexes);
    // The summaries of the new group rows are readable at once.
    widenForSummaries();
}

QStringList DataGrid::groupColumns() const
{
    QStringList out;
    for (int c : m_proxy->groupColumns())
        out << m_model->column(c).name;
    return out;
}

void DataGrid::expandAllGroups() { m_proxy->expandAll(); }

// ---- Summaries -------------------------------------------------------------

void DataGrid::addFooterSummary(const QString &column, SummaryKind kind, const QString &caption, const QString &format)
{
    // The proxy takes the whole list back, with the new summary appended at the end.
    QVector<GridSummary> s = m_proxy->footerSummaries();
    s.append(GridSummary{requireColumn(column), kind, caption, format, {}});
    m_proxy->setFooterSummaries(s);
    footerSummariesChanged();
}

void DataGrid::addFooterSummary(const QString &column, SummaryKind kind, const QString &caption,
                                std::function<QString(const QVariant &)> textOf)
{
    QVector<GridSummary> s = m_proxy->footerSummaries();
    s.append(GridSummary{requireColumn(column), kind, caption, QString(), std::move(textOf)});
    m_proxy->setFooterSummaries(s);
    footerSummariesChanged();
}

void DataGrid::clearFooterSummaries()
{
    m_proxy->setFooterSummaries({});
    footerSummariesChanged();
}

// Replaces an earlier note of the column; an empty text only removes it.
void DataGrid::setFooterNote(const QString &column, const QString &text)
{
    // A summary of no kind shows its caption alone.
    const int i = requireColumn(column);
    QVector<GridSummary> s = m_proxy->footerSummaries();
    s.erase(std::remove_if(s.begin(), s.end(), [i](const GridSummary &g) { return g.column == i && g.kind == SummaryKind::None; }),
            s.end());
    if (!text.isEmpty())
        s.append(GridSummary{i, SummaryKind::None, text, QString(), {}});
    m_proxy->setFooterSummaries(s);
    footerSummariesChanged();
}

// Adding a summary can make the footer appear and a column too narrow for its text.
void DataGrid::footerSummariesChanged()
{
    m_footer->setVisible(!m_proxy->footerSummaries().isEmpty());
    m_footer->updateGeometry();
    widenForSummaries();
}

QStringList DataGrid::footerLines(const QString &column) const { return m_footer->lines(requireColumn(column)); }
QStringList DataGrid::shownFooterLines(const QString &column) const { return m_footer->shownLines(requireColumn(column)); }

// Joins the texts of all the column's summaries with spaces, empty ones included, unlike
// footerLines.
QString DataGrid::footerText(const QString &column) const
{
    const int i = requireColumn(column);
    QStringList texts;
    const auto &s = m_proxy->footerSummaries();
    for (int k = 0; k < s.size(); ++k)
        if (s[k].column == i)
            texts << m_proxy->footerText(k);
    return texts.join(QLatin1Char(' '));
}

// Gives the value of the column's first summary only, a null value when it has none.
QVariant DataGrid::footerValue(const QString &column) const
{
    const int i = requireColumn(column);
    const auto &s = m_proxy->footerSummaries();
    for (int k = 0; k < s.size(); ++k)
        if (s[k].column == i)
            return m_proxy->footerValue(k);
    return QVariant();
}

// Group summaries are drawn on the group rows under their column, not in the footer.
void DataGrid::addGroupSummary(const QString &column, SummaryKind kind, const QString &caption, const QString &format)
{
    QVector<GridSummary> s = m_proxy->groupSummaries();
    s.append(GridSummary{requireColumn(column), kind, caption, format, {}});
    m_proxy->setGroupSummaries(s);
}

void DataGrid::addGroupSummary(const QString &column, SummaryKind kind, const QString &caption,
                               std::function<QString(const QVariant &)> textOf)
{
    QVector<GridSummary> s = m_proxy->groupSummaries();
    s.append(GridSummary{requireColumn(column), kind, caption, QString(), std::move(textOf)});
    m_proxy->setGroupSummaries(s);
}

// ---- Look ------------------------------------------------------------------

void DataGrid::setEmptyText(const QString &text)
{
    // Only a repaint is needed for the new text.
    m_view->emptyText = text;
    m_view->viewport()->update();
}

QString DataGrid::emptyText() const { return m_view->emptyText; }
// True exactly while the empty text is painted: no proxy row and a non-empty text.
bool DataGrid::isShowingEmptyText() const { return m_proxy->rowCount() == 0 && !m_view->emptyText.isEmpty(); }
void DataGrid::setGridLines(bool on) { m_view->setShowGrid(on); }

// Room on both sides of a cell: twice the style's focus-frame margin plus 4, so a margin of 1
// gives 10.
int DataGrid::cellPadding() const
{
    return 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 4);
}

// Adds the caption's width, the cell padding and 16 pixels for the sort arrow.
int DataGrid::captionWidth(int column) const
{
    // Room for the caption and the sort mark.
    return QFontMetrics(m_header->font()).horizontalAdvance(m_model->captionOf(column)) + cellPadding() + 16;
}

// The width is the widest of the caption, the summaries and the longest texts among the first
// BestFitSampleRows data rows in screen order; check box columns need only 24, and nothing goes
// over MaxFitWidth.
int DataGrid::measureColumn(int column) const
{
    const QFontMetrics fm(m_view->font());
    const int padding = cellPadding();
    int width = qMax(captionWidth(column), summaryWidth(column));
    if (m_model->column(column).checkBox)
        return qMax(width, 24);
    const auto &rows = m_proxy->visibleRows();
    int measured = 0;
    // Shaping text is what costs: only the longest texts of the sample are
    // measured (the widest text is among the longest in characters).
    constexpr int Candidates = 8;
    std::vector<QString> longest;
    for (size_t i = 0; i < rows.size() && measured < BestFitSampleRows; ++i) {
        if (rows[i] < 0)
            continue; // group rows: below, every one of them
        QString text = m_model->displayText(rows[i], column);
        ++measured;
        // A full candidate list skips any text no longer than its shortest, without inserting
        // anything.
        if (int(longest.size()) == Candidates && text.size() <= longest.back().size())
            continue;
        // Inserting before the first shorter text keeps the list ordered longest first, with
        // earlier texts ahead among equal lengths.
        const auto at = std::find_if(longest.begin(), longest.end(), [&](const QString &t) { return text.size() > t.size(); });
        longest.insert(at, std::move(text));
        if (int(longest.size()) > Candidates)
            longest.pop_back();
    }
    for (const QString &text : longest)
        width = qMax(width, fm.horizontalAdvance(text) + padding);
    return qMin(width, MaxFitWidth);
}

// Each line's width plus 12 pixels; the widest line decides, within MaxFitWidth.
int DataGrid::footerWidth(int column) const
{
    // Each summary on a line of its own, 4 pixels in from each side.
    const QFontMetrics fm(m_footer->font());
    int width = 0;
    for (const QString &line : m_footer->lines(column))
        width = qMax(width, fm.horizontalAdvance(line) + 12);
    return qMin(width, MaxFitWidth);
}

// 0 when the grid is not grouped or no group summary is under this column.
int DataGrid::groupSummaryWidth(int column) const
{
    if (m_proxy->groupColumns().isEmpty())
        return 0;
    bool summarised = false;
    for (const GridSummary &s : m_proxy->groupSummaries())
        summarised = summarised || s.column == column;
    if (!summarised)
        return 0;
    // Every group, also those collapsed or far down the list: a group row
    // the user scrolls to must be as readable as the first. Group rows draw
    // their summaries in bold, 4 pixels in from each side of the cell.
    QFont bold = m_view->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int width = 0;
    for (const GridProxy::Group &g : m_proxy->expandedView().groups)
        width = qMax(width, fm.horizontalAdvance(m_proxy->groupSummaryText(g, column)) + 12);
    return qMin(width, MaxFitWidth);
}

// A column needs room for the wider of its footer and its group-row summaries.
int DataGrid::summaryWidth(int column) const { return qMax(footerWidth(column), groupSummaryWidth(column)); }

// Only widens: a column already wide enough, or hidden, is left as it is, and the header is
// re-applied only when some width changed.
void DataGrid::widenForSummaries()
{
    if (m_columnAutoWidth)
        return; // the columns share the grid's width
    bool changed = false;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn &c = m_model->column(i);
        if (!c.visible)
            continue;
        const int need = summaryWidth(i);
        const int now = c.width > 0 ? c.width : m_header->sectionSize(i);
        if (need > now) {
            m_model->updateColumn(i, [need](GridColumn &col) { col.width = need; });
            changed = true;
        }
    }
    if (changed)
        applyHeaderState();
}

// -1 while the view is hidden, as its width is not known yet; applyFit then waits.
int DataGrid::availableWidth() const
{
    if (!m_view->isVisible())
        return -1;
    // The viewport size without scroll bars; the vertical one is taken off when the rows, the new
    // item row included, are taller than the room: 30 rows of 22 pixels in 500 pixels lose the
    // scroll bar's width.
    QSize room = m_view->maximumViewportSize();
    // The vertical scroll bar takes its part when the rows do not fit.
    const int rowsHeight = (m_proxy->rowCount() + (m_proxy->hasNewItemRow() ? 1 : 0))
                           * m_view->verticalHeader()->defaultSectionSize();
    if (rowsHeight > room.height() && m_view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room.rwidth() -= m_view->verticalScrollBar()->sizeHint().width();
    return room.width();
}

// Measures every shown column once and keeps need and least in m_fit, so the fit can be made again
// once the grid has a width.
void DataGrid::bestFit()
{
    m_fit.clear();
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn &c = m_model->column(i);
        if (!c.visible)
            continue;
        ColumnFit fit{c.name, measureColumn(i), 0};
        // Numbers, dates and marks are read whole; a text may lose its end
        // down to its caption's width, never below its summaries.
        fit.least = fit.need;
        // A text column may shrink to the larger of its summaries' width and the smaller of its
        // need and caption width: need 300, caption 80, summaries 120 give 120.
        if (m_model->valueType(i) == RowStore::Type::Text && !c.checkBox)
            fit.least = qMax(summaryWidth(i), qMin(fit.need, captionWidth(i)));
        m_fit << fit;
    }
    m_fitWaitsForWidth = !applyFit();
}

// Sets every measured column's width and reports whether the real width was known.
bool DataGrid::applyFit()
{
    const int room = availableWidth();
    int need = 0, least = 0;
    for (const ColumnFit &f : m_fit) {
        need += f.need;
        least += f.least;
    }
    // Texts are shortened only where that spares the user scrolling sideways:
    // when even the shortest widths do not fit, every column keeps its need.
    const bool squeeze = room > 0 && need > room && least <= room;
    // Every column gives up the same fraction of its slack: need 1000, least 600 and room 800 give
    // 0.5, so a column needing 300 with least 100 gets 200.
    const double share = squeeze && need > least ? double(need - room) / double(need - least) : 0.0;
    for (const ColumnFit &f : m_fit) {
        const int i = m_model->columnIndex(f.column);
        if (i < 0)
            continue;
        // Rounding each cut up keeps the total within the room; a column whose need equals its
        // least keeps it.
        const int w = f.need - int(std::ceil((f.need - f.least) * share));
        m_model->updateColumn(i, [w](GridColumn &c) { c.width = w; });
    }
    applyHeaderState();
    return room > 0;
}

// One column alone is set to its measured need, with no squeezing against the grid's width.
void DataGrid::bestFitColumn(const QString &column)
{
    const int i = requireColumn(column);
    const int w = measureColumn(i);
    m_model->updateColumn(i, [w](GridColumn &c) { c.width = w; });
    applyHeaderState();
}

// ---- Column layout store -----------------------------------------------------

void DataGrid::setStorageName(const QString &name) { m_storageName = name; }
// An empty name means no layout is read or written.
QString DataGrid::storageName() const { return m_storageName; }

// The store is read for the current column names; when it holds nothing for this grid, the columns
// stay as they are.
void DataGrid::restoreLayout()
{
    if (m_storageName.isEmpty())
        return;
    QVector<GridColumnLayout> layouts = GridLayoutStore::read(m_storageName, columnNames());
    if (layouts.isEmpty())
        return;
    for (const auto &l : layouts) {
        const int i = m_model->columnIndex(l.name);
        m_model->updateColumn(i, [&l](GridColumn &c) {
            c.visible = l.visible;
            // A stored width of 0 or less leaves the column's width as it is.
            if (l.width > 0)
                c.width = l.width;
        });
    }
    // Order on screen: the stored positions first, the others after them
    // in the order they had.
    QVector<GridColumnLayout> placed;
    for (const auto &l : layouts)
        if (l.index >= 0)
            placed << l;
    std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    QStringList order;
    for (const auto &l : placed)
        order << m_model->column(m_model->columnIndex(l.name)).name;
    for (const QString &name : m_visualOrder)
        if (!order.contains(name))
            order << name;
    m_visualOrder = order;

    QVector<GridColumnLayout> sorted;
    QVector<GridColumnLayout> grouped;
    for (const auto &l : layouts) {
        // A sort order of 1 is ascending and 2 descending; any other value gives no key.
        if (l.sortIndex >= 0 && (l.sortOrder == 1 || l.sortOrder == 2))
            sorted << l;
        if (l.groupIndex >= 0)
            grouped << l;
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.sortIndex < b.sortIndex; });
    std::stable_sort(grouped.begin(), grouped.end(), [](const auto &a, const auto &b) { return a.groupIndex < b.groupIndex; });
    m_sort.clear();
    for (const auto &l : sorted)
        m_sort.append({m_model->columnIndex(l.name), l.sortOrder == 2 ? Qt::DescendingOrder : Qt::AscendingOrder});
    QVector<int> groups;
    for (const auto &l : grouped)
        groups << m_model->columnIndex(l.name);
    // The header is brought in line before the proxy gets the restored group columns and sort
    // keys.
    applyHeaderState();
    m_proxy->setGroupColumns(groups);
    pushSort();
}

// Const, so the destructor can call it; writes nothing without a storage name.
void DataGrid::saveLayout() const
{
    if (m_storageName.isEmpty())
        return;
    QVector<GridColumnLayout> layouts;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn &c = m_model->column(i);
        GridColumnLayout l;
        l.name = c.name;
        l.caption = m_model->captionOf(i);
        l.visible = c.visible;
        // A column with no width of its own stores the width the header gives it.
        l.width = c.width > 0 ? c.width : m_header->sectionSize(i);
        // Each value is -1 when the column has no screen position, sort key or grouping.
        l.index = int(m_visualOrder.indexOf(c.name));
        for (int k = 0; k < m_sort.size(); ++k)
            if (m_sort[k].column == i) {
                l.sortIndex = k;
                l.sortOrder = m_sort[k].order == Qt::DescendingOrder ? 2 : 1;
            }
        l.groupIndex = int(m_proxy->groupColumns().indexOf(i));
        layouts << l;
    }
    GridLayoutStore::write(m_storageName, layouts);
}

// ---- Export ----------------------------------------------------------------

QVector<GridExportColumn> DataGrid::exportColumns() const
{
    // Shown columns in screen order, each with its caption and width.
    QVector<GridExportColumn> out;
    for (const QString &name : visibleColumns()) {
        const int i = m_model->columnIndex(name);
        out << GridExportColumn{i, m_model->captionOf(i), columnWidth(name)};
    }
    return out;
}

// The export reads the proxy rather than the model.
void DataGrid::exportToXlsx(const QString &path) { GridExport::toXlsx(*m_proxy, exportColumns(), path); }
void DataGrid::exportToText(const QString &path) { GridExport::toText(*m_proxy, exportColumns(), path); }

// ---- Editing -----------------------------------------------------------------

void DataGrid::updateEditTriggers()
{
    // A single column with an editor makes the whole view editable; the proxy's item flags then
    // decide cell by cell, as editFocusedCell checks.
    bool editable = false;
    for (const auto &c : m_model->columns())
        editable = editable || c.editor != CellEditor::None;
    m_view->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                           | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setColumnEditor(const QString &name, CellEditor editor)
{
    m_model->updateColumn(requireColumn(name), [&](GridColumn &c) { c.editor = editor; });
    updateEditTriggers();
}

CellEditor DataGrid::columnEditor(const QString &name) const { return m_model->column(requireColumn(name)).editor; }

// The key field is checked first, and the setup is stored under the case-folded column name,
// replacing an earlier one for that column.
void DataGrid::setColumnPickList(const QString &name, const DataSet &rows, const QString &keyField,
                                 const QVector<PickBox::Column> &columns, int dropDownWidth)
{
    const int i = requireColumn(name);
    if (rows.fieldIndex(keyField) < 0)
        throw std::out_of_range(QStringLiteral("The pick list has no field %1").arg(keyField).toStdString());
    m_picks.insert(m_model->column(i).name.toCaseFolded(), PickSetup{rows, keyField, columns, dropDownWidth});
    setColumnEditor(name, CellEditor::Pick);
}

// nullptr when the column has no pick list.
const DataGrid::PickSetup *DataGrid::pickSetup(int column) const
{
    const auto it = m_picks.constFind(m_model->column(column).name.toCaseFolded());
    return it == m_picks.constEnd() ? nullptr : &it.value();
}

void DataGrid::setNewItemRowVisible(bool visible) { m_proxy->setNewItemRow(visible); }
bool DataGrid::newItemRowVisible() const { return m_proxy->hasNewItemRow(); }

bool DataGrid::isNewItemRowFocused() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() && m_proxy->isNewItemRow(current.row());
}

// Nothing happens without a new item row; otherwise the view takes focus and the given cell opens
// for editing.
void DataGrid::focusNewItemRow(const QString &column)
{
    const int row = m_proxy->newItemProxyRow();
    if (row < 0)
        return;
    const QModelIndex index = m_proxy->index(row, requireColumn(column));
    m_view->setFocus();
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    editFocusedCell();
}

// The column is checked first, so an unknown name throws even for a bad row; a row outside the
// model clears the selection.
void DataGrid::setFocusedCell(int row, const QString &column)
{
    const int c = requireColumn(column);
    if (row < 0 || row >= rowCount()) {
        m_view->selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_proxy->mapFromSource(m_model->index(row, c));
    if (!index.isValid())
        return;
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QString DataGrid::focusedColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->column(current.column()).name : QString();
}

// False when nothing is current or the cell is not editable; during an edit, true only while an
// editor widget is open.
bool DataGrid::editFocusedCell()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || !(m_proxy->flags(current) & Qt::ItemIsEditable))
        return false;
    if (m_view->isEditing())
        return cellEditor() != nullptr;
    return m_view->startEdit(current);
}

QWidget *DataGrid::cellEditor() const { return m_delegate->openEditor(); }

// Moves to the next shown column in screen order; from the last one, to the first column of the
// next row that is not a group row. With columns a, b, c and c current in row 4, a group row 5
// leads to a in row 6; past the last row nothing moves.
void DataGrid::focusNextCell()
{
    const QModelIndex current = m_view->currentIndex();
    const QStringList shown = visibleColumns();
    if (!current.isValid() || shown.isEmpty())
        return;
    const int pos = int(shown.indexOf(m_model->column(current.column()).name));
    int row = current.row();
    QString column;
    if (pos >= 0 && pos + 1 < shown.size()) {
        column = shown[pos + 1];
    } else {
        do
            ++row;
        while (row < m_proxy->rowCount() && m_proxy->isGroupRow(row));
        if (row >= m_proxy->rowCount())
            return;
        column = shown.first();
    }
    const QModelIndex next = m_proxy->index(row, m_model->columnIndex(column));
    m_view->selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(next);
}

// Only a pick column in a view that has focus opens its list; the zero timer waits for the current
// cell to settle.
void DataGrid::openPickEditorLater(const QModelIndex &index)
{
    if (!index.isValid() || m_model->column(index.column()).editor != CellEditor::Pick || !m_view->hasFocus())
        return;
    const QPersistentModelIndex wanted(index);
    QTimer::singleShot(0, this, [this, wanted] {
        // The persistent index is checked again, as the rows, the current cell or the focus may
        // have changed before the timer fires.
        if (wanted.isValid() && m_view->currentIndex() == wanted && !m_view->isEditing() && m_view->hasFocus())
            m_view->startEdit(wanted);
    });
}

// Stretched sections share the grid's width, and widenForSummaries then leaves them alone.
void DataGrid::setColumnAutoWidth(bool on)
{
    m_columnAutoWidth = on;
    m_header->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

// ---- Parts -----------------------------------------------------------------

QTableView *DataGrid::view() const { return m_view; }

// A column of -1, outside every section, gives only the entries for the whole grid; the caller
// owns the menu through parent.
QMenu *DataGrid::createHeaderMenu(int column, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool onColumn = column >= 0 && column < m_model->columnCount();
    const QString name = onColumn ? m_model->column(column).name : QString();
    if (onColumn) {
        menu->addAction(QStringLiteral("Raða hækkandi"), this, [this, name] { setSort(name, Qt::AscendingOrder); });
        menu->addAction(QStringLiteral("Raða lækkandi"), this, [this, name] { setSort(name, Qt::DescendingOrder); });
    }
    QAction *clear = menu->addAction(QStringLiteral("Hreinsa röðun"), this, [this] { clearSort(); });
    clear->setEnabled(!m_sort.isEmpty());
    if (m_groupingAllowed) {
        menu->addSeparator();
        if (onColumn) {
            // Adds the column as the innermost group, after those already grouped.
            QAction *group = menu->addAction(QStringLiteral("Flokka eftir þessum dálki"), this, [this, name] {
                QStringList g = groupColumns();
                if (!g.contains(name))
                    g << name;
                setGroupColumns(g);
            });
            group->setEnabled(!m_proxy->groupColumns().contains(column));
        }
        QAction *ungroup = menu->addAction(QStringLiteral("Hætta flokkun"), this, [this] { setGroupColumns({}); });
        ungroup->setEnabled(!m_proxy->groupColumns().isEmpty());
    }
    menu->addSeparator();
    const int shown = int(visibleColumns().size());
    if (onColumn) {
        QAction *hide = menu->addAction(QStringLiteral("Fela dálk"), this, [this, name] { setColumnVisible(name, false); });
        // The last shown column cannot be hidden.
        hide->setEnabled(shown > 1 && m_model->column(column).visible);
        menu->addAction(QStringLiteral("Besta breidd"), this, [this, name] { bestFitColumn(name); });
    }
    menu->addAction(QStringLiteral("Besta breidd (allir dálkar)"), this, [this] { bestFit(); });
    menu->addSeparator();
    QMenu *columns = menu->addMenu(QStringLiteral("Dálkar"));
    // One checkable entry per column in screen order, so hidden columns can be shown again.
    for (const QString &n : m_visualOrder) {
        const int i = m_model->columnIndex(n);
        if (i < 0)
            continue;
        QAction *a = columns->addAction(m_model->captionOf(i));
        a->setCheckable(true);
        a->setChecked(m_model->column(i).visible);
        a->setData(n);
        // The last shown column stays.
        a->setEnabled(!(m_model->column(i).visible && shown <= 1));
        connect(a, &QAction::toggled, this, [this, n](bool on) { setColumnVisible(n, on); });
    }
    return menu;
}

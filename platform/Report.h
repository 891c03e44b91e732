#pragma once
// Band reports. A report form is a ReportForm whose layout (a Designer .ui
// file, loaded with FormLoader into the form object) holds bands, and the bands
// hold elements placed in millimetres. prepare() lays the bands out over the
// rows of the bound DataSet into a ReportDocument: the page model, which tests
// read and which goes to the print preview, a printer or a PDF file.
//
//   class TQ_Something : public ReportForm {        // a report class
//       TQ_Something() { FormLoader::load(this, "Q_Something"); }
//   };
//   form.element<ReportLabel>("QRLabel1")->setText("REIKNINGUR");
//   form.element<ReportBand>("QRChildBand1")->setEnabled(false);
//   form.element<ReportField>("QRDBAfslattur")->setPrintHook(
//       [](const QString &t) { return t == "0" ? QString() : t + "%"; });
//   form.setDataSet(&lines);
//   ReportDocument doc = form.prepare();
//   doc.toPdf(path);  /  doc.preview(parent);  /  doc.print();
//
// Layout file: the root widget is the form (its properties below apply to
// it); its children are ReportBand widgets; a band's children are elements
// (ReportLabel, ReportField, ReportMemo, ReportSysData, ReportShape,
// ReportImage). Widget geometry in the file is ignored: positions are the
// *Mm properties. Every band and element keeps its layout name as its
// objectName. A band or element is switched off with setEnabled(false) (or
// an explicit setVisible(false)); switched-off bands and elements do not print.
//
// Print order: page header (top of every page), title (once, first page),
// column header (top of every page), then per row: group headers when a group
// field changes, the detail band(s), their child bands; group footers when a
// group ends; the summary once after the last row; the page footer at the
// bottom of every page. A band that does not fit goes to the next page; the
// summary takes its last rows along (keepWithRows) when it would otherwise
// stand alone on the next page.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

class DataSet;
class QPainter;
class QPrinter;
class ReportDocument;

/// Base of everything placed on a band. Positions are millimetres from the
/// band's top-left corner.
class ReportElement : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double leftMm READ leftMm WRITE setLeftMm)
    Q_PROPERTY(double topMm READ topMm WRITE setTopMm)
    Q_PROPERTY(double widthMm READ widthMm WRITE setWidthMm)
    Q_PROPERTY(double heightMm READ heightMm WRITE setHeightMm)
    Q_PROPERTY(double rightMm READ rightMm WRITE setRightMm)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ReportElement(QWidget *parent = nullptr);

    double leftMm() const { return m_left; }
    void setLeftMm(double v) { m_left = v; }
    double topMm() const { return m_top; }
    void setTopMm(double v) { m_top = v; }
    /// 0: as wide as the text needs (labels); shapes need a width.
    double widthMm() const { return m_width; }
    void setWidthMm(double v) { m_width = v; }
    /// 0: one text line high (labels).
    double heightMm() const { return m_height; }
    void setHeightMm(double v) { m_height = v; }
    /// When above 0, the element is right-aligned at this edge: its box ends
    /// here and reaches left by its width (or by its text when widthMm is 0);
    /// leftMm is then not used.
    double rightMm() const { return m_right; }
    void setRightMm(double v) { m_right = v; }
    /// Text colour, or the pen of a shape.
    QColor color() const { return m_color; }
    void setColor(const QColor &c) { m_color = c; }

    /// Switched on: enabled (also its band) and not explicitly hidden.
    bool isPrinted() const;

private:
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0, m_right = 0;
    QColor m_color = Qt::black;
};

/// A text: the caption `text`, or what a subclass makes of its value.
class ReportLabel : public ReportElement {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool bold READ bold WRITE setBold)
    Q_PROPERTY(bool italic READ italic WRITE setItalic)
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    enum Alignment { AlignLeft, AlignRight, AlignCenter };
    Q_ENUM(Alignment)

    /// Turns the text about to print into the text printed (called each time
    /// the element prints; ReportForm::currentRow() tells the row).
    using PrintHook = std::function<QString(const QString &text)>;

    explicit ReportLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &t) { m_text = t; }
    /// Alignment of the text inside its box (rightMm makes it AlignRight).
    /// With widthMm 0 and no rightMm, AlignCenter centres the text across the
    /// band and AlignRight ends it at the band's right edge.
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment a) { m_alignment = a; }
    /// Empty: the report's font family.
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &f) { m_fontFamily = f; }
    /// Points, fractions allowed (pixels at 96 dpi x 0.75); 0: the report's size.
    double fontSize() const { return m_fontSize; }
    void setFontSize(double pt) { m_fontSize = pt; }
    bool bold() const { return m_bold; }
    void setBold(bool b) { m_bold = b; }
    bool italic() const { return m_italic; }
    void setItalic(bool i) { m_italic = i; }
    /// Breaks the text at spaces to the box width (widthMm, or to the band's
    /// right edge when 0). "\n" always starts a new line.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool w) { m_wordWrap = w; }
    /// The band grows when the text needs more height than heightMm (one line
    /// when 0). Without it, lines that do not fit in heightMm are cut.
    bool stretch() const { return m_stretch; }
    void setStretch(bool s) { m_stretch = s; }

    void setPrintHook(PrintHook hook) { m_hook = std::move(hook); }
    const PrintHook &printHook() const { return m_hook; }

private:
    QString m_text;
    Alignment m_alignment = AlignLeft;
    QString m_fontFamily;
    double m_fontSize = 0;
    bool m_bold = false, m_italic = false, m_wordWrap = false, m_stretch = false;
    PrintHook m_hook;
};

/// A value of the report's dataset: `field` of the current row, formatted by
/// `displayFormat`; or, with an aggregate, the sum or count over the rows of
/// its scope (the group in group bands, every row elsewhere).
class ReportField : public ReportLabel {
    Q_OBJECT
    Q_PROPERTY(QString field READ field WRITE setField)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(Aggregate aggregate READ aggregate WRITE setAggregate)

public:
    enum Aggregate { NoAggregate, Sum, Count };
    Q_ENUM(Aggregate)

    explicit ReportField(QWidget *parent = nullptr);

    /// Field name in the dataset (any letter case).
    QString field() const { return m_field; }
    void setField(const QString &f) { m_field = f; }
    /// Numbers: "#,##0", "#,##0.00", "0", "0.0#", optional literal text
    /// around them and ";"-separated sections positive;negative;zero.
    /// Dates: "dd.mm.yyyy", "dd.mm.yyyy hh:nn:ss", "hh:nn" ("mm" after "hh"
    /// is minutes). Empty: the value's own form (numbers with "," decimals,
    /// dates "dd.mm.yyyy"). Null values and zero dates print empty.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &f) { m_displayFormat = f; }
    Aggregate aggregate() const { return m_aggregate; }
    void setAggregate(Aggregate a) { m_aggregate = a; }

    /// The text of `value` under `format` (rules above).
    static QString formatValue(const QVariant &value, const QString &format);

private:
    QString m_field;
    QString m_displayFormat;
    Aggregate m_aggregate = NoAggregate;
};

/// Lines of text; wraps and stretches its band by default.
class ReportMemo : public ReportLabel {
    Q_OBJECT
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)

public:
    explicit ReportMemo(QWidget *parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList &lines);
    void addLine(const QString &line);
    void clear() { setText(QString()); }
};

/// What the report itself knows: page number, page count, date and time
/// (from Clock), the report title. `text` is printed before the value.
class ReportSysData : public ReportLabel {
    Q_OBJECT
    Q_PROPERTY(Data data READ data WRITE setData)

public:
    enum Data { PageNumber, PageCount, Date, Time, DateTime, ReportTitle };
    Q_ENUM(Data)

    explicit ReportSysData(QWidget *parent = nullptr);

    Data data() const { return m_data; }
    void setData(Data d) { m_data = d; }

private:
    Data m_data = PageNumber;
};

/// A rectangle outline (optionally filled) or a rule. A horizontal line runs
/// across the element's width in the vertical middle of its box, a vertical
/// line down its height in the horizontal middle.
class ReportShape : public ReportElement {
    Q_OBJECT
    Q_PROPERTY(Shape shape READ shape WRITE setShape)
    Q_PROPERTY(double penWidthMm READ penWidthMm WRITE setPenWidthMm)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)

public:
    enum Shape { Rectangle, HorizontalLine, VerticalLine };
    Q_ENUM(Shape)

    explicit ReportShape(QWidget *parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape s) { m_shape = s; }
    /// 0: a hairline (the thinnest line the output device draws).
    double penWidthMm() const { return m_penWidth; }
    void setPenWidthMm(double w) { m_penWidth = w; }
    /// Invalid (the default): not filled.
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &c) { m_fill = c; }

private:
    Shape m_shape = Rectangle;
    double m_penWidth = 0;
    QColor m_fill;
};

/// A picture scaled into its box (widthMm x heightMm).
class ReportImage : public ReportElement {
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(bool keepAspectRatio READ keepAspectRatio WRITE setKeepAspectRatio)

public:
    explicit ReportImage(QWidget *parent = nullptr);

    QPixmap pixmap() const { return QPixmap::fromImage(m_image); }
    void setPixmap(const QPixmap &p) { m_image = p.toImage(); }
    QImage image() const { return m_image; }
    void setImage(const QImage &i) { m_image = i; }
    bool keepAspectRatio() const { return m_keepAspect; }
    void setKeepAspectRatio(bool k) { m_keepAspect = k; }

private:
    QImage m_image;
    bool m_keepAspect = false;
};

/// A horizontal strip of the report, as wide as the page inside its margins.
class ReportBand : public QWidget {
    Q_OBJECT
    Q_PROPERTY(BandType bandType READ bandType WRITE setBandType)
    Q_PROPERTY(double heightMm READ heightMm WRITE setHeightMm)
    Q_PROPERTY(QString groupField READ groupField WRITE setGroupField)
    Q_PROPERTY(QString parentBand READ parentBand WRITE setParentBand)
    Q_PROPERTY(int keepWithRows READ keepWithRows WRITE setKeepWithRows)

public:
    enum BandType { Title, PageHeader, ColumnHeader, GroupHeader, Detail, Child, GroupFooter, Summary, PageFooter };
    Q_ENUM(BandType)

    /// Called before each print of the band; false skips that print.
    using BeforePrint = std::function<bool()>;

    explicit ReportBand(QWidget *parent = nullptr);

    BandType bandType() const { return m_type; }
    void setBandType(BandType t) { m_type = t; }
    /// The least height; stretching elements make it taller.
    double heightMm() const { return m_height; }
    void setHeightMm(double h) { m_height = h; }
    /// Group header/footer: the dataset field whose change starts a new
    /// group. Headers in layout order are the outer to inner groups; a footer
    /// closes the group of the header with the same field.
    QString groupField() const { return m_groupField; }
    void setGroupField(const QString &f) { m_groupField = f; }
    /// Child band: the objectName of the band it follows each time that band
    /// prints; empty: the nearest band before it in the layout that is no child.
    QString parentBand() const { return m_parentBand; }
    void setParentBand(const QString &n) { m_parentBand = n; }
    /// Summary: how many of the last detail rows move to the next page with
    /// the summary when it does not fit after them (default 1; 0: none).
    int keepWithRows() const { return m_keepWithRows; }
    void setKeepWithRows(int n) { m_keepWithRows = n; }

    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }

    /// Switched on: enabled and not explicitly hidden.
    bool isPrinted() const;
    /// The elements on the band, in layout order.
    QList<ReportElement *> elements() const;

private:
    BandType m_type = Detail;
    double m_height = 0;
    QString m_groupField;
    QString m_parentBand;
    int m_keepWithRows = 1;
    BeforePrint m_beforePrint;
};

/// One positioned thing on a prepared page. Rectangles are millimetres from
/// the paper's top-left corner.
struct ReportItem {
    enum Kind { Text, Line, Rect, Image };

    Kind kind = Text;
    QString name;             // the element's objectName
    QString band;             // the band's objectName
    QRectF rectMm;            // Line: from topLeft() to bottomRight()
    QStringList lines;        // Text: the printed lines, top to bottom
    QFont font;               // Text: family, point size, bold, italic
    Qt::Alignment alignment = Qt::AlignLeft; // Text: AlignLeft, AlignRight or AlignHCenter
    double lineHeightMm = 0;  // Text
    QColor color = Qt::black; // text or pen
    QColor fillColor;         // Rect: invalid = no fill
    double penWidthMm = 0;    // Line, Rect: 0 = hairline
    QImage image;             // Image

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

/// Where one print of a band landed.
struct ReportBandPlacement {
    QString name;
    ReportBand::BandType type = ReportBand::Detail;
    QRectF rectMm;
    int row = -1; // the dataset row it printed for (-1: none)
};

struct ReportPage {
    QVector<ReportBandPlacement> bands; // in print order, top to bottom
    QVector<ReportItem> items;          // in print order

    /// The nth item of the element `name`; nullptr when it did not print.
    const ReportItem *item(const QString &name, int nth = 0) const;
    /// The nth print of the band `name` on this page; nullptr when none.
    const ReportBandPlacement *band(const QString &name, int nth = 0) const;
    /// How often the band `name` printed on this page.
    int bandCount(const QString &name) const;
    /// Every text item's text, in print order.
    QStringList texts() const;
};

/// A prepared report: the pages and the paper. Cheap to copy; independent of
/// the form and dataset it came from.
class ReportDocument {
public:
    enum class Zoom { FitPage, FitWidth };

    ReportDocument() = default;

    QString title() const { return m_title; }
    bool isLandscape() const { return m_landscape; }
    /// A4: 210 x 297 portrait, 297 x 210 landscape.
    QSizeF paperSizeMm() const;
    QMarginsF marginsMm() const { return m_margins; }
    /// How the preview first fits the page.
    Zoom previewZoom() const { return m_zoom; }

    int pageCount() const { return m_pages.size(); }
    const ReportPage &page(int index) const { return m_pages.at(index); }
    const QVector<ReportPage> &pages() const { return m_pages; }

    /// Draws one page; the painter's origin must be the paper's top-left
    /// corner (its device's resolution scales millimetres).
    void renderPage(QPainter &painter, int index) const;
    /// Prints every page (or the printer's chosen page ranges) on `printer`,
    /// A4 full page. Throws std::runtime_error when painting cannot start.
    void print(QPrinter &printer) const;
    /// Prints on the default printer, without a preview. Throws
    /// std::runtime_error when there is no printer.
    void print() const;
    /// Writes a PDF file. Throws std::runtime_error naming the file when it
    /// cannot be written; a failed write leaves no partial file behind.
    void toPdf(const QString &fileName) const;
    /// Writes the PDF onto an open device (a batch's temporary file). Throws
    /// std::runtime_error when painting cannot start.
    void toPdf(QIODevice &device) const;
    /// Gives every text its own font data, so the document can be drawn on
    /// another thread while the report form goes on with the same fonts.
    void detachFonts();
    /// The print preview (modal): maximised, fitted, printing and saving PDF.
    void preview(QWidget *parent = nullptr) const;

    /// Replaces the preview window and the default printer (tests, batch
    /// runs). Empty functions restore the real ones.
    struct OutputHandler {
        std::function<void(const ReportDocument &)> onPreview;
        std::function<void(const ReportDocument &)> onPrint;
    };
    static void setOutputHandler(const OutputHandler &handler);
    static void clearOutputHandler() { setOutputHandler({}); }

private:
    friend class ReportLayoutEngine;
    QString m_title;
    bool m_landscape = false;
    QMarginsF m_margins;
    Zoom m_zoom = Zoom::FitPage;
    QVector<ReportPage> m_pages;
};

/// The report form: page setup, the bound dataset and the layout engine.
class ReportForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString reportTitle READ reportTitle WRITE setReportTitle)
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape)
    Q_PROPERTY(double leftMarginMm READ leftMarginMm WRITE setLeftMarginMm)
    Q_PROPERTY(double topMarginMm READ topMarginMm WRITE setTopMarginMm)
    Q_PROPERTY(double rightMarginMm READ rightMarginMm WRITE setRightMarginMm)
    Q_PROPERTY(double bottomMarginMm READ bottomMarginMm WRITE setBottomMarginMm)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool printIfEmpty READ printIfEmpty WRITE setPrintIfEmpty)
    Q_PROPERTY(bool pageHeaderOnFirstPage READ pageHeaderOnFirstPage WRITE setPageHeaderOnFirstPage)
    Q_PROPERTY(bool pageFooterOnLastPage READ pageFooterOnLastPage WRITE setPageFooterOnLastPage)
    Q_PROPERTY(bool previewFitWidth READ previewFitWidth WRITE setPreviewFitWidth)

public:
    explicit ReportForm(QWidget *parent = nullptr);
    ~ReportForm() override;

    /// Title of the PDF file and of the preview window.
    QString reportTitle() const { return m_title; }
    void setReportTitle(const QString &t) { m_title = t; }
    /// A4 portrait (default) or landscape.
    bool landscape() const { return m_landscape; }
    void setLandscape(bool l) { m_landscape = l; }
    /// Margins default to 12.7 mm.
    double leftMarginMm() const { return m_margins.left(); }
    void setLeftMarginMm(double v) { m_margins.setLeft(v); }
    double topMarginMm() const { return m_margins.top(); }
    void setTopMarginMm(double v) { m_margins.setTop(v); }
    double rightMarginMm() const { return m_margins.right(); }
    void setRightMarginMm(double v) { m_margins.setRight(v); }
    double bottomMarginMm() const { return m_margins.bottom(); }
    void setBottomMarginMm(double v) { m_margins.setBottom(v); }
    /// The font of elements that name none: Arial 10 pt by default.
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &f) { m_fontFamily = f; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double pt) { m_fontSize = pt; }
    /// With no rows: print the other bands (default) or give no page at all.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool p) { m_printIfEmpty = p; }
    bool pageHeaderOnFirstPage() const { return m_headerOnFirst; }
    void setPageHeaderOnFirstPage(bool b) { m_headerOnFirst = b; }
    /// Without it the last page leaves the footer's room empty.
    bool pageFooterOnLastPage() const { return m_footerOnLast; }
    void setPageFooterOnLastPage(bool b) { m_footerOnLast = b; }
    /// The preview first fits the page width instead of the whole page.
    bool previewFitWidth() const { return m_fitWidth; }
    void setPreviewFitWidth(bool b) { m_fitWidth = b; }

    /// The rows of the detail band; the form does not own it and reads it
    /// only in prepare(). Null: no rows.
    void setDataSet(const DataSet *dataSet) { m_dataSet = dataSet; }
    const DataSet *dataSet() const { return m_dataSet; }

    /// Lays out the pages. Throws std::runtime_error when a field names a
    /// column the dataset does not have.
    ReportDocument prepare();
    /// The dataset row being laid out, for print hooks: the row of a detail
    /// band; the first row of a group header, the last of a group footer and
    /// of the summary; for page bands and the title the first row of their
    /// page; -1 when there is none (and outside prepare()).
    int currentRow() const { return m_currentRow; }

    /// prepare() then preview, print on the default printer, or write a PDF.
    void preview(QWidget *parent = nullptr) { prepare().preview(parent); }
    void print() { prepare().print(); }
    void toPdf(const QString &fileName) { prepare().toPdf(fileName); }

    /// The bands, in layout order.
    QList<ReportBand *> bands() const;
    /// Page width inside the margins (the width of every band).
    double contentWidthMm() const;

    /// The band or element named `name`; throws std::runtime_error when the
    /// layout has none of that class, so a misspelt name fails loudly.
    template <class T> T *element(const QString &name) const
    {
        T *found = findChild<T *>(name);
        if (!found)
            missingElement(name);
        return found;
    }

private:
    [[noreturn]] void missingElement(const QString &name) const;
    friend class ReportLayoutEngine;

    QString m_title;
    bool m_landscape = false;
    QMarginsF m_margins{12.7, 12.7, 12.7, 12.7};
    QString m_fontFamily = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_printIfEmpty = true;
    bool m_headerOnFirst = true;
    bool m_footerOnLast = true;
    bool m_fitWidth = false;
    const DataSet *m_dataSet = nullptr;
    int m_currentRow = -1;
};

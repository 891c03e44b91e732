#include "platform/RichTextDocument.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextEdit>
#include <QUrl>

RichTextDocument::RichTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

RichTextDocument *RichTextDocument::install(QTextEdit *editor)
{
    auto *doc = new RichTextDocument(editor);
    doc->setDefaultFont(editor->font());
    editor->setDocument(doc);
    return doc;
}

QVariant RichTextDocument::loadResource(int type, const QUrl &name)
{
    // Only what the text itself carries; a file name or an address in a
    // description must not make the editor read or fetch anything.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    // An answer is needed: without one Qt's image handler reads the file
    // itself. An empty image draws nothing; an empty style sheet adds nothing.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QString();
}

QString RichTextDocument::bodyHtml() const
{
    if (isEmpty())
        return QString();
    const QString html = toHtml();
    static const QRegularExpression bodyOpen(QStringLiteral("<body([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch open = bodyOpen.match(html);
    if (!open.hasMatch())
        return html;
    const qsizetype start = open.capturedEnd();
    qsizetype end = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (end < start)
        end = html.size();
    QString content = html.mid(start, end - start);
    if (content.startsWith(QLatin1Char('\n')))
        content.remove(0, 1);
    return QStringLiteral("<div%1>").arg(open.captured(1)) + content + QStringLiteral("</div>");
}

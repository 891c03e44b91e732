#pragma once
// A text document for HTML that comes from outside (a web store's product
// descriptions): it loads no resource from anywhere (no file, no network, no
// Qt resource; such an image shows as nothing), only what the HTML carries
// inline as "data:" URLs, and gives
// its content back as HTML rooted at the body: the body's content in one
// <div> carrying the body's character properties as inline style, without
// the <html>/<head> wrapper that a web page cannot take inside itself.
// Scripts are never run (Qt's rich text has no script engine); their text is
// dropped by the HTML import.

#include <QTextDocument>

class QTextEdit;

class RichTextDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit RichTextDocument(QObject *parent = nullptr);

    /// Gives `editor` a new RichTextDocument (owned by the editor).
    static RichTextDocument *install(QTextEdit *editor);

    /// The content as HTML rooted at the body; "" for an empty document.
    QString bodyHtml() const;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

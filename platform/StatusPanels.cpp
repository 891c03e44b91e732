/*
 * Builds the status bar from four widgets: a label, a box holding the progress bar, and two more
 * labels, in that order. Indices 0 to 3 map to them. Index 1 holds no text, so setPanelText and
 * panelText ignore it. A double-click on any panel emits that panel's index. StatusProgress shows
 * text and a zeroed bar while it lives and clears both in its destructor.
 */
#include "platform/StatusPanels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

StatusPanels::StatusPanels(QWidget *parent)
    : QStatusBar(parent)
    , m_text0(new QLabel(this))
    , m_progressBox(new QWidget(this))
    , m_progress(new QProgressBar(m_progressBox))
    , m_text2(new QLabel(this))
    , m_text3(new QLabel(this))
{
    setSizeGripEnabled(false);
    m_text0->setFixedWidth(200);
    m_progressBox->setFixedWidth(300);
    auto *box = new QHBoxLayout(m_progressBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_progress);
    m_progress->setTextVisible(true);
    m_text2->setMinimumWidth(100);
    m_text2->setFixedWidth(200);
    m_text3->setMinimumWidth(200);
    m_text3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addWidget(m_text0);
    addWidget(m_progressBox);
    addWidget(m_text2);
    // Stretch 1 gives panel 3 all leftover width, so its right-aligned text sits at the bar's
    // right edge.
    addWidget(m_text3, 1);
    // Hidden until StatusProgress or setProgressVisible shows it.
    m_progressBox->setVisible(false);
    for (QWidget *w : {static_cast<QWidget *>(m_text0), m_progressBox, static_cast<QWidget *>(m_text2),
                       static_cast<QWidget *>(m_text3)})
        w->installEventFilter(this);
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    switch (panel) {
    case 0: m_text0->setText(text); break;
    case 2: m_text2->setText(text); break;
    case 3: m_text3->setText(text); break;
    default: break;
    }
}

QString StatusPanels::panelText(int panel) const
{
    switch (panel) {
    case 0: return m_text0->text();
    case 2: return m_text2->text();
    case 3: return m_text3->text();
    default: return QString();
    }
}

QWidget *StatusPanels::panel(int index) const
{
    switch (index) {
    case 0: return m_text0;
    case 1: return m_progressBox;
    case 2: return m_text2;
    case 3: return m_text3;
    default: return nullptr;
    }
}

void StatusPanels::setProgressVisible(bool visible) { m_progressBox->setVisible(visible); }
// isHidden reads the box's own flag, so this stays true even while the status bar itself is not on
// screen.
bool StatusPanels::progressVisible() const { return !m_progressBox->isHidden(); }

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 4; ++i)
            if (panel(i) == watched || (i == 1 && watched == m_progress)) {
                emit panelDoubleClicked(i);
                break;
            }
    }
    // The double-click is not consumed, so the panel still receives it.
    return QStatusBar::eventFilter(watched, event);
}

StatusProgress::StatusProgress(StatusPanels *status, const QString &text)
    : m_status(status)
{
    status->progressBar()->setValue(0);
    status->setProgressVisible(true);
    status->setPanelText(0, text);
}

StatusProgress::~StatusProgress()
{
    // The QPointer is null when the status bar was freed before the load ended; then there is
    // nothing to reset.
    if (!m_status)
        return;
    m_status->progressBar()->setValue(0);
    m_status->setProgressVisible(false);
    m_status->setPanelText(0, QString());
}

QProgressBar *StatusProgress::bar() const { return m_status->progressBar(); }

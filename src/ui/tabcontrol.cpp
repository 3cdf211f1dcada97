// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabcontrol.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QKeySequence>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace zorvex {

namespace {

// The ten tabs of the main window fill the window's width with the 8 pt font of the window:
// with the padding Fusion gives a tab (24 pixels around the caption) the last two tabs slid
// behind the scroll buttons at the design size; 10 pixels keeps them all in view.
class CompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 10;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One style object for every tab control; it lives as long as the application.
QStyle *compactTabStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CompactTabStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

TTabControl::TTabControl(QWidget *parent)
    : QWidget(parent)
    , m_bar(new QTabBar(this))
    , m_client(new QFrame(this))
{
    m_bar->setObjectName(QStringLiteral("TabBar"));
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    m_bar->setUsesScrollButtons(true); // when the window is made narrower
    m_bar->setStyle(compactTabStyle());
    m_client->setObjectName(QStringLiteral("TabClient"));
    m_client->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_client->setLineWidth(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_client, 1);

    // Every panel sits in the one cell; only the visible one takes the space.
    m_clientLayout = new QGridLayout(m_client);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);

    connect(m_bar, &QTabBar::currentChanged, this, [this](int) {
        if (!m_selecting)
            Q_EMIT OnChange(this);
    });

    // The keys of a tab widget, wherever the focus is in the window: Ctrl+Tab and Ctrl+PgDown
    // select the next tab, Ctrl+Shift+Tab and Ctrl+PgUp the one before, going round at the
    // ends. They rest while the control is disabled, as the tabs do. (Shift+Tab reaches the
    // window as Backtab.)
    const struct
    {
        QKeyCombination key;
        int step;
    } keys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(k.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        const int step = k.step;
        connect(shortcut, &QShortcut::activated, this, [this, step] { stepTab(step); });
    }
}

void TTabControl::stepTab(int step)
{
    const int n = count();
    if (n == 0 || !isEnabled())
        return;
    // A user's change: OnChange follows from currentChanged.
    m_bar->setCurrentIndex(((tabIndex() + step) % n + n) % n);
}

QWidget *TTabControl::client() const
{
    return m_client;
}

void TTabControl::addPanel(QWidget *panel)
{
    const bool hidden = panel->isHidden();
    m_clientLayout->addWidget(panel, 0, 0);
    panel->setHidden(hidden);
}

int TTabControl::addTab(const QString &caption)
{
    m_selecting = true; // the first tab becomes current by itself; that is no user change
    const int index = m_bar->addTab(caption);
    m_selecting = false;
    return index;
}

int TTabControl::count() const
{
    return m_bar->count();
}

QString TTabControl::tabText(int index) const
{
    return m_bar->tabText(index);
}

int TTabControl::tabIndex() const
{
    return m_bar->currentIndex();
}

void TTabControl::setTabIndex(int index)
{
    m_selecting = true;
    m_bar->setCurrentIndex(index);
    m_selecting = false;
}

} // namespace zorvex

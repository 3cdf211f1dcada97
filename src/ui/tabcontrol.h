// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;
class QTabBar;

namespace zorvex {

// A row of tabs over one client area. The tabs own no pages: the window puts its panels into
// the client area and shows the panel of the selected tab in its OnChange handler. Disabling
// the control disables the tabs and everything in the client area.
class TTabControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int TabIndex READ tabIndex WRITE setTabIndex)
public:
    explicit TTabControl(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_bar; }
    // The area under the tabs; panels added with addPanel() fill it.
    QWidget *client() const;
    void addPanel(QWidget *panel);

    int addTab(const QString &caption);
    int count() const;
    QString tabText(int index) const;

    int tabIndex() const;
    // Selects a tab from code; OnChange is not emitted.
    void setTabIndex(int index);
    // Selects the tab step places on (1: the next, -1: the one before), round at the ends, as
    // the user would: OnChange is emitted. Does nothing while the control is disabled.
    void stepTab(int step);

Q_SIGNALS:
    // The user selected another tab.
    void OnChange(QObject *sender);

private:
    QTabBar *m_bar;
    QFrame *m_client;
    QGridLayout *m_clientLayout;
    bool m_selecting = false;
};

} // namespace zorvex

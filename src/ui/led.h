// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAccessibleEvent;

namespace zorvex {

// Lamp colours; each selects a row of the lamp strip.
enum TLEDColor { lcRed = 0, lcGreen = 1, lcYellow = 2, lcBlue = 3, lcPurple = 4, lcWhite = 5 };
// Where a TLEDLabel puts its caption.
enum TCaptionAlignment { caLeft = 0, caRight = 1, caTop = 2, caBottom = 3 };

class TLED;

// A lamp's state and colour in words, as assistive technology reports them: "lit" or "dark";
// "red", "green", ... ("" for a value outside lcRed..lcWhite).
QString ledStateText(bool lit);
QString ledColorName(int color);

// The one lamp strip shared by every lamp ("LED_PICS": 24 x 91, cells 12 x 13, column 0 dark,
// column 1 lit, rows by colour). Exists exactly while at least one lamp exists: the first lamp
// created loads it, the last one destroyed frees it.
class TLEDBitmap
{
public:
    static constexpr int CellWidth = 12;
    static constexpr int CellHeight = 13;

    static TLEDBitmap *instance(); // nullptr while no lamp exists
    const QImage &strip() const { return m_strip; }
    // The colour of the strip's bottom-left pixel; it stands for "no lamp here".
    QColor transparentColor() const { return m_transparent; }
    // The 12 x 13 cell of a lamp with the transparent colour replaced by background.
    QImage cell(bool lit, TLEDColor color, const QColor &background) const;
    int lampCount() const { return int(m_leds.size()); }

private:
    friend class TLED;
    static void attach(TLED *led);
    static void detach(TLED *led);
    TLEDBitmap();
    QImage m_strip;
    QImage m_argb; // the strip as 32-bit pixels, for cutting out cells
    QColor m_transparent;
    QList<TLED *> m_leds;
};

// A round lamp, 12 x 13, lit or dark in one colour. Its transparent pixels show the parent's
// background colour, so it sits on whatever panel or tab page holds it.
class TLED : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Lit READ lit WRITE setLit)
    Q_PROPERTY(int Color READ color WRITE setColor)
public:
    explicit TLED(QWidget *parent = nullptr);
    ~TLED() override;

    bool lit() const { return m_lit; }
    void setLit(bool lit);
    int color() const { return m_color; }
    void setColor(int color); // values outside lcRed..lcWhite are ignored

    // Where the lamp is drawn, in the widget's own coordinates.
    virtual QRect lampRect() const;
    QSize sizeHint() const override;

    // A change of Lit is announced to assistive technology as a change of value, a change of
    // Color as a change of description. Qt hands such events on only while a screen reader
    // is attached; tests see them through this hook instead: when set, the events go to it.
    static inline std::function<void(QAccessibleEvent *)> announceHook;

Q_SIGNALS:
    // After Lit or Color changed, and when the enabled state changes.
    void OnChangeState(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Draws the lamp into lampRect().
    virtual void drawLamp(QPainter &painter);
    QColor backgroundColor() const; // the parent's background colour
    // Repaints the lamp alone, at once.
    void redrawLamp();

private:
    void keepFixedSize();
    void announce(QAccessibleEvent *event);
    bool m_lit = false;
    int m_color = lcRed;
    bool m_fixedSize = true;
    friend class TLEDLabel;
};

// A lamp with a caption beside, above or below it.
class TLEDLabel : public TLED
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
public:
    explicit TLEDLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment); // values outside caLeft..caBottom are ignored
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    // The two rectangles follow the current size and alignment.
    QRect lampRect() const override;
    QRect captionRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void drawCaption(QPainter &painter);

private:
    QString m_caption;
    int m_alignment = caRight;
    bool m_transparent = false;
};

} // namespace zorvex

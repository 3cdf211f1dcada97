#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

namespace zorvex {

// Lamp colours; each selects a row of the lamp strip.
enum TLEDColor { lcRed = 0, lcGreen = 1, lcYellow = 2, lcBlue = 3, lcPurple = 4, lcWhite = 5 };
// Where a TLEDLabel puts its caption.
enum TCaptionAlignment { caLeft = 0, caRight = 1, caTop = 2, caBottom = 3 };

class TLED;

// The one lamp strip shared by every lamp ("LED_PICS": 24 x 91, cells 12 x 13, column 0 dark,
// column 1 lit, rows by colour). Exists exactly while at least one lamp exists.
class TLEDBitmap
{
public:
    static TLEDBitmap *instance(); // nullptr while no lamp exists
    const QImage &strip() const { return m_strip; }
    QColor transparentColor() const { return m_transparent; }
    // The 12 x 13 cell of a lamp with the transparent colour replaced by background.
    QImage cell(bool lit, TLEDColor color, const QColor &background) const;

private:
    friend class TLED;
    static void attach(TLED *led);
    static void detach(TLED *led);
    TLEDBitmap();
    QImage m_strip;
    QColor m_transparent;
    QList<TLED *> m_leds;
};

// A round lamp, 12 x 13, lit or dark in one colour.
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
    void setColor(int color);

Q_SIGNALS:
    void OnChangeState(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Draws the lamp; TLEDLabel draws it into its lamp rectangle.
    virtual void drawLamp(QPainter &painter);
    virtual QRect lampRect() const;
    QColor backgroundColor() const; // the parent's background colour
    // Repaints the lamp alone, at once.
    void redrawLamp();

private:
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
    void setAlignment(int alignment);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool transparent);

    QRect lampRect() const override { return m_lampRect; }
    QRect captionRect() const { return m_captionRect; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    virtual void drawCaption(QPainter &painter);

private:
    void computeRects();
    QString m_caption;
    int m_alignment = caRight;
    bool m_transparent = false;
    QRect m_lampRect;
    QRect m_captionRect;
};

} // namespace zorvex

// SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "led.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QtGlobal>

// The lamp strip lives in this library's resources; a static library has to register them
// itself, or the linker drops them.
static void initLedResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}

namespace zorvex {

namespace {
TLEDBitmap *g_bitmap = nullptr;
constexpr int kLampColours = lcWhite + 1; // rows 0..5; row 6 (the bare rim) has no colour

// What a screen reader learns of a lamp: its name (the accessible name, else a TLEDLabel's
// caption), "lit" or "dark" as its value and its colour as its description.
class TLEDAccessible : public QAccessibleWidget
{
public:
    explicit TLEDAccessible(TLED *led)
        : QAccessibleWidget(led, QAccessible::Indicator)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto *led = static_cast<const TLED *>(widget());
        switch (t) {
        case QAccessible::Name:
            if (!led->accessibleName().isEmpty())
                return led->accessibleName();
            if (const auto *label = qobject_cast<const TLEDLabel *>(led))
                return label->caption();
            return QAccessibleWidget::text(t);
        case QAccessible::Value:
            return ledStateText(led->lit());
        case QAccessible::Description:
            if (!led->accessibleDescription().isEmpty())
                return led->accessibleDescription();
            return ledColorName(led->color());
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *ledAccessible(const QString &, QObject *object)
{
    if (auto *led = qobject_cast<TLED *>(object))
        return new TLEDAccessible(led);
    return nullptr;
}

void installLedAccessible()
{
    static const bool done = [] {
        QAccessible::installFactory(ledAccessible);
        return true;
    }();
    Q_UNUSED(done);
}
} // namespace

QString ledStateText(bool lit)
{
    return lit ? QStringLiteral("lit") : QStringLiteral("dark");
}

QString ledColorName(int color)
{
    static const char *const names[kLampColours] = {"red",    "green",  "yellow",
                                                    "blue",   "purple", "white"};
    if (color < lcRed || color > lcWhite)
        return QString();
    return QString::fromLatin1(names[color]);
}

// ---------------------------------------------------------------------------------------------
// TLEDBitmap

TLEDBitmap::TLEDBitmap()
{
    initLedResources();
    m_strip = QImage(QStringLiteral(":/LED_PICS"));
    if (m_strip.isNull()) {
        qWarning("zorvex: the lamp strip LED_PICS could not be loaded");
        return;
    }
    m_argb = m_strip.convertToFormat(QImage::Format_ARGB32);
    m_transparent = m_argb.pixelColor(0, m_argb.height() - 1);
}

TLEDBitmap *TLEDBitmap::instance()
{
    return g_bitmap;
}

void TLEDBitmap::attach(TLED *led)
{
    if (!g_bitmap)
        g_bitmap = new TLEDBitmap;
    g_bitmap->m_leds.append(led);
}

void TLEDBitmap::detach(TLED *led)
{
    if (!g_bitmap)
        return;
    g_bitmap->m_leds.removeAll(led);
    if (g_bitmap->m_leds.isEmpty()) {
        delete g_bitmap;
        g_bitmap = nullptr;
    }
}

QImage TLEDBitmap::cell(bool lit, TLEDColor color, const QColor &background) const
{
    const QRgb back = background.rgba();
    if (m_argb.isNull() || color < 0 || color >= kLampColours) {
        QImage blank(CellWidth, CellHeight, QImage::Format_ARGB32);
        blank.fill(back);
        return blank;
    }
    QImage result =
        m_argb.copy(lit ? CellWidth : 0, int(color) * CellHeight, CellWidth, CellHeight);
    const QRgb transparent = m_transparent.rgba();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if (line[x] == transparent)
                line[x] = back;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// TLED

TLED::TLED(QWidget *parent)
    : QWidget(parent)
{
    TLEDBitmap::attach(this);
    installLedAccessible();
    // The lamp covers every pixel of the control.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size limits hold the control at 12 x 13 even while it is hidden (a hidden widget gets
    // no resize events until it is shown); keepFixedSize() is the check on every move or resize.
    setFixedSize(TLEDBitmap::CellWidth, TLEDBitmap::CellHeight);
}

TLED::~TLED()
{
    TLEDBitmap::detach(this);
}

void TLED::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    redrawLamp();
    if (announceHook || QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, ledStateText(m_lit));
        announce(&event);
    }
    Q_EMIT OnChangeState(this);
}

void TLED::setColor(int color)
{
    if (color == m_color || color < lcRed || color > lcWhite)
        return;
    m_color = color;
    redrawLamp();
    if (announceHook || QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        announce(&event);
    }
    Q_EMIT OnChangeState(this);
}

void TLED::announce(QAccessibleEvent *event)
{
    if (announceHook)
        announceHook(event);
    else
        QAccessible::updateAccessibility(event);
}

QRect TLED::lampRect() const
{
    return rect();
}

QSize TLED::sizeHint() const
{
    return {TLEDBitmap::CellWidth, TLEDBitmap::CellHeight};
}

QColor TLED::backgroundColor() const
{
    if (const QWidget *parent = parentWidget())
        return parent->palette().color(parent->backgroundRole());
    return palette().color(QPalette::Window);
}

void TLED::redrawLamp()
{
    // Replies switch lamps many times a second: paint just this lamp, now, instead of waiting
    // for the next update of the whole window.
    if (isVisible())
        repaint(lampRect());
}

void TLED::drawLamp(QPainter &painter)
{
    const TLEDBitmap *bitmap = TLEDBitmap::instance();
    if (!bitmap)
        return;
    painter.drawImage(lampRect().topLeft(),
                      bitmap->cell(m_lit, TLEDColor(m_color), backgroundColor()));
}

void TLED::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    drawLamp(painter);
}

void TLED::keepFixedSize()
{
    if (m_fixedSize && size() != QSize(TLEDBitmap::CellWidth, TLEDBitmap::CellHeight))
        resize(TLEDBitmap::CellWidth, TLEDBitmap::CellHeight);
}

void TLED::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepFixedSize();
}

void TLED::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    keepFixedSize();
}

void TLED::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        Q_EMIT OnChangeState(this);
    // The base repaints on enabled and palette changes; a palette change of the parent reaches
    // us as our own palette change, so the lamp follows the parent's background colour.
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// TLEDLabel

TLEDLabel::TLEDLabel(QWidget *parent)
    : TLED(parent)
{
    m_fixedSize = false;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    resize(97, 17);
}

void TLEDLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TLEDLabel::setAlignment(int alignment)
{
    if (alignment == m_alignment || alignment < caLeft || alignment > caBottom)
        return;
    m_alignment = alignment;
    update();
}

void TLEDLabel::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    // Opaque unless transparent: then Qt paints the parent behind us first.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

QSize TLEDLabel::sizeHint() const
{
    return {97, 17};
}

// Both rectangles follow from the size and the alignment alone, so they are worked out on
// demand: they are then right after every move and resize, even of a hidden control.
// "/ 2" truncates toward zero, as C++ does.
QRect TLEDLabel::lampRect() const
{
    const int w = width();
    const int h = height();
    constexpr int lw = TLEDBitmap::CellWidth;
    constexpr int lh = TLEDBitmap::CellHeight;
    switch (m_alignment) {
    case caLeft:
        return {w - lw, (h - lh) / 2, lw, lh};
    case caTop:
        return {(w - lw) / 2, h - lh, lw, lh};
    case caBottom:
        return {(w - lw) / 2, 0, lw, lh};
    case caRight:
    default:
        return {0, (h - lh) / 2, lw, lh};
    }
}

QRect TLEDLabel::captionRect() const
{
    const int w = width();
    const int h = height();
    // A gap of 3 pixels between caption and lamp.
    switch (m_alignment) {
    case caLeft:
        return QRect(QPoint(0, 0), QPoint(w - 15 - 1, h - 1));
    case caTop:
        return QRect(QPoint(0, 0), QPoint(w - 1, h - 16 - 1));
    case caBottom:
        return QRect(QPoint(0, 16), QPoint(w - 1, h - 1));
    case caRight:
    default:
        return QRect(QPoint(15, 0), QPoint(w - 1, h - 1));
    }
}

void TLEDLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), backgroundColor());
    drawLamp(painter);
    drawCaption(painter);
}

void TLEDLabel::drawCaption(QPainter &painter)
{
    if (m_caption.isEmpty())
        return;
    int flags = Qt::TextSingleLine;
    switch (m_alignment) {
    case caTop:
        flags |= Qt::AlignHCenter | Qt::AlignBottom;
        break;
    case caBottom:
        flags |= Qt::AlignHCenter | Qt::AlignTop;
        break;
    default:
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
        break;
    }
    const QRect r = captionRect();
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(r, flags, m_caption);
    painter.restore();
}

} // namespace zorvex

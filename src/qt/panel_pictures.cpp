// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/panel_pictures.h"

#include <cmath>
#include <map>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include "panel/control_names.h"
#include "qt/panel_fonts.h"

namespace marrekstal {

namespace {

constexpr int kLamp = 39;
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kPowerYellow(210, 210, 0);

enum class Symbol { Lettering, ArrowDown, ArrowUp, Bolt };

// The vertical arrow of the receive and transmit lamps: a shaft three pixels wide and a filled
// triangular head.
void drawArrow(QPainter& p, bool down) {
    const auto y = [down](int v) { return down ? v : kLamp - 1 - v; };
    p.fillRect(QRect(18, std::min(y(7), y(21)), 3, 15), Qt::black);
    QPolygon head;
    head << QPoint(12, y(21)) << QPoint(26, y(21)) << QPoint(19, y(31));
    p.drawPolygon(head);
}

// The power lamp: a lightning bolt from the top right, ending in an arrow head that points
// down to the left.
void drawBolt(QPainter& p) {
    const QPointF tip(7.5, 33.5);
    const QPointF last(13.0, 29.0);
    QPointF d = tip - last;
    d /= std::hypot(d.x(), d.y());
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - 8.5 * d;

    QPen pen(Qt::black, 3.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    QPolygonF bolt;
    bolt << QPointF(28.5, 4.5) << QPointF(16.5, 18.5) << QPointF(24.5, 20.5) << base;
    p.drawPolyline(bolt);
    p.setPen(Qt::NoPen);
    QPolygonF head;
    head << tip << base + 5.0 * n << base - 5.0 * n;
    p.drawPolygon(head);
}

// "Alarm" over "freig." in small capitals nine pixels high.
void drawLettering(QPainter& p) {
    QFont font = panelFont(Font{"MS Sans Serif", 12, false});
    for (int px = 10; px <= 14; ++px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).capHeight() >= 9) {
            break;
        }
    }
    // Pure black pixels, as printed on the lamp's cap.
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(1, 6, kLamp - 2, 12), Qt::AlignHCenter | Qt::AlignBottom, "Alarm");
    p.drawText(QRect(1, 19, kLamp - 2, 16), Qt::AlignHCenter | Qt::AlignTop, "freig.");
}

QImage lamp(const QColor& fill, Symbol symbol) {
    QImage image(kLamp, kLamp, QImage::Format_RGB32);
    image.fill(fill);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawRect(0, 0, kLamp - 1, kLamp - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (symbol) {
        case Symbol::Lettering:
            drawLettering(p);
            break;
        case Symbol::ArrowDown:
            drawArrow(p, true);
            break;
        case Symbol::ArrowUp:
            drawArrow(p, false);
            break;
        case Symbol::Bolt:
            p.setRenderHint(QPainter::Antialiasing);
            drawBolt(p);
            break;
    }
    return image;
}

// The open padlock of the key switch: the shackle swung up to the right, a cross-shaped
// keyhole right of the body's centre. White stands for transparent.
QImage padlock(const QColor& ink) {
    QImage image(20, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const auto fill = [&p, &ink](int x, int y, int w, int h) { p.fillRect(x, y, w, h, ink); };
    fill(1, 10, 13, 11);  // body
    fill(11, 1, 6, 1);    // shackle, top
    fill(10, 2, 8, 1);
    fill(9, 3, 2, 7);                    // the leg that stays in the body
    fill(17, 3, 2, 5);                   // the lifted leg
    p.fillRect(9, 13, 1, 5, Qt::white);  // keyhole
    p.fillRect(7, 15, 5, 1, Qt::white);
    return image;
}

std::map<std::string, QImage> makePictures() {
    std::map<std::string, QImage> drawn;
    drawn[pictures::freigabe_an] = lamp(kRed, Symbol::Lettering);
    drawn[pictures::freigabe_aus] = lamp(kSilver, Symbol::Lettering);
    drawn[pictures::empfang_an] = lamp(kGreen, Symbol::ArrowDown);
    drawn[pictures::empfang_aus] = lamp(kSilver, Symbol::ArrowDown);
    drawn[pictures::senden_an] = lamp(kRed, Symbol::ArrowUp);
    drawn[pictures::senden_aus] = lamp(kSilver, Symbol::ArrowUp);
    drawn[pictures::power] = lamp(kPowerYellow, Symbol::Bolt);
    drawn[pictures::sch1] = padlock(QColor(255, 0, 0));
    drawn[pictures::sch2] = padlock(QColor(128, 128, 128));
    return drawn;
}

}  // namespace

const QImage& panelPicture(const std::string& name) {
    static const std::map<std::string, QImage> pictures = makePictures();
    static const QImage none;
    const auto it = pictures.find(name);
    return it == pictures.end() ? none : it->second;
}

}  // namespace marrekstal

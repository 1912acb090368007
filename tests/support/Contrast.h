// Contrast of captions in rendered pictures (WCAG relative luminance), and
// whether a character draws at all in a font.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

inline double Luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A red: the red channel strong and well above the others (the selected
// node's text, also where its edges are drawn lighter).
inline bool IsRed(QColor c)
{
    return c.red() >= 128 && c.red() >= 3 * std::max(c.green(), c.blue());
}

// The colours of a caption drawn in `area` of `image`: its background is
// the area's most frequent colour, its ink the pixel farthest from it.
struct SCaptionColours {
    QColor background;
    QColor ink;
};

inline SCaptionColours CaptionColours(const QImage& image, QRect area)
{
    area = area.intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts)
        if (n > most) {
            most = n;
            background = rgb;
        }
    QRgb ink = background;
    double best = 1;
    for (const auto& entry : counts) {
        const double contrast = Contrast(QColor(entry.first), QColor(background));
        if (contrast > best) {
            best = contrast;
            ink = entry.first;
        }
    }
    return {QColor(background), QColor(ink)};
}

// The contrast of a caption drawn in `area` of `image` (CaptionColours).
inline double CaptionContrast(const QImage& image, QRect area)
{
    const SCaptionColours colours = CaptionColours(image, area);
    return Contrast(colours.ink, colours.background);
}

// How many pixels `text` colours when drawn black on white in `font`: a
// font may have a character and still draw nothing for it.
inline int TextInk(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 8, metrics.height() + 8);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(4, 4 + metrics.ascent()), text);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return ink;
}

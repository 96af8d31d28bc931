#pragma once

#include <QColor>

// The colours the quote, the receipt and the material list share.
namespace DocumentColors {

inline const QColor kBrand(0x0B, 0x3D, 0x91); // banner, titles, labels
inline const QColor kPanel(0xF4, 0xF7, 0xFA); // light panel background
inline const QColor kLine(0xD0, 0xD7, 0xE2); // thin borders and rules
inline const QColor kMuted(0x6B, 0x72, 0x80); // secondary text
inline const QColor kGreen(0x16, 0xA3, 0x4A); // amounts received, WhatsApp
inline const QColor kText(Qt::black);

} // namespace DocumentColors

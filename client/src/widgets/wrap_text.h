#pragma once

#include <QString>

// Labels wrap only between words, so a long unbroken word (a serial number, an address on the
// web) would widen the whole layout. These texts let such words break anywhere: runs of
// kLongWord or more non-space characters get invisible break opportunities between characters.
// Words of ordinary length are left whole.
inline constexpr int kLongWord = 22;

QString wrappable(const QString& text);
// The text as the user typed it (without the added break opportunities).
QString unwrappable(const QString& text);

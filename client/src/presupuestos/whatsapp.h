#pragma once

#include "models/cliente.h"
#include "models/presupuesto.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The WhatsApp messages the app prepares and the addresses that open them. Every text travels
// as one percent-encoded (UTF-8) query component.
namespace WhatsApp {

// The quote message of the detail screen: no phone, the user picks the contact in WhatsApp.
QString mensajePresupuesto(const Presupuesto& presupuesto);
// The application link, the send address and the click-to-chat address, in the order to try.
QList<QUrl> direccionesPresupuesto(const Presupuesto& presupuesto);

// The client's phone for WhatsApp: digits only, one leading trunk "0" dropped, Argentina's "54"
// put in front when missing. Nothing when the phone has no digit.
std::optional<QString> telefono(const QString& telefono);
QString mensajeContacto(const Cliente& cliente);
// The application link, click-to-chat with the phone as path, the send address; in that order.
QList<QUrl> direccionesContacto(const QString& telefono, const QString& mensaje);

// Percent-encoding of one query component (RFC 3986 unreserved characters stay).
QByteArray componente(const QString& text);
// The click-to-chat address for a phone given as digits, with the message as its `text`
// (also what the quote PDF's QR code encodes).
QString clickToChat(const QString& digitos, const QString& mensaje);
// Every character but the digits removed.
QString soloDigitos(const QString& text);

} // namespace WhatsApp

namespace Telefono {
// The `tel:` address: the digits, with "+" in front when the phone was written with one.
// Nothing when the phone has no digit.
std::optional<QUrl> llamada(const QString& telefono);
} // namespace Telefono

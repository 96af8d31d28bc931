/*
 * Builds the texts and addresses that hand a quote or a greeting to WhatsApp or to a phone call.
 * Each message is percent-encoded with componente and attached to three send addresses, which are
 * returned as ordered lists so a caller can try them one by one.
 */
#include "presupuestos/whatsapp.h"

#include "format/money_format.h"

namespace {

const QByteArray AppSend = "whatsapp://send";
const QByteArray ApiSend = "https://api.whatsapp.com/send";
const QByteArray ClickToChat = "https://wa.me/";

QUrl url(const QByteArray& encoded)
{
    // StrictMode makes a malformed address come back invalid instead of being repaired.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

} // namespace

namespace WhatsApp {

QByteArray componente(const QString& text)
{
    // Encodes everything outside the unreserved set as UTF-8 percent escapes, so "&", "=", spaces,
    // newlines and emoji cannot break the query.
    return QUrl::toPercentEncoding(text);
}

QString soloDigitos(const QString& text)
{
    QString d;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            d.append(c);
        }
    }
    return d;
}

QString clickToChat(const QString& digitos, const QString& mensaje)
{
    return QString::fromLatin1(ClickToChat + componente(digitos) + "?text=" + componente(mensaje));
}

QString mensajePresupuesto(const Presupuesto& p)
{
    const QStringList lineas{
        QStringLiteral("Hola ") + p.clienteNombre + QStringLiteral(" 👋"),
        QString(),
        QStringLiteral("Te envío el presupuesto solicitado."),
        QString(),
        QStringLiteral("📄 N.º ") + p.numero,
        QString(),
        QStringLiteral("🔧 Trabajo"),
        p.trabajo,
        QString(),
        QStringLiteral("💰 Total"),
        MoneyFormat::spaced(p.importePrincipal()),
        QString(),
        QStringLiteral("Quedo a disposición por cualquier consulta."),
        QString(),
        QStringLiteral("Muchas gracias."),
        QStringLiteral("Obranova"),
    };
    QString text;
    for (const QString& linea : lineas) {
        // Every line, including the last, ends with a newline.
        text += linea + QLatin1Char('\n');
    }
    return text;
}

QList<QUrl> direccionesPresupuesto(const Presupuesto& presupuesto)
{
    const QByteArray text = componente(mensajePresupuesto(presupuesto));
    // These carry no phone number; the wa.me address here has nothing after its slash.
    return {url(AppSend + "?text=" + text), url(ApiSend + "?text=" + text), url(ClickToChat + "?text=" + text)};
}

std::optional<QString> telefono(const QString& telefono)
{
    QString d = WhatsApp::soloDigitos(telefono);
    if (d.isEmpty()) {
        return std::nullopt;
    }
    // Only one leading zero is dropped: "011 4444-5555" becomes "541144445555". A number that
    // already starts with 54 gets no prefix.
    if (d.startsWith(QLatin1Char('0'))) {
        d.remove(0, 1);
    }
    if (!d.startsWith(QLatin1String("54"))) {
        d.prepend(QLatin1String("54"));
    }
    return d;
}

QString mensajeContacto(const Cliente& cliente)
{
    QString nombre = cliente.nombreCompleto();
    if (nombre.isEmpty()) {
        nombre = QStringLiteral("cliente");
    }
    return QStringLiteral("Hola ") + nombre + QStringLiteral(" 👋\n\nTe contacto desde Obranova.");
}

QList<QUrl> direccionesContacto(const QString& telefono, const QString& mensaje)
{
    const QByteArray phone = componente(telefono);
    const QByteArray text = componente(mensaje);
    // Unlike the quote's list, the wa.me address comes second here, ahead of the API address.
    return {url(AppSend + "?phone=" + phone + "&text=" + text), QUrl(clickToChat(telefono, mensaje), QUrl::StrictMode),
            url(ApiSend + "?phone=" + phone + "&text=" + text)};
}

} // namespace WhatsApp

namespace Telefono {

std::optional<QUrl> llamada(const QString& telefono)
{
    const QString d = WhatsApp::soloDigitos(telefono);
    if (d.isEmpty()) {
        return std::nullopt;
    }
    // The "+" is kept only when it is the first character after trimming: "+54 9 11..." gives
    // "tel:+54911...".
    const QString numero = telefono.trimmed().startsWith(QLatin1Char('+')) ? QLatin1Char('+') + d : d;
    return QUrl(QStringLiteral("tel:") + numero);
}

} // namespace Telefono

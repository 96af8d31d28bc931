/*
 * Reads the plain JSON objects of the library administration and turns them into what its screens
 * show: text and integers, per-screen active flags, category icons and colours, year ranges, card
 * lines and contribution views. Everything funnels through texto, so a number, flag or nested
 * value is compared and displayed by its text form. The filters work on the device over lists
 * already loaded: filtrar keeps, in order, each object for which coincide finds the filter text.
 * No function keeps state; the icon, colour and type tables are function-local statics built once.
 */
#include "centro_tecnico/admin_textos.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>

namespace AdminCt {

QString texto(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole doubles print without a fraction, so 12.0 gives "12", while 2.5 keeps its 17-digit
        // general form.
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

qint64 entero(const QJsonValue& value)
{
    bool ok = false;
    // Parsing the text form means 12 and "12" both give 12, while 12.7, true or a nested value
    // give 0.
    const qint64 n = texto(value).toLongLong(&ok, 10);
    return ok ? n : 0;
}

namespace {
bool ausente(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}
} // namespace

// The category list counts a missing flag as off, while its dialog starts a category
// without one switched on: each screen reads the flag the way it always has.
bool activoCategoriaLista(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("activo"));
    if (ausente(v)) {
        // A missing or null flag is off here. Text counts only as exactly "1" or "true" in any
        // case, untrimmed, so " 1" is off; the number 1 reads as "1" and is on.
        return false;
    }
    if (v.isBool()) {
        return v.toBool();
    }
    const QString t = texto(v);
    return t == QLatin1String("1") || t.toLower() == QLatin1String("true");
}

bool activoCategoriaDialogo(const QJsonObject& o)
{
    const QJsonValue v = o.value(QLatin1String("activo"));
    if (ausente(v)) {
        // A missing flag is on here, and only "1" (text or number) counts among non-booleans, so
        // the text "true" is off.
        return true;
    }
    if (v.isBool()) {
        return v.toBool();
    }
    return texto(v) == QLatin1String("1");
}

bool activoMarca(const QJsonObject& o, bool trimmed)
{
    const QJsonValue v = o.value(QLatin1String("activo"));
    if (ausente(v)) {
        return true;
    }
    if (v.isBool()) {
        return v.toBool();
    }
    // Missing is on. Case never matters, and surrounding spaces only when trimmed is false, so "
    // TRUE " is on by default and off with trimmed false.
    QString t = texto(v).toLower();
    if (trimmed) {
        t = t.trimmed();
    }
    return t == QLatin1String("1") || t == QLatin1String("true");
}

bool flagModelo(const QJsonObject& o, const QString& key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (ausente(v)) {
        return fallback;
    }
    if (v.isBool()) {
        return v.toBool();
    }
    // Missing takes the caller's fallback. Text is always trimmed and lower-cased, so " True " is
    // on.
    const QString t = texto(v).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true");
}

bool flagCrud(const QJsonObject& o, const QString& key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (ausente(v)) {
        return fallback;
    }
    if (v.isBool()) {
        return v.toBool();
    }
    // Unlike flagModelo nothing is trimmed, so " 1" is off while "TRUE" is on.
    const QString t = texto(v);
    return t == QLatin1String("1") || t.toLower() == QLatin1String("true");
}

const QStringList& iconosCategoria()
{
    static const QStringList all = {
        QStringLiteral("folder_rounded"),
        QStringLiteral("category_rounded"),
        QStringLiteral("local_fire_department_rounded"),
        QStringLiteral("water_drop_rounded"),
        QStringLiteral("electrical_services_rounded"),
        QStringLiteral("construction_rounded"),
        QStringLiteral("plumbing_rounded"),
        QStringLiteral("heat_pump_rounded"),
        QStringLiteral("countertops_rounded"),
        QStringLiteral("settings_input_component_rounded"),
        QStringLiteral("ac_unit_rounded"),
        QStringLiteral("security_rounded"),
        QStringLiteral("menu_book_rounded"),
        QStringLiteral("build_circle_rounded"),
        QStringLiteral("precision_manufacturing_rounded"),
        QStringLiteral("science_rounded"),
    };
    return all;
}

QString iconoCategoria(const QString& icono)
{
    // Any name outside the table, the empty one included, falls back to "folder_rounded".
    return iconosCategoria().contains(icono) ? icono : iconosCategoria().first();
}

QString glifoCategoria(const QString& icono)
{
    QString name = iconoCategoria(icono);
    // Every table name ends in "_rounded", so chopping its length gives the glyph name:
    // "water_drop_rounded" gives "water_drop".
    name.chop(int(QStringLiteral("_rounded").size()));
    return name;
}

const QStringList& coloresCategoria()
{
    static const QStringList all = {
        QStringLiteral("#0B3D91"), QStringLiteral("#1764C0"), QStringLiteral("#0891B2"), QStringLiteral("#16A34A"),
        QStringLiteral("#E58A00"), QStringLiteral("#D94848"), QStringLiteral("#7C3AED"), QStringLiteral("#DB2777"),
        QStringLiteral("#475569"), QStringLiteral("#111827"),
    };
    return all;
}

QColor hexColor(const QJsonValue& value)
{
    // A missing or null value takes the default colour. A parse failure falls back to the same
    // value, so "verde" gives it too. For "#80FF0000", 0x80FF0000 masks to 0xFF0000, opaque red;
    // "abc" gives 0x000ABC.
    QString hex = ausente(value) ? QStringLiteral("#0B3D91") : texto(value);
    hex.remove(QLatin1Char('#'));
    bool ok = false;
    quint64 n = hex.toULongLong(&ok, 16);
    if (!ok) {
        n = 0xB3D91;
    }
    // Only the last six digits count, and the colour is always opaque.
    return QColor::fromRgb(QRgb(0xFF000000u | quint32(n & 0xFFFFFFu)));
}

QString colorInicial(const QJsonValue& value)
{
    const QString upper = texto(value).toUpper();
    // The match is exact after upper-casing, so "#1764c0" gives "#1764C0", but "1764C0" without
    // the hash falls back to "#0B3D91".
    return coloresCategoria().contains(upper) ? upper : coloresCategoria().first();
}

QString textoAnios(const QJsonObject& modelo)
{
    // Numbers read as text, so anio_desde 2010 with no anio_hasta gives "Desde 2010"; blank text
    // counts as missing.
    const QString desde = texto(modelo.value(QLatin1String("anio_desde"))).trimmed();
    const QString hasta = texto(modelo.value(QLatin1String("anio_hasta"))).trimmed();
    if (!desde.isEmpty() && !hasta.isEmpty()) {
        return desde + QStringLiteral(" – ") + hasta;
    }
    if (!desde.isEmpty()) {
        return QStringLiteral("Desde ") + desde;
    }
    if (!hasta.isEmpty()) {
        return QStringLiteral("Hasta ") + hasta;
    }
    return QStringLiteral("Años no especificados");
}

bool coincide(const QJsonObject& o, const QStringList& keys, const QString& filtro)
{
    const QString f = filtro.trimmed().toLower();
    if (f.isEmpty()) {
        // An empty or all-space filter keeps every object, so " Caldera " searches for "caldera".
        return true;
    }
    if (keys.isEmpty()) {
        // Without keys every member is searched, nested arrays and objects by their compact JSON
        // text.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (texto(it.value()).toLower().contains(f)) {
                return true;
            }
        }
        return false;
    }
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return texto(o.value(key)).toLower().contains(f); });
}

QList<QJsonObject> filtrar(const QList<QJsonObject>& lista, const QStringList& keys, const QString& filtro)
{
    QList<QJsonObject> out;
    for (const QJsonObject& o : lista) {
        if (coincide(o, keys, filtro)) {
            out.append(o);
        }
    }
    return out;
}

TipoCrud tipoCrud(CtEntityType tipo)
{
    switch (tipo) {
    case CtEntityType::codigos:
        // Any type other than codigos and etiquetas takes the default texts below.
        return {QStringLiteral("Códigos de error"),
                QStringLiteral("Centralizá diagnósticos, causas, soluciones y advertencias."),
                QStringLiteral("warning_amber"), QStringLiteral("Nuevo código de error"),
                QStringLiteral("Editar código de error")};
    case CtEntityType::etiquetas:
        return {QStringLiteral("Etiquetas"),
                QStringLiteral("Clasificá el contenido técnico con etiquetas reutilizables."), QStringLiteral("sell"),
                QStringLiteral("Nueva etiqueta"), QStringLiteral("Editar etiqueta")};
    default:
        return {QStringLiteral("Recursos y manuales"),
                QStringLiteral("Gestioná manuales, archivos, fichas y procedimientos técnicos."),
                QStringLiteral("picture_as_pdf"), QStringLiteral("Nuevo recurso o manual"),
                QStringLiteral("Editar recurso o manual")};
    }
}

namespace {
QString valor(const QJsonObject& o, const char* key)
{
    return texto(o.value(QLatin1String(key)));
}
} // namespace

QString primeraLinea(CtEntityType tipo, const QJsonObject& o)
{
    switch (tipo) {
    case CtEntityType::codigos:
        // Both parts are always joined, so a record without codigo or titulo still shows the
        // separator, as in " · Falla".
        return valor(o, "codigo") + QStringLiteral(" · ") + valor(o, "titulo");
    case CtEntityType::etiquetas:
        // Only a missing key gives the placeholder; a null nombre reads as empty text.
        return o.contains(QLatin1String("nombre")) ? valor(o, "nombre") : QStringLiteral("Sin nombre");
    default:
        return o.contains(QLatin1String("titulo")) ? valor(o, "titulo") : QStringLiteral("Sin título");
    }
}

QString segundaLinea(CtEntityType tipo, const QJsonObject& o)
{
    const QString sep = QStringLiteral(" · ");
    switch (tipo) {
    case CtEntityType::codigos:
        return valor(o, "marca_nombre") + sep + valor(o, "modelo_nombre");
    case CtEntityType::etiquetas: {
        // A missing total_modelos reads as 0, giving "0 modelos"; the description is appended only
        // when present and not null.
        QString line = QString::number(entero(o.value(QLatin1String("total_modelos")))) + QStringLiteral(" modelos");
        const QJsonValue d = o.value(QLatin1String("descripcion"));
        if (!ausente(d)) {
            line += sep + texto(d);
        }
        return line;
    }
    default:
        return valor(o, "marca_nombre") + sep + valor(o, "modelo_nombre") + sep + valor(o, "tipo");
    }
}

const QStringList& tiposFormulario()
{
    static const QStringList all
        = {QStringLiteral("manual"),        QStringLiteral("video"),    QStringLiteral("imagen"),
           QStringLiteral("despiece"),      QStringLiteral("repuesto"), QStringLiteral("procedimiento"),
           QStringLiteral("ficha_tecnica"), QStringLiteral("otro")};
    return all;
}

AporteVista AporteVista::de(const QJsonObject& o)
{
    // Every field except titulo and archivoUrl is read trimmed.
    const auto t = [&](const char* key) { return valor(o, key).trimmed(); };
    AporteVista a;
    a.id = entero(o.value(QLatin1String("id")));
    a.estado = t("estado").toLower();
    a.titulo = o.contains(QLatin1String("titulo")) ? valor(o, "titulo") : QStringLiteral("Sin título");
    const QString marcaNombre = t("marca_nombre");
    const QString modeloNombre = t("modelo_nombre");
    // The suggestion stands in only when no catalogue name exists: marca_nombre blank and
    // marca_sugerida "Nueva" gives marca "Nueva" and marcaNueva true. A present catalogue name
    // leaves marcaNueva false whatever the suggestion holds.
    a.marca = marcaNombre.isEmpty() ? t("marca_sugerida") : marcaNombre;
    a.modelo = modeloNombre.isEmpty() ? t("modelo_sugerido") : modeloNombre;
    a.marcaNueva = marcaNombre.isEmpty() && !t("marca_sugerida").isEmpty();
    a.modeloNuevo = modeloNombre.isEmpty() && !t("modelo_sugerido").isEmpty();
    const QString sep = QStringLiteral(" • ");
    a.linea = t("categoria_nombre") + sep + a.marca + sep + a.modelo;
    a.autor = QStringLiteral("Aportado por ") + t("usuario_nombre") + QStringLiteral(" (") + t("usuario_email")
        + QLatin1Char(')');
    a.descripcion = t("descripcion");
    a.archivoUrl = valor(o, "archivo_url");
    return a;
}

int contarEstado(const QList<QJsonObject>& aportes, const QString& estado)
{
    return int(std::count_if(aportes.begin(), aportes.end(),
                             [&](const QJsonObject& o) { return valor(o, "estado").trimmed().toLower() == estado; }));
}

} // namespace AdminCt

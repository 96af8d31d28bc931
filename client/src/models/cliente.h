#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

// A client of the technician, as the backend lists it. An immutable value.
struct Cliente
{
    QString id;
    QString nombre;
    QString apellido;
    QString telefono;
    QString email;
    QString direccion;
    QString localidad;
    QString observaciones;
    QDateTime fechaAlta;

    // Reads one object of `clientes`. The seven texts and the date must be JSON text when present
    // (JsonRead::TypeError otherwise); an unreadable date gives `now`.
    static Cliente fromApiMap(const QJsonObject& json, const QDateTime& now = QDateTime::currentDateTime());
    // `clientes` must be an array of objects; one bad element fails the whole list.
    static QList<Cliente> listFromApi(const QJsonValue& clientes, const QDateTime& now = QDateTime::currentDateTime());

    // "nombre apellido", trimmed as a whole.
    QString nombreCompleto() const;

    // The save body: the seven texts trimmed; an update adds `id` exactly as it was received.
    QJsonObject toSaveJson(bool update) const;
};

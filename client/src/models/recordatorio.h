#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One agenda entry: a visit, an appointment or a pending job. An immutable value.
struct Reminder
{
    qint64 id = 0; // 0: not stored yet
    std::optional<qint64> clienteId;
    QString clienteNombre;
    QString titulo;
    QString descripcion;
    QDateTime fecha; // local; only its day is sent back
    QString hora; // "HH:MM" or "" (older records may hold other forms, such as "8:5")
    QString estado = QStringLiteral("pendiente");
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static inline const QString Pendiente = QStringLiteral("pendiente");
    static inline const QString Hecho = QStringLiteral("hecho");
    static inline const QString Cancelado = QStringLiteral("cancelado");

    // Reads one element of `reminders`. Never fails: a missing or unreadable date is `now`.
    static Reminder fromJson(const QJsonObject& json, const QDateTime& now = QDateTime::currentDateTime());
    // The eight keys the backend stores, all as text; the date as its day alone.
    QJsonObject toJson() const;

    bool estaHecho() const { return estado.toLower() == Hecho; }
    bool estaPendiente() const { return estado.toLower() == Pendiente; }
    bool estaCancelado() const { return estado.toLower() == Cancelado; }
    Reminder copyWith(const QString& nuevoEstado) const;

    // "2025-03-05"
    QString fechaIso() const;
    // The hour and minute of `hora` when it splits at ":" into at least two parts (a part that is
    // not a number reads as 0); nothing otherwise.
    std::optional<QTime> horaComoTiempo() const;
};

/*
 * Declares the model the agenda's card view reads.
 */
#pragma once

#include "models/recordatorio.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>

// The agenda's visible reminders, in the order shown.
class ReminderListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ReminderListModel(QObject* parent = nullptr);

    void mostrar(QList<Reminder> reminders, const QDate& today);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Uses at(), so row must be in range; callers pass rows from the view.
    const Reminder& reminder(int row) const { return m_reminders.at(row); }
    // Day texts on the cards are computed relative to this date, not the current clock.
    QDate today() const { return m_today; }

private:
    QList<Reminder> m_reminders;
    QDate m_today;
};

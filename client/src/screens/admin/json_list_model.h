#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

// The rows of a back-office list (users, activity) as the JSON objects the backend sent.
class JsonListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit JsonListModel(QObject* parent = nullptr);

    void setRows(QList<QJsonObject> rows);
    const QJsonObject& row(int index) const { return m_rows.at(index); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<QJsonObject> m_rows;
};

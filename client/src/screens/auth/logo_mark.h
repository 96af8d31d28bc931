#pragma once

#include <QWidget>

// The brand tile: an icon on a blue-to-purple rounded square with a soft shadow.
class LogoMark : public QWidget
{
    Q_OBJECT
public:
    LogoMark(const QString& icon, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    int m_size;
};

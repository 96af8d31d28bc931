#pragma once

#include <QWidget>

// Announces the assistant that is still to come. Nothing to do here but go back.
class AsistenteIaScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AsistenteIaScreen(QWidget* parent = nullptr);
};

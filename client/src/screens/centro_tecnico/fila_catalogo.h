#pragma once

#include <QColor>
#include <QList>
#include <QString>

// One card of a library list as the card delegate paints it. Screens turn their records
// into rows; the delegate knows nothing of brands, models or contributions.
struct FilaCatalogo
{
    struct Linea
    {
        QString texto;
        QColor color; // invalid: the secondary text colour
    };
    struct Chip
    {
        QString icono;
        QString texto;
    };

    QString icono; // on a tinted square; empty: `badge` in a circle instead
    QString badge;
    QColor color;
    QString titulo;
    QString estado; // on the right of the title, in capitals and its own colour
    QColor estadoColor;
    QString subtitulo;
    int subtituloLineas = 1;
    QList<Linea> lineas; // below the subtitle, wrapped in full
    QList<Chip> chips; // in the row's colour
    QString accion; // trailing icon, none when empty
};

#pragma once

#include <QList>
#include <QWidget>

// The brand column beside a sign-in or registration form: the logo tile, the product name,
// the tagline and a few feature lines.
class BrandPanel : public QWidget
{
    Q_OBJECT
public:
    struct Feature
    {
        QString icon;
        QString title;
        QString line; // may be empty: a one-line feature
    };

    // Instead of the product name and tagline (recovery). A feature whose icon is a number is a
    // numbered step.
    struct Heading
    {
        QString title;
        QString line;
    };

    BrandPanel(const QString& logoIcon, int logoSize, const QList<Feature>& features, const Heading& heading = {},
               QWidget* parent = nullptr);
};

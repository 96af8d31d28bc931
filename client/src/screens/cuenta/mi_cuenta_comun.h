#pragma once

#include <QLabel>
#include <QString>

// Small pieces the "Mi Cuenta" screen's layout and its actions share.
namespace MiCuentaComun {

// The backend frame's messages may carry the prefix of a thrown error; the user never sees it.
inline QString sinException(QString text)
{
    using namespace Qt::Literals::StringLiterals;
    if (text.startsWith(u"Exception: "_s)) {
        text.remove(0, 11);
    }
    return text;
}

inline QLabel* cardTitle(const QString& text, QWidget* parent)
{
    using namespace Qt::Literals::StringLiterals;
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(u"font-size: 18px; font-weight: 800;"_s);
    return label;
}

} // namespace MiCuentaComun

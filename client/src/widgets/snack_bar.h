#pragma once

#include <QFrame>

class QLabel;

// A floating message at the bottom of the window that goes away by itself.
class SnackBar : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { Info, Success, Error };

    // Shows `text` over the window that holds `anchor`, replacing any message already shown.
    static SnackBar* show(QWidget* anchor, const QString& text, Kind kind = Kind::Info);

    QString text() const;
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget* host, const QString& text, Kind kind);
    void place();

    QLabel* m_label;
    Kind m_kind;
};

#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class Spinner;

// A circle (42 pixels unless told): the profile picture when there is one, else the name's initial
// or the initials it is given.
class SidebarProfileAvatar : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarProfileAvatar(QWidget* parent = nullptr, int diameter = 42);

    void setName(const QString& displayName);
    // Shown instead of the name's first letter.
    void setInitials(const QString& initials);
    // A spinner instead of the picture or the letters (a picture being uploaded).
    void setBusy(bool busy);
    // An absolute image address, or empty for none.
    void setImageUrl(const QString& url);
    QString initial() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_initials;
    bool m_busy = false;
    QString m_url;
    QPixmap m_image;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    Spinner* m_spinner;
};
